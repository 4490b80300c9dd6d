/*
 * Maps the program's icon and button choices onto a QMessageBox built on the stack, runs it
 * modally and turns the pressed button into the numbered answers the handlers compare.
 */
#include "runtime/message_box.h"

#include <QMessageBox>

int QtMessageBoxService::show(QWidget* parent, const QString& text, MessageIcon icon, MessageButtons buttons,
                              const QString& title) {
  QMessageBox box(parent);
  box.setWindowTitle(title);
  box.setText(text);
  box.setWindowModality(Qt::ApplicationModal);
  switch (icon) {
    case MessageIcon::None:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case MessageIcon::Error:
      box.setIcon(QMessageBox::Critical);
      break;
    case MessageIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
    case MessageIcon::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case MessageIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
  }
  // Only a Yes/No box reports a choice: any result other than Yes, such as closing the box, counts
  // as AnswerNo, while every other box returns AnswerOk once dismissed.
  if (buttons == MessageButtons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes ? AnswerYes : AnswerNo;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return AnswerOk;
}
