#include "members/recharge_window.h"

#include <QRegularExpressionValidator>

#include "runtime/app_context.h"
#include "data/database.h"
#include "runtime/clock.h"

namespace {

const QString RechargeFailedMessage = QStringLiteral("未知原因，充值失败");

// A typed amount for a Single column: refused by the statement unless it is a plain number.
SqlValue singleAmount(const QString& typed) {
  const SqlValue number = SqlValue::number(typed);
  return number.isValid() ? SqlValue::single(static_cast<float>(number.value().toDouble())) : number;
}

}  // namespace

会员积分充值窗口::会员积分充值窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  ui.编辑框1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), ui.编辑框1));
  ui.编辑框2->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.-]*")), ui.编辑框2));
  connect(ui.编辑框1, &QLineEdit::returnPressed, this, [this] { lookupRechargeMember(); });
  connect(ui.按钮EX1, &QPushButton::clicked, this, [this] { rechargePoints(); });
}

void 会员积分充值窗口::lookupRechargeMember() {
  RecordSet rs = ctx.db.query(QStringLiteral("SELECT ID,会员卡号,会员姓名,会员积分 FROM 会员信息 WHERE 会员卡号=?"),
                              {SqlValue::text(ui.编辑框1->text())});
  // The last row wins; with none the labels keep what they showed.
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
    ui.标签EX4->setText(rs.text(QStringLiteral("会员姓名")));
    ui.标签EX6->setText(rs.text(QStringLiteral("会员积分")));
  }
  if (!ui.标签EX4->text().isEmpty()) {
    ui.编辑框1->setEnabled(false);
    return;
  }
  showError(QStringLiteral("查询失败，请核对会员账号"));
}

void 会员积分充值窗口::rechargePoints() {
  switch (addPointsAndRecord()) {
    case RechargeOutcome::PointsNotAdded:
      // Nothing written and nothing emptied: the clerk can correct the card or the amount.
      showInfo(RechargeFailedMessage);
      return;
    case RechargeOutcome::NotRecorded:
      // Rolled back. The card box opens again, so another member can be looked up.
      showInfo(RechargeFailedMessage);
      ui.编辑框1->setEnabled(true);
      break;
    case RechargeOutcome::Done:
      showInfo(QStringLiteral("充值成功"));
      close();
      break;
  }
  ui.编辑框1->clear();
  ui.编辑框2->clear();
  ui.标签EX4->clear();
  ui.标签EX6->clear();
}

会员积分充值窗口::RechargeOutcome 会员积分充值窗口::addPointsAndRecord() {
  const QDateTime now = ctx.clock().now();
  const QString card = ui.编辑框1->text();
  const QString amount = ui.编辑框2->text();
  Transaction tx(ctx.db);
  if (!tx.active()) return RechargeOutcome::PointsNotAdded;
  // A card no member has would record points that reached nobody: that is no recharge.
  if (!ctx.db.execute(QStringLiteral("UPDATE 会员信息 SET 会员积分=single(会员积分+?) WHERE 会员卡号=?"),
                      {singleAmount(amount), SqlValue::text(card)}) ||
      ctx.db.changes() == 0)
    return RechargeOutcome::PointsNotAdded;
  if (!ctx.db.execute(
          QStringLiteral("INSERT INTO 会员积分充值(会员卡号,会员姓名,充值数量,操作员,操作时间) VALUES (?,?,?,?,?)"),
          {SqlValue::text(card), SqlValue::text(ui.标签EX4->text()), singleAmount(amount),
           SqlValue::text(ctx.loggedIn.name), SqlValue::dateTime(now)}) ||
      !tx.commit())
    return RechargeOutcome::NotRecorded;
  return RechargeOutcome::Done;
}
