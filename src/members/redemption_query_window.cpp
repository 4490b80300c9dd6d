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
  const int id = rs.columnIndex(QStringLiteral("ID")), code = rs.columnIndex(QStringLiteral("商品编码")),
            name = rs.columnIndex(QStringLiteral("商品名称")), points = rs.columnIndex(QStringLiteral("兑换积分")),
            quantity = rs.columnIndex(QStringLiteral("兑换数量")), card = rs.columnIndex(QStringLiteral("会员卡号")),
            member = rs.columnIndex(QStringLiteral("会员姓名")), operatorName = rs.columnIndex(QStringLiteral("操作人")),
            time = rs.columnIndex(QStringLiteral("操作时间"));
  // Both totals are shown as text after every row and read back at the next; the points are
  // rounded to two decimals each time.
  double totalPoints = 0;
  qint64 totalQuantity = 0;
  int count = 0;
  {
    ListAppender rows(ui.超级列表框1);
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext(), ++count) {
      const QStringView units = rs.textView(quantity);
      // The record holds the points of one unit; the list shows what the line cost.
      const double linePoints =
          static_cast<double>(TextToFloat(rs.textView(points))) * static_cast<double>(TextToInt(units));
      rows.add({rs.textView(id), rs.textView(code), rs.textView(name), NumberToText(linePoints), units, rs.textView(card),
                rs.textView(member), rs.textView(operatorName), rs.textView(time)});
      totalPoints = RoundNumber(static_cast<double>(TextToFloatOfNumber(totalPoints)) +
                                    static_cast<double>(TextToFloatOfNumber(linePoints)),
                                2);
      totalQuantity = static_cast<qint64>(TextToIntOfNumber(static_cast<double>(totalQuantity))) + TextToInt(units);
    }
  }
  ui.透明标签6->setText(count == 0 ? QString() : NumberToText(totalPoints));
  ui.透明标签7->setText(count == 0 ? QString() : NumberToText(totalQuantity));
}
