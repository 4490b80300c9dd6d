#include "members/recharge_query_window.h"

#include "app/app_context.h"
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
  const QDateTime start = ui.日期框1->dateTime();
  const QDateTime end = ui.日期框2->dateTime();
  if (!DateRangeAllowed(start, end)) {
    showError(DateRangeTooLongMessage);
    return;
  }
  QString sql = QStringLiteral("SELECT ID,会员卡号,会员姓名,充值数量,操作员,操作时间 FROM 会员积分充值 "
                               "WHERE 操作时间>? AND 操作时间<?");
  SqlValues values = DateRangeBounds(start, end);
  const QString wanted = ui.编辑框1->text();
  if (!wanted.isEmpty()) {
    // The typed text must match the whole stored value.
    if (ui.组合框1->currentIndex() == 0) {
      sql += QStringLiteral(" AND 会员卡号=?");
      values << SqlValue::text(wanted);
    } else if (ui.组合框1->currentIndex() == 1) {
      sql += QStringLiteral(" AND 操作员=?");
      values << SqlValue::text(wanted);
    }
  }
  RecordSet rs = ctx.db.query(sql, values);
  if (!rs.ok()) {
    showError(DateRangeQueryFailedMessage);
    return;
  }
  fillRechargeList(rs);
  if (ListRowCount(ui.超级列表框1) == 0) showError(DateRangeNoRowsMessage);
}

void 会员积分充值查询窗口::fillRechargeList(RecordSet& rs) {
  ListClear(ui.超级列表框1);
  // The total is carried as the text shown, rounded to two decimals at every row.
  QString total;
  int count = 0;
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
    QStringList cells;
    for (const char* column : ListedColumns) cells << rs.text(QString::fromUtf8(column));
    ListInsertRow(ui.超级列表框1, cells);
    const double sum = static_cast<double>(TextToFloat(total)) +
                       static_cast<double>(TextToFloat(rs.text(QStringLiteral("充值数量"))));
    total = NumberToText(RoundNumber(sum, 2));
    ++count;
  }
  ui.透明标签6->setText(NumberToText(count));
  ui.透明标签7->setText(total);
}
