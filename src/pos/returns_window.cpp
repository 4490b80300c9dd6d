/*
 * Finds a sale by its receipt number, lists its rows, and records the return of the whole receipt.
 * queryReturnReceipt reads the user's cost and profit permissions first, then fills the list,
 * masking those columns where they are not allowed and noting any row already returned.
 * returnGoods refuses a receipt that was already returned, checks every row's code and name
 * against stock, asks for a confirmation and works out the member points to take back.
 * recordReturn then writes, in one transaction, the points deduction, a negated copy of each sold
 * row, and the stock added back. The list is cleared after a success or a refusal, but kept after
 * a failed recording.
 */
#include "pos/returns_window.h"

#include <cmath>

#include "runtime/app_context.h"
#include "data/database.h"
#include "pos/sale_recording.h"
#include "runtime/clock.h"
#include "runtime/conversions.h"
#include "runtime/list_helpers.h"

namespace {

// List columns, as the statements and the return read them.
enum Column {
  // The values are the positions of the headers set in the constructor, and must follow their
  // order.
  ColId = 0,
  ColReceipt = 1,
  ColCode = 2,
  ColName = 3,
  ColCost = 4,
  ColPrice = 5,
  ColDiscount = 6,
  ColQuantity = 7,
  ColProfit = 8,
  ColCard = 9,
  ColMember = 10,
  ColSeller = 11,
  ColPayment = 12,
  ColTime = 13,
  ColWay = 14,
};

// Printed in the cost and profit cells the user may not see.
const QString Masked = QStringLiteral("***");
const QString RecordFailed = QStringLiteral("未知原因，数据库记录失败");

}  // namespace

零售退换货窗口::零售退换货窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  ListSetColumns(ui.超级列表框1,
                 {QStringLiteral("ID"), QStringLiteral("销售小票号"), QStringLiteral("商品编码"), QStringLiteral("商品名称"),
                  QStringLiteral("进货价"), QStringLiteral("销售价"), QStringLiteral("折扣金额"), QStringLiteral("销售数量"),
                  QStringLiteral("利润"), QStringLiteral("会员卡号"), QStringLiteral("会员姓名"), QStringLiteral("销售员"),
                  QStringLiteral("支付方式"), QStringLiteral("操作时间"), QStringLiteral("操作方式"), QString()},
                 {100, 150, 100, 200, 100, 100, 100, 100, 100, 200, 100, 100, 100, 200, 100, 50});
  connect(ui.按钮1, &QPushButton::clicked, this, [this] { queryReturnReceipt(); });
  connect(ui.按钮2, &QPushButton::clicked, this, [this] { returnGoods(); });
}

void 零售退换货窗口::readReturnPermissions() {
  // Both are reset first, so a user with no login row sees neither. Where several rows match, the
  // last one decides.
  showsCost_ = false;
  showsProfit_ = false;
  RecordSet rs = ctx.db.query(QStringLiteral("SELECT 进货价,利润查看 FROM 登录数据 WHERE ID=?"),
                              {SqlValue::number(ctx.loggedIn.id)});
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
    showsCost_ = rs.text(QStringLiteral("进货价")) == QLatin1String("TRUE");
    showsProfit_ = rs.text(QStringLiteral("利润查看")) == QLatin1String("TRUE");
  }
}

void 零售退换货窗口::queryReturnReceipt() {
  if (ui.编辑框1->text().isEmpty()) {
    showError(QStringLiteral("请输入销售小票号码"));
    return;
  }
  readReturnPermissions();
  // A receipt number that is no plain number makes the query fail.
  RecordSet rs = ctx.db.query(
      QStringLiteral("SELECT ID,销售小票号,商品编码,商品名称,进货价,销售价,折扣金额,销售数量,利润,会员卡号,会员姓名,"
                     "销售员,支付方式,操作时间,操作方式,零售退货 FROM 销售数据 WHERE 销售小票号=?"),
      {SqlValue::number(ui.编辑框1->text())});
  if (!rs.ok()) {
    showError(QStringLiteral("未知原因查询失败，请稍后再试"));
    return;
  }
  fillReturnList(rs);
  // A query that worked but found no rows gets its own message, separate from a failed query.
  if (ListRowCount(ui.超级列表框1) == 0) showError(QStringLiteral("没有查找到相关信息"));
}

void 零售退换货窗口::fillReturnList(RecordSet& rs) {
  QTreeWidget* list = ui.超级列表框1;
  ListClear(list);
  // Reset on every fill. One row flagged TRUE marks the whole receipt as returned.
  alreadyReturned_ = false;
  static const std::pair<int, const char*> plain[] = {
      {ColId, "ID"},          {ColReceipt, "销售小票号"}, {ColCode, "商品编码"},   {ColName, "商品名称"},
      {ColPrice, "销售价"},   {ColDiscount, "折扣金额"},  {ColQuantity, "销售数量"}, {ColCard, "会员卡号"},
      {ColMember, "会员姓名"}, {ColSeller, "销售员"},     {ColPayment, "支付方式"}, {ColTime, "操作时间"},
      {ColWay, "操作方式"},
  };
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
    const int row = ListInsertRow(list, {});
    for (const auto& [column, name] : plain) ListSetCell(list, row, column, rs.text(QString::fromUtf8(name)));
    ListSetCell(list, row, ColCost, showsCost_ ? rs.text(QStringLiteral("进货价")) : Masked);
    ListSetCell(list, row, ColProfit, showsProfit_ ? rs.text(QStringLiteral("利润")) : Masked);
    if (rs.text(QStringLiteral("零售退货")) == QLatin1String("TRUE")) alreadyReturned_ = true;
  }
}

std::pair<QString, QString> 零售退换货窗口::lookupReturnGoods(const QString& code) {
  RecordSet rs = ctx.db.query(QStringLiteral("SELECT ID,商品编码,商品名称 FROM 库存管理 WHERE 商品编码=?"),
                              {SqlValue::text(code)});
  // Several goods rows of one code: the last one counts.
  std::pair<QString, QString> found;
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
    found = {rs.text(QStringLiteral("商品编码")), rs.text(QStringLiteral("商品名称"))};
  return found;
}

void 零售退换货窗口::clearReturn() {
  ListClear(ui.超级列表框1);
  alreadyReturned_ = false;
  ui.编辑框1->clear();
}

void 零售退换货窗口::returnGoods() {
  QTreeWidget* list = ui.超级列表框1;
  if (alreadyReturned_) {
    showError(QStringLiteral("本商品已进行退货处理，不能重复退货"));
    clearReturn();
    return;
  }
  const int rows = ListRowCount(list);
  if (rows == 0) {
    showError(QStringLiteral("请输入销售小票号，获取信息后，再操作零售退货"));
    return;
  }
  for (int row = 0; row < rows; ++row) {
    const QString code = ListGetCell(list, row, ColCode);
    const auto [stockCode, stockName] = lookupReturnGoods(code);
    // Every row is checked before anything is written, so one missing goods row refuses the whole
    // return.
    if (code != stockCode) {
      showError(QStringLiteral("库存没有该数据库信息，不能退货"));
      return;
    }
    // The sale kept the first 50 characters of the name.
    if (ListGetCell(list, row, ColName) != SaleLineName(stockName)) {
      showError(QStringLiteral("库存信息与购买信息不相符，不能操作退货"));
      return;
    }
  }
  if (!askYesNo(QStringLiteral("是否操作零售退货？"))) {
    clearReturn();
    return;
  }

  // The points the sale earned, taken back from the member of the sale's card.
  QString pointsToDeduct;
  QString memberId;
  // The first row's card is taken as the card of the whole receipt.
  const QString card = ListGetCell(list, 0, ColCard);
  if (!card.isEmpty()) {
    double sum = 0;
    for (int row = 0; row < rows; ++row)
      sum = sum + TextToInt(ListGetCell(list, row, ColPrice)) - TextToInt(ListGetCell(list, row, ColDiscount));
    const QString amountSum = NumberToText(sum);

    RecordSet settingsRow = ctx.db.query(QStringLiteral("SELECT * FROM 综合设置"));
    settingsRow.moveFirst();
    const QString rate = settingsRow.text(QStringLiteral("会员积分设置"));
    const bool pointsEnabled = settingsRow.text(QStringLiteral("开启消费积分")) == QLatin1String("TRUE");

    RecordSet member = ctx.db.query(QStringLiteral("SELECT ID,会员积分 FROM 会员信息 WHERE 会员卡号=?"),
                                    {SqlValue::text(card)});
    member.moveFirst();
    const QString memberPoints = member.text(QStringLiteral("会员积分"));
    memberId = member.text(QStringLiteral("ID"));

    // The amount divided by the points rate. An amount of 110 at a rate of 10 gives 11 points to
    // take back.
    const double quotient =
        static_cast<double>(TextToFloat(amountSum)) / static_cast<double>(TextToFloat(rate));
    // A rate of 0, or one that is no number, earned the sale no points: there are none to take back.
    pointsToDeduct = std::isfinite(quotient) ? NumberToText(RoundNumber(quotient, 2)) : QStringLiteral("0");

    // With points turned off nothing is deducted, whatever the member row held.
    if (!pointsEnabled) {
      pointsToDeduct.clear();
    } else if (TextToFloat(pointsToDeduct) > TextToFloat(memberPoints)) {
      showError(QStringLiteral("对不起，账户积分较少，不能用于退货抵扣，请联系管理员"));
      clearReturn();
      return;
    } else if (TextToFloat(pointsToDeduct) == 0) {
      // Nothing to take back; a member who is gone then does not block the return.
      pointsToDeduct.clear();
    }
  }

  // With no card, both texts are empty and no points statement runs.
  if (!recordReturn(pointsToDeduct, memberId)) {
    // Rolled back: nothing of the return is kept, and the list stays for another try.
    showError(RecordFailed);
    return;
  }
  showInfo(QStringLiteral("零售退货，操作成功"));
  clearReturn();
}

// Copies one stored sale row by its ID. An ID that matches no row changes nothing, and the return
// fails.
bool 零售退换货窗口::recordReturnLine(const SqlValue& saleRowId, const SqlValue& now) {
  // The sold row as stored, negated by the engine: the screen's cells may be masked or rounded,
  // and a sale and its return must add up to nothing in every column.
  if (!ctx.db.execute(
          QStringLiteral("INSERT INTO 销售数据(销售小票号,商品编码,商品名称,进货价,销售价,折扣金额,销售数量,利润,会员卡号,"
                         "会员姓名,销售员,支付方式,操作时间,操作方式,零售退货) "
                         "SELECT 销售小票号,商品编码,商品名称,-进货价,-销售价,-折扣金额,-销售数量,-利润,会员卡号,会员姓名,"
                         "销售员,支付方式,?,?,? FROM 销售数据 WHERE ID=?"),
          {now, SqlValue::text(QStringLiteral("退货")), SqlValue::yesNo(true), saleRowId}) ||
      ctx.db.changes() != 1)
    return false;
  // Adds the stored sold quantity back to the stock of the stored goods code.
  return ctx.db.execute(QStringLiteral("UPDATE 库存管理 SET 库存数量=库存数量+(SELECT 销售数量 FROM 销售数据 WHERE ID=?) "
                                       "WHERE 商品编码=(SELECT 商品编码 FROM 销售数据 WHERE ID=?)"),
                        {saleRowId, saleRowId});
}

bool 零售退换货窗口::recordReturn(const QString& pointsToDeduct, const QString& memberId) {
  QTreeWidget* list = ui.超级列表框1;
  // Every return of false before the commit leaves the transaction uncommitted, so nothing written
  // so far is kept.
  Transaction tx(ctx.db);
  if (!tx.active()) return false;
  if (!pointsToDeduct.isEmpty() &&
      !ctx.db.execute(QStringLiteral("UPDATE 会员信息 SET 会员积分=single(会员积分-?) WHERE ID=?"),
                      {SqlValue::number(pointsToDeduct), SqlValue::number(memberId)}))
    return false;

  // One time for every row of the return.
  const SqlValue now = SqlValue::dateTime(ctx.clock().now());
  // Only each row's ID is taken from the list. The values written are read from the stored sale.
  for (int row = 0; row < ListRowCount(list); ++row)
    if (!recordReturnLine(SqlValue::number(ListGetCell(list, row, ColId)), now)) return false;
  return tx.commit();
}
