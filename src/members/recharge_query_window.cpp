#include "members/recharge_query_window.h"

#include "runtime/app_context.h"
#include "data/database.h"
#include "runtime/clock.h"
#include "runtime/conversions.h"
#include "runtime/date_range.h"
#include "runtime/list_helpers.h"

namespace {

// The columns of the list, in order; the statement names them from here only.
const char* const ListedColumns[] = {"ID", "会员卡号", "会员姓名", "充值数量", "操作员", "操作时间"};

}  // namespace

会员积分充值查询窗口::会员积分充值查询窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  ListSetColumns(ui.超级列表框1,
                 {QStringLiteral("ID"), QStringLiteral("会员卡号"), QStringLiteral("会员姓名"), QStringLiteral("充值金额"),
                  QStringLiteral("操作员"), QStringLiteral("操作时间")},
                 {150, 200, 200, 200, 150, 250});
  connect(ui.按钮1, &QPushButton::clicked, this, [this] { queryRecharges(); });
}

void 会员积分充值查询窗口::onCreated() {
  // Both boxes keep this time of day; picking a date changes only the date.
  const QDateTime created = ctx.clock().now();
  ui.日期框1->setDateTime(created);
  ui.日期框2->setDateTime(created);
  ui.组合框1->setCurrentIndex(0);
}

void 会员积分充值查询窗口::queryRecharges() {
  const int condition = ui.组合框1->currentIndex();
  const QString column = condition == 0 ? QStringLiteral("会员卡号") : condition == 1 ? QStringLiteral("操作员") : QString();
  auto rs = queryDateRange(ui.日期框1->dateTime(), ui.日期框2->dateTime(),
                           QStringLiteral("SELECT ID,会员卡号,会员姓名,充值数量,操作员,操作时间 FROM 会员积分充值"), column,
                           ui.编辑框1->text());
  if (!rs) return;
  fillRechargeList(*rs);
  if (ListRowCount(ui.超级列表框1) == 0) showError(DateRangeNoRowsMessage);
}

void 会员积分充值查询窗口::fillRechargeList(RecordSet& rs) {
  ListClear(ui.超级列表框1);
  int columns[std::size(ListedColumns)];
  for (std::size_t c = 0; c < std::size(ListedColumns); ++c) columns[c] = rs.columnIndex(QString::fromUtf8(ListedColumns[c]));
  // The total is shown as text rounded to two decimals after every row and read back at the next.
  double total = 0;
  int count = 0;
  {
    ListAppender rows(ui.超级列表框1);
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
      rows.add({rs.textView(columns[0]), rs.textView(columns[1]), rs.textView(columns[2]), rs.textView(columns[3]),
                rs.textView(columns[4]), rs.textView(columns[5])});
      total = RoundNumber(static_cast<double>(TextToFloatOfNumber(total)) +
                              static_cast<double>(TextToFloat(rs.textView(columns[3]))),
                          2);
      ++count;
    }
  }
  ui.透明标签6->setText(NumberToText(count));
  ui.透明标签7->setText(count == 0 ? QString() : NumberToText(total));
}
