#include "members/redemption_query_window.h"

#include "runtime/app_context.h"
#include "data/database.h"
#include "runtime/clock.h"
#include "runtime/conversions.h"
#include "runtime/date_range.h"
#include "runtime/list_helpers.h"

namespace {

// The column each item of the condition list compares with, in item order.
const char* const ConditionColumns[] = {"商品编码", "商品名称", "会员卡号", "操作人"};

}  // namespace

兑换查询窗口::兑换查询窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  ListSetColumns(ui.超级列表框1,
                 {QStringLiteral("ID"), QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("兑换积分"),
                  QStringLiteral("兑换数量"), QStringLiteral("会员卡号"), QStringLiteral("会员姓名"),
                  QStringLiteral("操作员"), QStringLiteral("操作时间")},
                 {100, 100, 200, 100, 100, 200, 100, 100, 250});
  connect(ui.按钮1, &QPushButton::clicked, this, [this] { queryRedemptions(); });
}

void 兑换查询窗口::onCreated() {
  // Both boxes keep this time of day; picking a date changes only the date.
  const QDateTime created = ctx.clock().now();
  ui.日期框1->setDateTime(created);
  ui.日期框2->setDateTime(created);
  ui.组合框1->setCurrentIndex(0);
}

void 兑换查询窗口::queryRedemptions() {
  const int condition = ui.组合框1->currentIndex();
  const QString column = condition >= 0 && condition < static_cast<int>(std::size(ConditionColumns))
                             ? QString::fromUtf8(ConditionColumns[condition])
                             : QString();
  auto rs = queryDateRange(ui.日期框1->dateTime(), ui.日期框2->dateTime(),
                           QStringLiteral("SELECT ID,商品编码,商品名称,兑换积分,兑换数量,会员卡号,会员姓名,操作人,操作时间 "
                                          "FROM 会员兑换"),
                           column, ui.编辑框1->text());
  if (!rs) return;
  fillRedemptionList(*rs);
  if (ListRowCount(ui.超级列表框1) == 0) showError(DateRangeNoRowsMessage);
}

void 兑换查询窗口::fillRedemptionList(RecordSet& rs) {
  ListClear(ui.超级列表框1);
  // Both totals are carried as the texts shown; the points are rounded to two decimals at every row.
  QString totalPoints;
  QString totalQuantity;
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
    const QString quantity = rs.text(QStringLiteral("兑换数量"));
    // The record holds the points of one unit; the list shows what the line cost.
    const QString linePoints = NumberToText(static_cast<double>(TextToFloat(rs.text(QStringLiteral("兑换积分")))) *
                                            static_cast<double>(TextToInt(quantity)));
    ListInsertRow(ui.超级列表框1, {rs.text(QStringLiteral("ID")), rs.text(QStringLiteral("商品编码")),
                                    rs.text(QStringLiteral("商品名称")), linePoints, quantity,
                                    rs.text(QStringLiteral("会员卡号")), rs.text(QStringLiteral("会员姓名")),
                                    rs.text(QStringLiteral("操作人")), rs.text(QStringLiteral("操作时间"))});
    totalPoints = NumberToText(RoundNumber(
        static_cast<double>(TextToFloat(totalPoints)) + static_cast<double>(TextToFloat(linePoints)), 2));
    totalQuantity = NumberToText(static_cast<qint64>(TextToInt(totalQuantity)) + TextToInt(quantity));
  }
  ui.透明标签6->setText(totalPoints);
  ui.透明标签7->setText(totalQuantity);
}
