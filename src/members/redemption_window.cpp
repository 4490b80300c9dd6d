#include "members/redemption_window.h"

#include "runtime/app_context.h"
#include "app/hotkeys.h"
#include "app/main_window.h"
#include "data/database.h"
#include "runtime/clock.h"
#include "runtime/conversions.h"
#include "stock/goods_search.h"

namespace {

const QString DataErrorMessage = QStringLiteral("未知原因数据出错，请稍后再试，如有问题可联系管理员");
const QString TooFewPointsMessage = QStringLiteral("对不起，该用户积分不够用于兑换，兑换失败");
const QString PointsGoodsAttribute = QStringLiteral("积分");

// 会员兑换.商品名称 holds 50 characters while goods names may be longer.
constexpr int RecordedNameLength = 50;

}  // namespace

会员兑换窗口::会员兑换窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  connect(ui.编辑框1, &QLineEdit::returnPressed, this, [this] { lookupPointsGoods(); });
  connect(ui.编辑框3, &QLineEdit::returnPressed, this, [this] { confirmRedemption(); });
  connect(ui.按钮EX1, &QPushButton::clicked, this,
          [this] { openGoodsSearch(ctx, GoodsSearchCaller::RedemptionWindow, ui.编辑框1); });
}

void 会员兑换窗口::onCreated() {
  releaseMainHotkey(ctx, MainHotkey::F5, this);
  if (!ctx.mainWindow || ctx.mainWindow->ui.标签EX12->text().isEmpty()) {
    showError(QStringLiteral("请输入会员卡号才能使用积分兑换功能"));
    close();
  }
}

void 会员兑换窗口::onClosed() { takeBackMainHotkey(ctx, MainHotkey::F5, this); }

void 会员兑换窗口::lookupPointsGoods() {
  ctx.pendingDiscountRate.clear();
  RecordSet rs = ctx.db.query(QStringLiteral("SELECT 商品编码,商品名称,进货价,销售价,库存数量,是否虚拟编码,商品属性,"
                                             "最新更新时间 FROM 库存管理 WHERE 商品编码=?"),
                              {SqlValue::text(ui.编辑框1->text())});
  rs.moveFirst();
  if (rs.text(QStringLiteral("商品属性")) != PointsGoodsAttribute) {
    showError(QStringLiteral("不是积分商品不能使用该项目"));
    ui.编辑框1->clear();
    ui.编辑框2->clear();
    ui.编辑框3->clear();
    ui.编辑框4->clear();
    ui.标签EX7->clear();
    ui.标签EX12->clear();
    lookedUpCode_.clear();
    return;
  }
  // The last row's values remain.
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
    lookedUpCode_ = rs.text(QStringLiteral("商品编码"));
    ui.编辑框2->setText(rs.text(QStringLiteral("商品名称")));
    ui.编辑框4->setText(rs.text(QStringLiteral("库存数量")));
    ui.标签EX7->setText(rs.text(QStringLiteral("销售价")));
    ui.标签EX12->setText(rs.text(QStringLiteral("商品属性")));
  }
  if (ui.编辑框2->text().isEmpty()) {
    showError(QStringLiteral("找不到该商品条码，请确认是否入库"));
    ui.编辑框1->setFocus();
    return;
  }
  ui.编辑框3->setFocus();
}

void 会员兑换窗口::confirmRedemption() {
  if (ui.编辑框3->text().isEmpty()) ui.编辑框3->setText(QStringLiteral("1"));
  if (TextToInt(ui.编辑框4->text()) < TextToInt(ui.编辑框3->text())) {
    showError(QStringLiteral("兑换数量大于库存数量，兑换失败"));
    return;
  }
  // Only whole units can be handed out: a zero, negative or fractional quantity would give stock
  // or points back, or could not be recorded.
  if (!IsWholeNumberAbove0(ui.编辑框3->text())) {
    showError(QStringLiteral("兑换数量必须是大于0的整数，兑换失败"));
    return;
  }
  if (askYesNo(QStringLiteral("是否使用积分兑换该礼品"))) redeemPoints();
}

void 会员兑换窗口::redeemPoints() {
  const QDateTime now = ctx.clock().now();
  const double perUnit = static_cast<double>(TextToFloat(ui.标签EX7->text()));
  const float pointsNeeded =
      static_cast<float>(RoundNumber(static_cast<double>(TextToFloat(ui.编辑框3->text())) * perUnit, 2));
  // The member's points as the main window shows them.
  if (!ctx.mainWindow || TextToFloat(ctx.mainWindow->ui.标签EX14->text()) < pointsNeeded) {
    showError(TooFewPointsMessage);
    return;
  }
  switch (takePointsAndStock(pointsNeeded, now)) {
    case RedemptionOutcome::NotChanged:
      showError(DataErrorMessage);
      return;
    case RedemptionOutcome::TooFewPoints:
      // Spent since the lookup: the stored points decide, as the main window's did above.
      showError(TooFewPointsMessage);
      return;
    case RedemptionOutcome::NotRecorded:
      // Rolled back: the member keeps the points and the stock is whole, so the member stays set
      // and the window stays for another try.
      showInfo(DataErrorMessage);
      return;
    case RedemptionOutcome::Done:
      break;
  }
  showInfo(QStringLiteral("兑换成功，已成功出数"));
  // The sale no longer has a member.
  if (ctx.mainWindow) {
    ctx.mainWindow->ui.标签EX10->clear();
    ctx.mainWindow->ui.标签EX12->clear();
    ctx.mainWindow->ui.标签EX14->clear();
  }
  close();
}

会员兑换窗口::RedemptionOutcome 会员兑换窗口::takePointsAndStock(float pointsNeeded, const QDateTime& now) {
  const QString card = ctx.mainWindow->ui.标签EX12->text();
  const QString name = ctx.mainWindow->ui.标签EX10->text();
  const QString operatorName = ctx.mainWindow->ui.标签EX16->text();
  const QString quantity = ui.编辑框3->text();
  Transaction tx(ctx.db);
  if (!tx.active()) return RedemptionOutcome::NotChanged;
  // No row changed means the member is gone, or holds fewer points than the main window shows:
  // the goods would go out without the points being paid. The window shows points to four
  // decimals, so a stored value that rounds up to the cost still pays it.
  if (!ctx.db.execute(
          QStringLiteral("UPDATE 会员信息 SET 会员积分=single(会员积分-?) WHERE 会员卡号=? AND 会员积分>=?"),
          {SqlValue::single(pointsNeeded), SqlValue::text(card),
           SqlValue::real(static_cast<double>(pointsNeeded) - 0.00005)}))
    return RedemptionOutcome::NotChanged;
  if (ctx.db.changes() == 0) {
    RecordSet member =
        ctx.db.query(QStringLiteral("SELECT ID FROM 会员信息 WHERE 会员卡号=?"), {SqlValue::text(card)});
    return member.moveFirst() ? RedemptionOutcome::TooFewPoints : RedemptionOutcome::NotChanged;
  }
  if (!ctx.db.execute(QStringLiteral("UPDATE 库存管理 SET 库存数量=库存数量-? WHERE 商品编码=?"),
                      {SqlValue::number(quantity), SqlValue::text(lookedUpCode_)}) ||
      ctx.db.changes() == 0)
    return RedemptionOutcome::NotChanged;
  if (!ctx.db.execute(QStringLiteral("INSERT INTO 会员兑换(商品编码,商品名称,兑换积分,兑换数量,会员卡号,会员姓名,操作人,"
                                     "操作时间) VALUES (?,?,?,?,?,?,?,?)"),
                      {SqlValue::text(lookedUpCode_),
                       SqlValue::text(TextLeftChars(ui.编辑框2->text(), RecordedNameLength)),
                       SqlValue::number(ui.标签EX7->text()), SqlValue::number(quantity), SqlValue::text(card),
                       SqlValue::text(name), SqlValue::text(operatorName), SqlValue::dateTime(now)}) ||
      !tx.commit())
    return RedemptionOutcome::NotRecorded;
  return RedemptionOutcome::Done;
}
