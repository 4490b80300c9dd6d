#include "members/member_query_window.h"

#include <QMenu>
#include <QRegularExpressionValidator>

#include "runtime/app_context.h"
#include "data/database.h"
#include "runtime/conversions.h"
#include "runtime/list_helpers.h"

namespace {

const QString AllMembers = QStringLiteral("SELECT * FROM 会员信息");

}  // namespace

查询会员窗口::查询会员窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  ui.编辑框1->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), ui.编辑框1));
  ListSetColumns(ui.超级列表框1,
                 {QStringLiteral("ID"), QStringLiteral("会员卡号"), QStringLiteral("会员姓名"), QStringLiteral("会员积分"),
                  QStringLiteral("会员生日"), QStringLiteral("备注")},
                 {100, 200, 130, 200, 270, 220});

  删除项目 = new QMenu(QStringLiteral("删除项目"), this);
  删除项目->setObjectName(QStringLiteral("删除项目"));
  删除 = 删除项目->addAction(QStringLiteral("删除"));
  connect(删除, &QAction::triggered, this, [this] { deleteMember(); });

  connect(ui.按钮1, &QPushButton::clicked, this, [this] { queryMembers(); });
  connect(ui.超级列表框1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { showListMenu(at); });
}

void 查询会员窗口::showListMenu(const QPoint& at) {
  if (ListRowCount(ui.超级列表框1) < 1) return;
  // popup, not exec: the menu must not hold the program in a loop of its own.
  删除项目->popup(ui.超级列表框1->viewport()->mapToGlobal(at));
}

void 查询会员窗口::queryMembers() {
  const QString card = ui.编辑框1->text();
  if (card.isEmpty()) {
    // A failed query lists nothing, with no message.
    RecordSet rs = ctx.db.query(AllMembers);
    fillMemberList(rs);
    return;
  }
  RecordSet rs = ctx.db.query(
      QStringLiteral("SELECT ID,会员卡号,会员姓名,会员积分,会员生日,备注 FROM 会员信息 WHERE 会员卡号=?"),
      {SqlValue::text(card)});
  rs.moveFirst();
  if (rs.text(QStringLiteral("ID")).isEmpty()) {
    // The previous list, count and total stay on screen.
    showError(QStringLiteral("该会员卡没有注册"));
    return;
  }
  fillMemberList(rs);
}

void 查询会员窗口::fillMemberList(RecordSet& rs) {
  QTreeWidget* list = ui.超级列表框1;
  ListClear(list);
  const int id = rs.columnIndex(QStringLiteral("ID")), card = rs.columnIndex(QStringLiteral("会员卡号")),
            name = rs.columnIndex(QStringLiteral("会员姓名")), points = rs.columnIndex(QStringLiteral("会员积分")),
            birthday = rs.columnIndex(QStringLiteral("会员生日")), remark = rs.columnIndex(QStringLiteral("备注"));
  int count = 0;
  // Shown as text after every row and read back as a 4-byte float at the next, rounded to two
  // decimals each time; TextToFloatOfNumber keeps what the text keeps without making it.
  double total = 0;
  {
    ListAppender rows(list);
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
      ++count;
      const QStringView memberPoints = rs.textView(points);
      total = RoundNumber(static_cast<double>(TextToFloatOfNumber(total)) + static_cast<double>(TextToFloat(memberPoints)), 2);
      rows.add({rs.textView(id), rs.textView(card), rs.textView(name), memberPoints, rs.textView(birthday),
                rs.textView(remark)});
    }
  }
  ui.透明标签3->setText(NumberToText(count));
  // No rows leave it empty rather than "0".
  ui.透明标签5->setText(count == 0 ? QString() : NumberToText(total));
}

void 查询会员窗口::deleteMember() {
  if (!deleteSelectedRow(ui.超级列表框1, QStringLiteral("会员信息"), QStringLiteral("是否删除该数据库信息，删除后不可在恢复")))
    return;
  // All members, whatever the earlier query was.
  RecordSet rs = ctx.db.query(AllMembers);
  fillMemberList(rs);
}
