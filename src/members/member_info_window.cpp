#include "members/member_info_window.h"

#include <QKeyEvent>

#include "runtime/app_context.h"
#include "app/hotkeys.h"
#include "app/main_window.h"
#include "data/database.h"

会员信息窗口::会员信息窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  ui.编辑框1->installEventFilter(this);
  // Any change of the card, typed or scanned, needs a new lookup before it can be confirmed.
  connect(ui.编辑框1, &QLineEdit::textChanged, this, [this] { clearMemberInfo(); });
  connect(ui.按钮EX1, &QPushButton::clicked, this, [this] { confirmMember(); });
}

void 会员信息窗口::onMemberWindowCreated() {
  // From now on the sale has no member until one is confirmed here.
  if (主窗口* main = ctx.mainWindow) {
    main->ui.标签EX10->clear();
    main->ui.标签EX12->clear();
    main->ui.标签EX14->clear();
  }
  releaseMainHotkey(ctx, MainHotkey::F8, this);
}

void 会员信息窗口::onMemberWindowClosed() { takeBackMainHotkey(ctx, MainHotkey::F8, this); }

bool 会员信息窗口::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui.编辑框1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // A card reader types the number and then Enter.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      lookupMember();
      return true;
    }
  }
  return FormWindow::eventFilter(watched, event);
}

void 会员信息窗口::lookupMember() {
  RecordSet rs = ctx.db.query(QStringLiteral("SELECT ID,会员卡号,会员姓名,会员积分 FROM 会员信息 WHERE 会员卡号=?"),
                              {SqlValue::text(ui.编辑框1->text())});
  // With several rows the last one's values remain; none (or a failed query) writes nothing.
  for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
    ui.标签EX2->setText(rs.text(QStringLiteral("会员姓名")));
    ui.标签EX4->setText(rs.text(QStringLiteral("会员积分")));
  }
}

void 会员信息窗口::clearMemberInfo() {
  ui.标签EX2->clear();
  ui.标签EX4->clear();
}

void 会员信息窗口::confirmMember() {
  if (ui.标签EX2->text().isEmpty() || ui.标签EX4->text().isEmpty()) {
    showError(QStringLiteral("请填写正确的会员卡号，按回车键获取会员信息"));
    return;
  }
  if (主窗口* main = ctx.mainWindow) {
    main->ui.标签EX12->setText(ui.编辑框1->text());
    main->ui.标签EX10->setText(ui.标签EX2->text());
    main->ui.标签EX14->setText(ui.标签EX4->text());
  }
  close();
}
