#pragma once
// A till with the main window open, goods in stock and a cart to fill, for the sale tests.

#include <QTreeWidget>

#include "app/main_window.h"
#include "runtime/list_helpers.h"
#include "support/window_fixture.h"

class SaleTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    main = openMainWindow();
    ASSERT_NE(main, nullptr);
    ctx->settings.receiptWebAddress = QStringLiteral("www.example.com");
  }

  void addGoods(const QString& code, const QString& name, int purchasePrice, int salePrice, int stock) {
    EXPECT_TRUE(db.execute(QStringLiteral("INSERT INTO 库存管理 (商品编码, 商品名称, 进货价, 销售价, 库存数量, 商品属性, "
                                          "最新更新时间) VALUES (?, ?, ?, ?, ?, '', '2024-03-01 08:00:00')"),
                           {SqlValue::text(code), SqlValue::text(name), SqlValue::integer(purchasePrice),
                            SqlValue::integer(salePrice), SqlValue::integer(stock)}))
        << db.lastError().toStdString();
  }
  // One cart line as the choose-goods window leaves it: code, name, unit price, discount,
  // quantity, stock, amount.
  void addToCart(const QString& code, const QString& name, const QString& price, const QString& discount,
                 const QString& quantity, const QString& amount) {
    ListInsertRow(main->ui.超级列表框1, {code, name, price, discount, quantity, QStringLiteral("10"), amount});
  }
  void addMember(const QString& card, const QString& name, double points) {
    EXPECT_TRUE(db.execute(QStringLiteral("INSERT INTO 会员信息 (会员卡号, 会员姓名, 会员积分) VALUES (?, ?, ?)"),
                           {SqlValue::text(card), SqlValue::text(name), SqlValue::real(points)}));
  }
  // The member of the sale, as the member window leaves the labels.
  void chooseMember(const QString& card, const QString& name, const QString& points) {
    main->ui.标签EX12->setText(card);
    main->ui.标签EX10->setText(name);
    main->ui.标签EX14->setText(points);
  }
  void setSetting(const QString& column, const SqlValue& value) {
    ASSERT_TRUE(db.execute(QStringLiteral("UPDATE 综合设置 SET \"%1\"=?").arg(column), {value}));
  }

  QStringList cart() const { return listRows(main->ui.超级列表框1); }
  QString stockOf(const QString& code) {
    return scalar(QStringLiteral("SELECT 库存数量 FROM 库存管理 WHERE 商品编码=?"), {SqlValue::text(code)});
  }
  QString pointsOf(const QString& card) {
    return scalar(QStringLiteral("SELECT 会员积分 FROM 会员信息 WHERE 会员卡号=?"), {SqlValue::text(card)});
  }
  QString counter() { return scalar(QStringLiteral("SELECT 销售小票号 FROM 销售小票号")); }
  // Every 销售数据 row, its columns after ID joined by "|", in the order written.
  QStringList saleRows() {
    QStringList out;
    RecordSet rs = db.query(QStringLiteral(
        "SELECT 销售小票号,商品编码,商品名称,进货价,销售价,折扣金额,折扣文本,销售数量,利润,会员卡号,会员姓名,销售员,"
        "支付方式,操作时间,操作方式,零售退货 FROM 销售数据 ORDER BY ID"));
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
      QStringList cells;
      for (int c = 0; c < rs.columns().size(); ++c) cells << rs.text(rs.columns()[c]);
      out << cells.join(QLatin1Char('|'));
    }
    return out;
  }
  QStringList receiptLines() const { return ctx->lastReceiptText.split(QStringLiteral("\r\n")); }
  // Makes the engine refuse a statement, as a full disk or a broken file would.
  void refuse(const QString& trigger) {
    ASSERT_TRUE(db.execute(QStringLiteral("CREATE TRIGGER refuse ") + trigger +
                           QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused'); END")))
        << db.lastError().toStdString();
  }

  static QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

  主窗口* main = nullptr;
};
