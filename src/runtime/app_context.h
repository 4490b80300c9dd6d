#pragma once
// State the windows share, and the services they reach the outside world through. One object,
// made at start and handed to every window; each test makes its own.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "data/database.h"
#include "platform/settings.h"

class MessageBoxService;
class WindowService;
class Clock;
class Printer;
class HttpClient;
class ShellOpener;
class ProcessList;
class HotkeyLayer;
class FormWindow;
class BackgroundTask;
class QWidget;
class QLineEdit;
class 主窗口;

// The staff member who logged in; fixed by the login, never changed afterwards.
struct LoggedInStaff {
  QString id;  // 登录数据.ID as text: the permission gates read by it
  QString account;
  QString name;
  int isAdmin = 0;
};

// Ids of the latest registration of each function key, 0 when it was refused.
struct HotkeyIds {
  int f1 = 0, f2 = 0, f3 = 0, f4 = 0, f5 = 0, f8 = 0, f9 = 0;
  // The open windows that have given a main key (a Qt::Key) up; it is taken back after the last.
  QList<QPair<int, QPointer<QObject>>> releasedBy;
};

// Which window opened the goods search popup, and so which code box gets the chosen code.
enum class GoodsSearchCaller {
  None = 0,
  GoodsWindow = 1,
  ChooseGoodsWindow = 2,
  RedemptionWindow = 3,
  TransferOutWindow = 4,
  SalesQuery = 5,
};

class AppContext;
using WindowFactory = std::function<FormWindow*(AppContext&, QWidget* parent)>;

class AppContext {
 public:
  // The real services, as the program runs.
  explicit AppContext(AppSettings settings);
  ~AppContext();
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  AppSettings settings;
  // The main window's connection: every window's statements run on it after login.
  Database db;

  LoggedInStaff loggedIn;
  QString currentOperatorAccount;
  HotkeyIds hotkeys;
  QString pendingDiscountRate;
  GoodsSearchCaller goodsSearchCaller = GoodsSearchCaller::None;
  // The code box of each window that opened the search popup; a closed window's box is gone.
  std::map<GoodsSearchCaller, QPointer<QLineEdit>> goodsSearchBoxes;
  QPointer<FormWindow> goodsSearchPopup;
  // The goods the goods window last looked up (0: a new goods is being added).
  int editingGoodsId = 0;
  // 1 when the last stock query found the purchase-price permission.
  int stockShowPurchasePrice = 0;
  // ID of the goods the transfer-out window last looked up, empty when it found none.
  QString transferGoodsId;
  // 1 when the last sales query found the purchase-price and the profit permission.
  int salesQueryShowsCost = 0;
  int salesQueryShowsProfit = 0;
  QString selectedStaffId;
  QString lastReceiptText;
  QString salePoints;
  QPointer<主窗口> mainWindow;
  // The same window as a plain widget, for the layers below the windows (a parent for dialogs).
  QPointer<QWidget> mainWidget;

  // The backup of the data file taken beside the login; stopped when the program ends.
  std::unique_ptr<BackgroundTask> startupBackup;

  // Windows by their names, for opening from menus, keys and other windows.
  std::map<QString, WindowFactory> windowFactories;

  // Ends the program with this exit code, also before the event loop has started.
  void endProgram(int code = 0);
  bool programEnded() const { return programEnded_; }
  int exitCode() const { return exitCode_; }

  MessageBoxService& messages() { return *messages_; }
  WindowService& windows() { return *windows_; }
  Clock& clock() { return *clock_; }
  Printer& printer() { return *printer_; }
  HttpClient& http() { return *http_; }
  ShellOpener& shell() { return *shell_; }
  ProcessList& processes() { return *processes_; }
  HotkeyLayer& hotkeyLayer() { return *hotkeyLayer_; }

  // Tests swap in their fakes.
  void setMessages(std::unique_ptr<MessageBoxService> s);
  void setWindows(std::unique_ptr<WindowService> s);
  void setClock(std::unique_ptr<Clock> s);
  void setPrinter(std::unique_ptr<Printer> s);
  void setHttp(std::unique_ptr<HttpClient> s);
  void setShell(std::unique_ptr<ShellOpener> s);
  void setProcesses(std::unique_ptr<ProcessList> s);

 private:
  std::unique_ptr<MessageBoxService> messages_;
  std::unique_ptr<WindowService> windows_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Printer> printer_;
  std::unique_ptr<HttpClient> http_;
  std::unique_ptr<ShellOpener> shell_;
  std::unique_ptr<ProcessList> processes_;
  std::unique_ptr<HotkeyLayer> hotkeyLayer_;
  bool programEnded_ = false;
  int exitCode_ = 0;
};
