#include "runtime/form_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "runtime/app_context.h"
#include "runtime/date_range.h"
#include "runtime/list_helpers.h"

FormWindow::FormWindow(AppContext& c, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      ctx(c) {
  setAttribute(Qt::WA_DeleteOnClose);
  setProperty("form", true);  // the skin's window background
}

void FormWindow::runCreated() {
  // Fixed layouts: the size the window's template gave it. Placed before the created handler
  // runs, so that a box it shows stands where the window will.
  setFixedSize(size());
  centreOnScreen();
  // Otherwise the title bar would show the executable's name.
  if (windowTitle().isEmpty()) setWindowTitle(ProgramName);
  onCreated();
}

void FormWindow::centreOnScreen() {
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  move(area.center() - QPoint(width() / 2, height() / 2));
}

QWidget* FormWindow::messageParent() {
  // A window not yet shown has no place on screen, and a box over it would stand in a corner.
  if (!isVisible() && ctx.mainWidget && ctx.mainWidget->isVisible()) return ctx.mainWidget;
  return this;
}

void FormWindow::showError(const QString& text) {
  ctx.messages().show(messageParent(), text, MessageIcon::Error, MessageButtons::Ok, DefaultMessageTitle);
}

void FormWindow::showInfo(const QString& text) {
  ctx.messages().show(messageParent(), text, MessageIcon::None, MessageButtons::Ok, DefaultMessageTitle);
}

bool FormWindow::askYesNo(const QString& text, const QString& title) {
  return ctx.messages().show(messageParent(), text, MessageIcon::Question, MessageButtons::YesNo, title) ==
         AnswerYes;
}

bool FormWindow::deleteSelectedRow(QTreeWidget* list, const QString& table, const QString& question) {
  if (!askYesNo(question, QStringLiteral("提示"))) return false;
  // No selected row gives no ID, and the statement fails without deleting anything.
  const QString id = ListGetCell(list, ListSelectedRow(list), 0);
  if (!ctx.db.execute(QStringLiteral("DELETE FROM \"%1\" WHERE ID=?").arg(table), {SqlValue::number(id)})) {
    showError(QStringLiteral("数据删除失败"));
    return false;
  }
  showInfo(QStringLiteral("数据删除成功"));
  return true;
}

std::optional<RecordSet> FormWindow::queryDateRange(const QDateTime& start, const QDateTime& end,
                                                    const QString& select, const QString& column,
                                                    const QString& text) {
  if (!DateRangeAllowed(start, end)) {
    showError(DateRangeTooLongMessage);
    return std::nullopt;
  }
  QString sql = select + QStringLiteral(" WHERE 操作时间>? AND 操作时间<?");
  SqlValues values = DateRangeBounds(start, end);
  if (!text.isEmpty() && !column.isEmpty()) {
    // The typed text must match the whole stored value.
    sql += QStringLiteral(" AND \"%1\"=?").arg(column);
    values << SqlValue::text(text);
  }
  RecordSet rs = ctx.db.query(sql, values);
  if (!rs.ok()) {
    showError(DateRangeQueryFailedMessage);
    return std::nullopt;
  }
  return rs;
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
  // Reaches the window only when the focused control did not take Esc itself.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

FormWindow::HandlerScope::HandlerScope(FormWindow& window) : window_(&window) { ++window.handlersRunning_; }

FormWindow::HandlerScope::~HandlerScope() {
  if (!window_ || --window_->handlersRunning_ > 0 || !window_->closeWaiting_) return;
  window_->closeWaiting_ = false;
  // Closing deletes the window later, from the event loop this handler returns to.
  window_->close();
}

void FormWindow::closeEvent(QCloseEvent* event) {
  if (handlersRunning_ > 0) {
    // Closing now would delete the window inside the handler's message pump.
    closeWaiting_ = true;
    event->ignore();
    return;
  }
  if (!closing_) {
    closing_ = true;
    onClosed();
  }
  event->accept();
}
