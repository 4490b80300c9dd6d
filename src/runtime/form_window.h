#pragma once
// What every window of the program has: fixed size, centred on the screen, Esc closes it as
// its close button would, a created handler that runs as it opens and a closed handler that
// runs once as it goes, message boxes through the program's service.

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "data/database.h"

#include "runtime/message_box.h"

class AppContext;
class QTreeWidget;

// The title of every window whose template gives none.
inline const QString ProgramName = QStringLiteral("岚禾舟进销存软件");

class FormWindow : public QWidget {
 public:
  FormWindow(AppContext& ctx, QWidget* parent);

  // Runs the created handler; the window service calls it once, before showing the window.
  void runCreated();
  // True once the window has begun closing (also from within its created handler).
  bool isClosing() const { return closing_; }
  // Places the window in the middle of its screen.
  void centreOnScreen();

  // Held by a handler that lets window events run before it returns (a message pump inside it).
  // A close arriving meanwhile (Esc, a button that closes, the frame's close button) takes
  // effect once the last such handler of the window has returned, so the window is never
  // deleted while its own handler, or Qt's code around it, is still on the stack.
  class HandlerScope {
   public:
    explicit HandlerScope(FormWindow& window);
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

   private:
    QPointer<FormWindow> window_;
  };

 protected:
  virtual void onCreated() {}
  virtual void onClosed() {}

  // The window a message box stands over: this one once it is on screen, the main window while
  // this one's created handler runs.
  QWidget* messageParent();

  // A refusal or failure: error icon, OK.
  void showError(const QString& text);
  // A success: plain OK box.
  void showInfo(const QString& text);
  // A Yes/No question; true for Yes.
  bool askYesNo(const QString& text, const QString& title = DefaultMessageTitle);
  // Deletes the row of `table` whose ID stands in column 0 of the list's first selected row,
  // after `question` (titled "提示"), and says "数据删除成功" or "数据删除失败". True after a
  // delete, when the caller reloads its list. `table` is one of the program's own table names.
  bool deleteSelectedRow(QTreeWidget* list, const QString& table, const QString& question);

  // A date-range query with the rules every query window shares: refused when the range is too
  // long, the failure message when it fails. `select` ends where its WHERE would begin; a
  // non-empty `text` must equal `column` (one of the program's own column names). Nothing when
  // refused or failed; the caller lists the rows and says when there are none.
  std::optional<RecordSet> queryDateRange(const QDateTime& start, const QDateTime& end, const QString& select,
                                          const QString& column, const QString& text);

  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  AppContext& ctx;

 private:
  bool closing_ = false;
  int handlersRunning_ = 0;
  bool closeWaiting_ = false;
};
