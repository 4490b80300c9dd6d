#pragma once
// Message boxes as the program shows them: task-modal, a fixed text, the title "信息：" unless a
// handler gives another, an error icon for refusals and failures, Yes/No for questions.

#include <QString>

class QWidget;

enum class MessageIcon { None, Error, Question, Warning, Information };
enum class MessageButtons { Ok, YesNo };

// The answers, numbered as the handlers compare them.
constexpr int AnswerOk = 1;
constexpr int AnswerYes = 5;
constexpr int AnswerNo = 6;

inline const QString DefaultMessageTitle = QStringLiteral("信息：");

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  virtual int show(QWidget* parent, const QString& text, MessageIcon icon, MessageButtons buttons,
                   const QString& title) = 0;
};

// QMessageBox, modal for the whole program; buttons in Chinese through Qt's translations.
class QtMessageBoxService : public MessageBoxService {
 public:
  int show(QWidget* parent, const QString& text, MessageIcon icon, MessageButtons buttons,
           const QString& title) override;
};
