#include "stock/transfer_out_window.h"

#include "runtime/app_context.h"
#include "data/database.h"
#include "runtime/clock.h"
#include "runtime/conversions.h"
#include "stock/goods_search.h"

namespace {

// 调拨出库.商品名称 holds 50 characters while goods names may be longer.
constexpr int RecordedNameLength = 50;

}  // namespace

调拨出库窗口::调拨出库窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  connect(ui.编辑框1, &QLineEdit::returnPressed, this, [this] { lookupTransferGoods(); });
  connect(ui.编辑框3, &QLineEdit::returnPressed, this, [this] { transferOut(); });
  connect(ui.按钮EX1, &QPushButton::clicked, this,
          [this] { openGoodsSearch(ctx, GoodsSearchCaller::TransferOutWindow, ui.编辑框1); });
  // Typing in the reason's field selects no item; a pick from the list (or the arrow keys) does.
  connect(ui.组合框1, &QComboBox::currentIndexChanged, this, [this](int index) { reasonIndex_ = index; });
  connect(ui.组合框1, &QComboBox::activated, this, [this](int index) { reasonIndex_ = index; });
  connect(ui.组合框1->lineEdit(), &QLineEdit::textEdited, this, [this] { reasonIndex_ = -1; });
}

void 调拨出库窗口::onCreated() {
  ui.组合框1->setCurrentIndex(0);
  reasonIndex_ = 0;
}

QString 调拨出库窗口::selectedReason() const {
  return reasonIndex_ >= 0 && reasonIndex_ < ui.组合框1->count() ? ui.组合框1->itemText(reasonIndex_) : QString();
}

void 调拨出库窗口::lookupTransferGoods() {
  ctx.pendingDiscountRate.clear();
  RecordSet rs = ctx.db.query(QStringLiteral("SELECT ID,商品编码,商品名称,库存数量 FROM 库存管理 WHERE 商品编码=?"),
                              {SqlValue::text(ui.编辑框1->text())});
  // A failed query reads like an unknown code: all empty, no message.
  rs.moveFirst();
  ctx.transferGoodsId = rs.text(QStringLiteral("ID"));
  lookedUpCode_ = rs.text(QStringLiteral("商品编码"));
  ui.编辑框2->setText(rs.text(QStringLiteral("商品名称")));
  ui.编辑框4->setText(rs.text(QStringLiteral("库存数量")));
  ui.编辑框3->setFocus();
}

void 调拨出库窗口::transferOut() {
  if (ui.编辑框2->text().isEmpty()) {
    showError(QStringLiteral("请输入出库的商品编码再进行操作"));
    return;
  }
  const QString stock = ui.编辑框4->text();
  if (stock == QLatin1String("0") || stock.isEmpty()) {
    showError(QStringLiteral("该数据没有库存，不能进行调拨出库"));
    return;
  }
  const QString quantity = ui.编辑框3->text().isEmpty() ? QStringLiteral("1") : ui.编辑框3->text();
  if (static_cast<double>(TextToInt(stock)) - static_cast<double>(TextToInt(quantity)) < -0.0000001) {
    showError(QStringLiteral("出库数量不能大于库存数量"));
    return;
  }
  // Stock only goes out here: a zero, negative or fractional quantity would move nothing or
  // bring goods in.
  if (!IsWholeNumberAbove0(quantity)) {
    showError(QStringLiteral("出库数量必须是大于0的整数"));
    return;
  }
  if (!askYesNo(QStringLiteral("是否进行出库操作？"), QStringLiteral("警告"))) return;

  switch (lowerStockAndRecord(quantity)) {
    case TransferOutcome::StockNotLowered:
      showInfo(QStringLiteral("未知原因，出库失败"));
      return;
    case TransferOutcome::NotRecorded:
      // Rolled back: the stock is as it was, and the window stays for another try.
      showError(QStringLiteral("未知原因，操作失败，请稍后再试"));
      return;
    case TransferOutcome::Done:
      showInfo(QStringLiteral("出库成功"));
      close();
      return;
  }
}

调拨出库窗口::TransferOutcome 调拨出库窗口::lowerStockAndRecord(const QString& quantity) {
  // The stock and its record change together or not at all; leaving early rolls back.
  Transaction tx(ctx.db);
  if (!tx.active()) return TransferOutcome::StockNotLowered;
  // A quantity that is no plain number, or one that would leave a stock that is no whole number,
  // makes the engine refuse the update. No row changed means the goods is gone.
  if (!ctx.db.execute(QStringLiteral("UPDATE 库存管理 SET 库存数量=库存数量-? WHERE ID=?"),
                      {SqlValue::number(quantity), SqlValue::number(ctx.transferGoodsId)}) ||
      ctx.db.changes() == 0)
    return TransferOutcome::StockNotLowered;
  const QDateTime now = ctx.clock().now();
  if (!ctx.db.execute(
          QStringLiteral("INSERT INTO 调拨出库(商品编码,商品名称,出库数量,出库原因,操作时间) VALUES (?,?,?,?,?)"),
          {SqlValue::text(lookedUpCode_), SqlValue::text(TextLeftChars(ui.编辑框2->text(), RecordedNameLength)),
           SqlValue::number(quantity), SqlValue::text(selectedReason()), SqlValue::dateTime(now)}) ||
      !tx.commit())
    return TransferOutcome::NotRecorded;
  return TransferOutcome::Done;
}
