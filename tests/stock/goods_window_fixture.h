#pragma once
// What the goods window tests share: an administrator logged in with the program's connection
// open, goods rows to start from, and a clerk's hands for typing, moving the focus and clicking.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "data/data_file.h"
#include "stock/goods_window.h"
#include "support/window_fixture.h"

// Texts as the assertions compare them, printed as text when they differ.
struct GoodsTexts : QStringList {
  using QStringList::QStringList;
  GoodsTexts(const QStringList& texts) : QStringList(texts) {}
};
inline void PrintTo(const GoodsTexts& texts, std::ostream* out) {
  *out << "{ \"" << texts.join(QStringLiteral("\", \"")).toStdString() << "\" }";
}

class GoodsWindowTest : public WindowTest {
 protected:
  // Opens the window as the menu does, active so that focus changes send their events.
  新增修改商品窗口* open() {
    ctx->windows().open(QStringLiteral("新增修改商品窗口"), true);
    auto* w = dynamic_cast<新增修改商品窗口*>(windows->window(QStringLiteral("新增修改商品窗口")));
    if (w) {
      w->activateWindow();
      QApplication::setActiveWindow(w);
    }
    return w;
  }

  struct Goods {
    QString code, name;
    int purchasePrice = 0, salePrice = 0, stock = 0;
    bool isVirtual = false;
    QString attribute = QStringLiteral("正常");
  };
  // Stores a goods row as an earlier save would have; returns its ID.
  int addGoods(const Goods& g) {
    EXPECT_TRUE(db.execute(QStringLiteral("INSERT INTO 库存管理(商品编码,商品名称,进货价,销售价,库存数量,是否虚拟编码,"
                                          "商品属性,最新更新时间) VALUES (?,?,?,?,?,?,?,?)"),
                           {SqlValue::text(g.code), SqlValue::text(g.name), SqlValue::integer(g.purchasePrice),
                            SqlValue::integer(g.salePrice), SqlValue::integer(g.stock), SqlValue::yesNo(g.isVirtual),
                            SqlValue::text(g.attribute), SqlValue::text(QStringLiteral("2023-01-02 03:04:05"))}))
        << db.lastError().toStdString();
    return static_cast<int>(db.lastInsertId());
  }

  // Every stored goods row, in the order stored: code|name|purchase|sale|stock|virtual|attribute|time|commission.
  GoodsTexts storedGoods() {
    GoodsTexts out;
    RecordSet rs = db.query(QStringLiteral("SELECT 商品编码,商品名称,进货价,销售价,库存数量,是否虚拟编码,商品属性,"
                                           "最新更新时间,销售提成 FROM 库存管理 ORDER BY ID"));
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
      QStringList cells;
      for (const QString& column : rs.columns()) cells << rs.text(column);
      out << cells.join(QLatin1Char('|'));
    }
    return out;
  }

  // The six boxes' texts, in window order.
  static GoodsTexts boxes(新增修改商品窗口* w) {
    return {w->ui.编辑框1->text(), w->ui.编辑框2->text(), w->ui.编辑框3->text(),
            w->ui.编辑框4->text(), w->ui.编辑框5->text(), w->ui.编辑框6->text()};
  }

  // Each box shown as "text" with its icon: "!" for the error icon, "" for a plain box.
  GoodsTexts shown() const {
    GoodsTexts out;
    for (const ShownMessage& m : messages->shown) {
      EXPECT_EQ(m.title, QString::fromUtf8("信息：")) << m.text.toStdString();
      EXPECT_EQ(m.buttons, MessageButtons::Ok) << m.text.toStdString();
      out << (m.icon == MessageIcon::Error ? QStringLiteral("!") : QString()) + m.text;
    }
    return out;
  }

  // Types the text key by key over the box's text, so the box's input rules apply.
  static void typeOver(QLineEdit* box, const QString& text) {
    box->setFocus(Qt::MouseFocusReason);
    box->selectAll();
    for (const QChar ch : text) {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(box, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(box, &release);
    }
  }

  // A left click on a kit control: the button goes down, then up.
  static void clickKit(QWidget* control) {
    const QPointF at(control->width() / 2.0, control->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, control->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(control, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, control->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(control, &release);
  }

  // Fills the form as a clerk would, box by box, and leaves the focus in the attribute box.
  static void fill(新增修改商品窗口* w, const QString& name, const QString& purchasePrice, const QString& salePrice,
                   const QString& quantity) {
    if (w->ui.编辑框2->isEnabled()) typeOver(w->ui.编辑框2, name);
    typeOver(w->ui.编辑框3, purchasePrice);
    typeOver(w->ui.编辑框4, salePrice);
    typeOver(w->ui.编辑框5, quantity);
    w->ui.组合框2->setFocus(Qt::MouseFocusReason);
  }

  // Types a code and leaves the box with Enter, as the scanner does.
  static void enterCode(新增修改商品窗口* w, const QString& code) {
    w->ui.编辑框1->setFocus(Qt::MouseFocusReason);
    w->ui.编辑框1->setText(code);
    pressKey(w->ui.编辑框1, Qt::Key_Return);
  }
};
