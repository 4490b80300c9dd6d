/*
 * Runs the till screen: the constructor wires the cart list, operator box, clock and menus and
 * publishes the window in ctx, and creation opens the shared connection, shows the next receipt
 * number, registers the function keys and starts the web requests. Key presses come back through
 * dispatchHotkey, which opens feature windows by name. Closing stops the clock and the requests,
 * closes the connection and ends the program.
 */
#include "app/main_window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>
#include <QUrlQuery>

#include "runtime/app_context.h"
#include "app/hotkeys.h"
#include "data/data_file.h"
#include "platform/encoding.h"
#include "platform/http.h"
#include "platform/printer.h"
#include "pos/cart.h"
#include "pos/sale_recording.h"
#include "runtime/clock.h"
#include "runtime/conversions.h"
#include "runtime/list_helpers.h"
#include "runtime/window_service.h"

namespace {

const char* const NoticePath = "/api/ruanku/rovuveruvererevara/1.txt";
const char* const CounterPath = "/go1";

QString serverUrl(QString server, const char* path) {
  while (server.endsWith(QLatin1Char('/'))) server.chop(1);
  return server + QLatin1String(path);
}

}  // namespace

主窗口::主窗口(AppContext& c, QWidget* parent) : FormWindow(c, parent) {
  ui.setupUi(this);
  // Set before anything can press a hotkey or report a backup: the hotkey sink reaches this window
  // through mainWindow and the backup report through mainWidget.
  ctx.mainWindow = this;
  ctx.mainWidget = this;
  ListSetColumns(ui.超级列表框1, {QStringLiteral("商品编码"), QStringLiteral("商品名称"), QStringLiteral("单价"),
                                   QStringLiteral("折扣金额"), QStringLiteral("销售数量"), QStringLiteral("库存数量"),
                                   QStringLiteral("金额")},
                 {150, 200, 100, 150, 100, 100, 100});
  ui.编辑框1->installEventFilter(this);
  connect(ui.编辑框1, &QLineEdit::returnPressed, this, [this] { switchOperator(); });
  时钟1.setInterval(1000);
  connect(&时钟1, &QTimer::timeout, this, [this] { tickClock(); });
  connectMenus();
  connectCartMenu(ctx, *this);
}

void 主窗口::onMainWindowCreated() {
  // The connection must open before the receipt number is read from it; on failure the program is
  // marked ended, which the login checks right after opening this window.
  if (!ctx.db.open(DataFilePath(ctx.settings), ctx.settings.databasePassword)) {
    showError(QStringLiteral("数据库丢失，请用户找到备份的数据库"));
    ctx.endProgram(0);
    close();
    return;
  }
  showNextReceiptNumber();
  registerMainHotkeys(ctx);
  startWebRequests();
  tickClock();
  时钟1.start();
}

void 主窗口::showNextReceiptNumber() { ui.编辑框EX5->setText(NextReceiptNumber(ctx.db)); }

// The page-view counter and then the notice, one after the other on a thread of their own: the
// till is usable at once, and the notice line fills when its answer comes.
void 主窗口::startWebRequests() {
  QString counter;
  if (!ctx.settings.counterServer.isEmpty()) {
    QUrl url(serverUrl(ctx.settings.counterServer, CounterPath));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), ctx.settings.counterAccount);
    query.addQueryItem(QStringLiteral("pvFlag"), QStringLiteral("1"));
    url.setQuery(query);
    // Built from the query items id and pvFlag=1 and fully encoded, so the account reaches the
    // server escaped.
    counter = url.toString(QUrl::FullyEncoded);
  }
  const QString notice =
      ctx.settings.noticeServer.isEmpty() ? QString() : serverUrl(ctx.settings.noticeServer, NoticePath);
  // With neither server set no task is made and webRequests_ stays null, which onMainWindowClosed
  // checks.
  if (counter.isEmpty() && notice.isEmpty()) return;
  HttpClient& http = ctx.http();
  webRequests_ = std::make_unique<BackgroundTask>(
      this, [this, &http, counter, notice](const std::atomic_bool& stop) -> BackgroundTask::Finish {
        // pingPageViewCounter: the reply is dropped.
        if (!counter.isEmpty()) http.get(counter, &stop);
        // A stop that came during the counter request skips the notice, and the empty Finish shows
        // nothing.
        if (notice.isEmpty() || stop) return {};
        const QByteArray reply = http.get(notice, &stop);
        // The reply is captured by value in the callable the task hands back for showNotice.
        return [this, reply] { showNotice(reply); };
      });
}

void 主窗口::showNotice(const QByteArray& reply) {
  // A reply that is not valid UTF-8 shows nothing.
  const auto gb = ConvertEncoding(reply, "UTF-8", "GB18030");
  ui.编辑框2->setText(gb ? GbkToText(BytesToText(*gb)) : QString());
  // Cursor at the start so a notice longer than the box shows its beginning.
  ui.编辑框2->setCursorPosition(0);
}

void 主窗口::tickClock() { ui.编辑框EX4->setText(DateToText(ctx.clock().now())); }

void 主窗口::showLoggedInStaff(const QString& name, const QString& account) {
  ui.标签EX16->setText(name);
  ui.编辑框1->setText(account);
}

void 主窗口::clearOperatorBox() { ui.编辑框1->setText(QString()); }

void 主窗口::restoreOperatorBox() {
  // Pairs with clearOperatorBox: a click empties the box for a new account, and leaving it still
  // empty puts the current operator's account back.
  if (ui.编辑框1->text().isEmpty()) ui.编辑框1->setText(ctx.currentOperatorAccount);
}

void 主窗口::switchOperator() {
  RecordSet rs = ctx.db.query(QStringLiteral("SELECT 账号,员工姓名 FROM 登录数据 WHERE 账号=?"),
                              {SqlValue::text(ui.编辑框1->text())});
  // Only the staff name decides; an account with no matching row leaves it empty and gets the
  // error.
  const QString name = rs.text(QStringLiteral("员工姓名"));
  const QString account = rs.text(QStringLiteral("账号"));
  // Moving focus off the box also sends it FocusOut, which refills the box only if it is empty.
  ui.分组框EX2->setFocus();
  if (!name.isEmpty()) {
    ctx.currentOperatorAccount = account;
    ui.编辑框1->setText(account);
    ui.标签EX16->setText(name);
    return;
  }
  showError(QStringLiteral("请输入正确的工号"));
  ui.编辑框1->setText(ctx.currentOperatorAccount);
}

bool 主窗口::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui.编辑框1) {
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
      clearOperatorBox();
    else if (event->type() == QEvent::FocusOut)
      restoreOperatorBox();
  }
  // Each event still goes on to FormWindow's filter; nothing here consumes it.
  return FormWindow::eventFilter(watched, event);
}

void 主窗口::dispatchHotkey(int id) {
  // Each test stands alone, in this order, as the keys were first handled.
  if (id == ctx.hotkeys.f9) printLastReceiptAgain();
  if (id == ctx.hotkeys.f5) ctx.windows().open(QStringLiteral("会员兑换窗口"), true);
  if (id == ctx.hotkeys.f3) ctx.windows().open(QStringLiteral("选购商品窗口"), true);
  if (id == ctx.hotkeys.f8) ctx.windows().open(QStringLiteral("会员信息窗口"), true);
  if (id == ctx.hotkeys.f4) ctx.windows().open(QStringLiteral("购物车付款窗口"), true);
  if (id == ctx.hotkeys.f1) emptyCart();
}

void 主窗口::printLastReceiptAgain() {
  const auto printer = ctx.printer().choosePrinter(this);
  if (!printer) return;
  // The stored text of the last receipt is sent as GBK bytes, unformatted.
  ctx.printer().printRaw(TextToGbk(ctx.lastReceiptText), *printer);
}

void 主窗口::emptyCart() {
  if (ListRowCount(ui.超级列表框1) < 1) return;
  if (askYesNo(QStringLiteral("是否清空购物车内容？"))) ListClear(ui.超级列表框1);
}

void 主窗口::onMainWindowClosed() {
  时钟1.stop();
  // A request still waiting on its server gives up at once rather than hold the end.
  if (webRequests_) webRequests_->stop();
  // The shared connection that every window uses after login closes here, then the program is
  // marked ended with code 0.
  ctx.db.close();
  ctx.endProgram(0);
}
