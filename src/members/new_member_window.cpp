#include "members/new_member_window.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

#include "runtime/app_context.h"
#include "data/database.h"
#include "runtime/clock.h"

新建会员窗口::新建会员窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  // Card numbers are typed as numbers: digits and minus signs, anywhere in the text.
  ui.编辑框1->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), ui.编辑框1));
  // The birthday box starts at the moment the window was made; nothing resets it later.
  ui.日期框1->setDateTime(ctx.clock().now());
  connect(ui.按钮EX1, &QPushButton::clicked, this, [this] { registerMember(); });
  ui.日期框1->installEventFilter(this);
}

bool 新建会员窗口::eventFilter(QObject* watched, QEvent* event) {
  // Tab leaves the birthday for the next box, as it leaves every other box, so a remark typed
  // next lands in the remark box; the arrow keys step through year, month and day.
  if (watched == ui.日期框1 && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
      focusNextPrevChild(key->key() == Qt::Key_Tab);
      return true;
    }
  }
  return FormWindow::eventFilter(watched, event);
}

void 新建会员窗口::registerMember() {
  const QString card = ui.编辑框1->text();
  const QString name = ui.编辑框2->text();
  const QString remark = ui.编辑框3->text();
  // Only the date counts: the birthday is stored at midnight.
  const QDate birthday = ui.日期框1->date();

  if (card.isEmpty() || name.isEmpty()) {
    showError(QStringLiteral("请输入会员卡号，会员姓名"));
    ui.编辑框1->clear();
    ui.编辑框2->clear();
    return;
  }

  // Whole card texts are compared: 007 and 7 are two cards. A failed look-up reads as a free card.
  RecordSet rs = ctx.db.query(QStringLiteral("SELECT ID FROM 会员信息 WHERE 会员卡号=?"), {SqlValue::text(card)});
  rs.moveFirst();
  if (!rs.text(QStringLiteral("ID")).isEmpty()) {
    showError(QStringLiteral("该会员号码已注册,不能重复注册"));
    ui.编辑框1->clear();
    ui.编辑框2->clear();
    return;
  }

  // 会员积分 is left to its default 0.
  if (!ctx.db.execute(QStringLiteral("INSERT INTO 会员信息(会员卡号,会员姓名,会员生日,备注) VALUES (?,?,?,?)"),
                      {SqlValue::text(card), SqlValue::text(name), SqlValue::date(birthday), SqlValue::text(remark)})) {
    showError(QStringLiteral("添加失败，请稍后再试"));
    return;
  }
  showInfo(QStringLiteral("成功添加会员"));
  ui.编辑框1->clear();
  ui.编辑框2->clear();
}
