#pragma once
// What window tests share: an administrator logged in with the program's connection open, and a
// user's hands for check boxes, combo lists and typing.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleOptionButton>
#include <functional>
#include <optional>

#include "data/data_file.h"
#include "support/app_fixture.h"

class WindowTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    logInAs(QStringLiteral("admin"));
    ASSERT_TRUE(ctx->db.open(DataFilePath(settings), settings.databasePassword)) << ctx->db.lastError().toStdString();
  }

  // Opens a window by name as the program does and returns it while it stays open.
  template <typename Window>
  Window* openWindow(const QString& name, bool modal = true) {
    ctx->windows().open(name, modal);
    return dynamic_cast<Window*>(windows->window(name));
  }

  static void sendMouse(QWidget* target, QEvent::Type type, const QPoint& at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }

  // The centre of the box's tick square, where a user clicks.
  static QPoint tickSquare(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
  }
  static void pressBox(QCheckBox* box) { sendMouse(box, QEvent::MouseButtonPress, tickSquare(box)); }
  static void releaseBox(QCheckBox* box) { sendMouse(box, QEvent::MouseButtonRelease, tickSquare(box)); }
  // A left click on the box: button down, then up.
  static void clickBox(QCheckBox* box) {
    pressBox(box);
    releaseBox(box);
  }
  // The middle of the box's caption, which starts at the left of the contents beside the square.
  static QPoint captionPoint(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    return {contents.left() + box->fontMetrics().horizontalAdvance(box->text()) / 2, contents.center().y()};
  }
  // A point in the blank part right of the caption, inside the box's own rectangle; none when
  // the square and caption fill it.
  static std::optional<QPoint> blankPoint(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect hit = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
    const QPoint at(box->width() - 2, box->height() / 2);
    if (hit.contains(at)) return std::nullopt;
    return at;
  }
  static void clickAt(QWidget* target, const QPoint& at) {
    sendMouse(target, QEvent::MouseButtonPress, at);
    sendMouse(target, QEvent::MouseButtonRelease, at);
  }

  // What a hand may do to a check box, and whether the box then shows the other state. `act`
  // is false when the box offers no place for it (no blank part).
  struct BoxGesture {
    const char* name;
    std::function<bool(QCheckBox*)> act;
    bool changesTheBox;
  };
  static QList<BoxGesture> boxGestures() {
    return {
        {"click on the square", [](QCheckBox* b) { return clickAt(b, tickSquare(b)), true; }, true},
        {"click on the caption", [](QCheckBox* b) { return clickAt(b, captionPoint(b)), true; }, true},
        {"click in the blank part",
         [](QCheckBox* b) {
           const std::optional<QPoint> blank = blankPoint(b);
           if (blank) clickAt(b, *blank);
           return blank.has_value();
         },
         false},
        {"press dragged off before release",
         [](QCheckBox* b) {
           const QPoint outside(b->width() + 20, b->height() + 20);
           sendMouse(b, QEvent::MouseButtonPress, tickSquare(b));
           sendMouse(b, QEvent::MouseMove, outside);
           sendMouse(b, QEvent::MouseButtonRelease, outside);
           return true;
         },
         false},
        {"double click on the square",
         [](QCheckBox* b) {
           const QPoint at = tickSquare(b);
           clickAt(b, at);
           sendMouse(b, QEvent::MouseButtonDblClick, at);
           sendMouse(b, QEvent::MouseButtonRelease, at);
           return true;
         },
         false},
    };
  }

  // Opens the drop-down list and clicks the item with this text.
  static void pickItem(QComboBox* combo, const QString& text) {
    const int row = combo->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    const QModelIndex index = list->model()->index(row, combo->modelColumn(), list->rootIndex());
    list->scrollTo(index);
    const QPoint at = list->visualRect(index).center();
    sendMouse(list->viewport(), QEvent::MouseButtonPress, at);
    sendMouse(list->viewport(), QEvent::MouseButtonRelease, at);
    ASSERT_EQ(combo->currentText(), text);
  }

  // Types the text key by key, so the box's input rules apply.
  static void typeInto(QLineEdit* box, const QString& text) {
    box->setFocus();
    for (const QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(box, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(box, &release);
    }
  }

  // The stored text of one column of one staff account, "" when there is no such account.
  QString staffColumn(const QString& id, const QString& column) {
    return scalar(QStringLiteral("SELECT \"%1\" FROM 登录数据 WHERE ID=?").arg(column), {SqlValue::number(id)});
  }

  // Every account in the data file, in the order they are stored.
  QStringList storedAccounts() {
    QStringList out;
    RecordSet rs = db.query(QStringLiteral("SELECT 账号 FROM 登录数据 ORDER BY ID"));
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) out << rs.text(QStringLiteral("账号"));
    return out;
  }

  // What the user saw, and with which icon, in one go.
  void expectMessages(const QList<QPair<QString, MessageIcon>>& expected) {
    QStringList texts;
    for (const auto& [text, icon] : expected) texts << text;
    ASSERT_EQ(messages->texts(), texts);
    for (qsizetype i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(messages->shown[i].icon, expected[i].second) << expected[i].first.toStdString();
      EXPECT_EQ(messages->shown[i].title, QString::fromUtf8("信息："));
    }
  }
};
