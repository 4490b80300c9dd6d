// The windows' own code paths on a large data file, each beside the raw statement that reads the
// same rows, timed in the same run on a copy of the same file:
//
//   bench_windows_bench DATA_FILE [--repeat N] [--only TEXT]   timings, program / raw and ratio
//   bench_windows_bench DATA_FILE --memory                     RSS with all goods in the stock query
//   bench_windows_bench DATA_FILE --dump OUT                   what the windows show and a sale stores
//
// DATA_FILE is made by make_shop_data; it is copied first and never written. The raw side is a
// plain SQLCipher connection with the engine's own settings (only the key, and the page size a
// file needs), stepping through every row and reading every column as text, as the window's
// statement would; a second raw figure has the program's page cache. "program" is the window's
// handler (query and list filled); "paint" the event loop's turn after it, shown apart.
// Timings are medians of N runs (default 5), raw and program taking turns.
// Two dumps made by different builds on the same file must be equal.
#include <sqlite3.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QDateTimeEdit>
#include <QLabel>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

#include "app/main_window.h"
#include "app/window_registry.h"
#include "data/database.h"
#include "members/member_query_window.h"
#include "members/recharge_query_window.h"
#include "members/redemption_query_window.h"
#include "platform/printer.h"
#include "platform/settings.h"
#include "pos/choose_goods_window.h"
#include "pos/returns_window.h"
#include "pos/sale_recording.h"
#include "pos/sales_query_window.h"
#include "runtime/app_context.h"
#include "runtime/clock.h"
#include "runtime/list_helpers.h"
#include "runtime/message_box.h"
#include "runtime/skin.h"
#include "runtime/window_service.h"
#include "stock/goods_search_window.h"
#include "stock/stock_query_window.h"
#include "stock/transfer_query_window.h"

namespace {

// ---- services that never wait for anybody -------------------------------------------------

class QuietMessages : public MessageBoxService {
 public:
  // Records every text in `shown` and answers at once: a YesNo prompt gets AnswerYes, so any
  // confirmation a window asks for goes ahead; every other button set gets AnswerOk.
  int show(QWidget*, const QString& text, MessageIcon, MessageButtons buttons, const QString&) override {
    shown << text;
    return buttons == MessageButtons::YesNo ? AnswerYes : AnswerOk;
  }
  // Kept in the order shown and never cleared, so it holds every message of the whole run;
  // runTimings prints it after the table and runDump writes it into its last section.
  QStringList shown;
};

class NoWindows : public WindowService {
 public:
  // Ignores both arguments, so a handler that asks for another window goes on without one opening.
  void open(const QString&, bool) override {}
};

class NoPrinter : public Printer {
 public:
  // Reports success without sending anything, and choosePrinter offers no printer, so any print
  // request made inside a timed handler returns at once.
  bool printRaw(const QByteArray&, const QString&) override { return true; }
  std::optional<QString> choosePrinter(QWidget*) override { return std::nullopt; }
};

// Dumps from two builds compare equal only when both sales carry the same time.
class FixedClock : public Clock {
 public:
  // Installed only when Shop::open is given fixedClock, which main passes only for --dump; the
  // timings run with the context's own clock.
  QDateTime now() const override { return QDateTime(QDate(2026, 12, 1), QTime(10, 30, 0)); }
};

// ---- the raw side -------------------------------------------------------------------------

class RawConnection {
 public:
  // Opens with the key only; a file of another page size than the engine's default is tried
  // with the larger sizes. `cacheKb`, when given, sets the page cache as the program does.
  bool open(const QString& path, const QString& key, int cacheKb = 0) {
    for (int pageSize : {0, 4096, 8192, 16384, 32768, 65536}) {
      // A failed try leaves db_ open, so each try starts by releasing the previous handle.
      close();
      // SQLITE_OPEN_READWRITE without SQLITE_OPEN_CREATE makes a missing file fail instead of
      // creating an empty database; on failure SQLite may still have set db_, which the next try's
      // close releases.
      if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        continue;
      const QByteArray k = key.toUtf8();
      // The key has to be given before the first read, and cipher_page_size after the key and
      // before that read; the explicit byte length keeps a key with non-ASCII characters whole.
      sqlite3_key(db_, k.constData(), static_cast<int>(k.size()));
      if (pageSize) exec(QStringLiteral("PRAGMA cipher_page_size=%1").arg(pageSize));
      // A wrong page size reads as no database; that try is expected to fail.
      if (sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK) {
        // The program writes with full syncs; so does the raw side.
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
        if (cacheKb) exec(QStringLiteral("PRAGMA cache_size=-%1").arg(cacheKb));
        // The default try is reported as 1024; this is the "page size" runTimings prints for the
        // data file.
        pageSize_ = pageSize ? pageSize : 1024;
        return true;
      }
    }
    close();
    return false;
  }
  ~RawConnection() { close(); }
  void close() {
    // sqlite3_close_v2 defers the real close while statements are unfinalized; read and exec
    // finalize theirs before returning, so the handle closes here.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  // 0 until an open succeeds.
  int pageSize() const { return pageSize_; }

  // Steps through every row, reading each column as text; the number of rows, -1 on error.
  int read(const QString& sql, const QStringList& values = {}) {
    // prepare has already printed the statement and the error.
    sqlite3_stmt* stmt = prepare(sql, values);
    if (!stmt) return -1;
    int rows = 0;
    // Taken once: every row of one statement has the same number of columns.
    const int columns = sqlite3_column_count(stmt);
    std::size_t bytes = 0;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      ++rows;
      for (int c = 0; c < columns; ++c) {
        // Asking for text converts each value as the window's statement would; column_bytes is
        // read after column_text so it gives the length of that text, and a NULL column adds 0.
        const unsigned char* text = sqlite3_column_text(stmt, c);
        bytes += text ? static_cast<std::size_t>(sqlite3_column_bytes(stmt, c)) : 0;
      }
    }
    sqlite3_finalize(stmt);
    // Collects the byte counts across every read; nothing else reads it.
    sink_ += bytes;
    // rc is the step result that ended the loop; an error partway through returns -1 even though
    // some rows were counted.
    return rc == SQLITE_DONE ? rows : -1;
  }

  bool exec(const QString& sql, const QStringList& values = {}) {
    sqlite3_stmt* stmt = prepare(sql, values);
    if (!stmt) return false;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
  }

 private:
  // Binds values in order as text to parameters 1, 2, …; SQLITE_TRANSIENT makes SQLite copy each
  // value, since `v` is destroyed at the end of every iteration.
  sqlite3_stmt* prepare(const QString& sql, const QStringList& values) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    // On failure stmt stays null and the caller returns -1 or false.
    if (sqlite3_prepare_v2(db_, text.constData(), static_cast<int>(text.size()), &stmt, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "raw: %s: %s\n", text.constData(), sqlite3_errmsg(db_));
      return nullptr;
    }
    for (int i = 0; i < values.size(); ++i) {
      const QByteArray v = values[i].toUtf8();
      sqlite3_bind_text(stmt, i + 1, v.constData(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
    return stmt;
  }

  sqlite3* db_ = nullptr;
  int pageSize_ = 0;
  std::size_t sink_ = 0;
};

// Lets the window show what changed, as the event loop would after the handler.
// The time spent so is counted apart from the window's own code.
double paintedMs = 0;

// One processEvents turn runs what the handler left queued, such as repaints; its time is added to
// paintedMs, which runTimings clears before each program run and subtracts from it.
void settle() {
  // For profiling the windows' code alone.
  static const bool skip = !qEnvironmentVariableIsEmpty("BENCH_NO_PAINT");
  if (skip) return;
  QElapsedTimer timer;
  timer.start();
  QApplication::processEvents();
  paintedMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// ---- measuring ----------------------------------------------------------------------------

long statusKb(const char* field) {
  // A status line reads like "VmRSS:   123456 kB"; the text after the colon is trimmed and its
  // first word parsed, giving 123456. -1 when the file cannot be opened or the field is absent.
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  // The colon makes only the whole field name match, not another field that begins with the same
  // letters.
  const QByteArray wanted = QByteArray(field) + ':';
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(wanted)) return line.mid(wanted.size()).trimmed().split(' ').first().toLong();
  return -1;
}

// Nanoseconds turned into fractional milliseconds: 2 500 000 ns gives 2.5.
double elapsedMs(const std::function<void()>& work) {
  QElapsedTimer timer;
  timer.start();
  work();
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Sorts its own copy; an odd count gives the middle value, an even count the mean of the two
// middle ones: 3,1,4,2 sorts to 1,2,3,4 and gives (2+3)/2 = 2.5. It needs at least one value,
// which runTimings always has because repeat is at least 1.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Each round runTimings calls raw on both raw connections, then prepare, then program; only
// program's time, minus paint, is the program figure.
struct Operation {
  QString name;
  std::function<void()> prepare;  // untimed, before each program run
  std::function<int()> program;   // rows the window shows
  std::function<int(RawConnection&)> raw;  // rows the raw statements read
  // Only printed beside the ratio; nothing compares the two.
  double goal = 0;                // highest program/raw ratio wanted, 0: none
};

// ---- the shop -----------------------------------------------------------------------------

QString defaultKey() {
  // XDG_CONFIG_HOME is pointed at an empty temporary directory before AppSettings::load, so the
  // key comes from an empty configuration location. The directory is removed when the function
  // returns, but the variable keeps its path for the rest of the process.
  QTemporaryDir noSettings;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(noSettings.path()));
  return AppSettings::load().databasePassword;
}

// Members are destroyed in reverse order, so both raw connections and the context close before
// `home`, which holds the data copy, is removed.
struct Shop {
  QTemporaryDir home;
  std::unique_ptr<AppContext> ctx;
  // Not owning: the object belongs to ctx once setMessages has it, and lives as long as ctx.
  QuietMessages* messages = nullptr;
  RawConnection raw;
  // The same reads with the program's page cache: what no list filling can go below.
  RawConnection rawCached;
  QString key;

  // Order matters: the copy must exist before the context, the quiet services must be set before
  // the windows are registered and the main window opens, and the raw connections come last,
  // because cacheKb asks the program's connection, which the main window opens on the copy.
  bool open(const QString& source, bool fixedClock) {
    key = defaultKey();
    AppSettings settings;
    settings.dataDirectory = home.filePath(QStringLiteral("data"));
    settings.backupDirectory = home.filePath(QStringLiteral("backup"));
    settings.databasePassword = key;
    // QFile::copy neither creates directories nor overwrites, so the fresh data directory is made
    // first and is always empty.
    QDir().mkpath(settings.dataDirectory);
    const QString file = QDir(settings.dataDirectory).filePath(QStringLiteral("lanhe.key"));
    if (!QFile::copy(source, file)) {
      std::fprintf(stderr, "cannot copy %s\n", QFile::encodeName(source).constData());
      return false;
    }
    ctx = std::make_unique<AppContext>(settings);
    // The pointer is taken before ownership moves into the context.
    auto m = std::make_unique<QuietMessages>();
    messages = m.get();
    ctx->setMessages(std::move(m));
    ctx->setWindows(std::make_unique<NoWindows>());
    ctx->setPrinter(std::make_unique<NoPrinter>());
    if (fixedClock) ctx->setClock(std::make_unique<FixedClock>());
    registerWindows(*ctx);
    ctx->loggedIn = {QStringLiteral("1"), QStringLiteral("admin"), QStringLiteral("系统管理员"), 1};
    ctx->currentOperatorAccount = ctx->loggedIn.account;
    // Both are checked: creation by name can succeed while ctx->mainWindow is still unset.
    if (!CreateFormWindow(*ctx, QStringLiteral("主窗口")) || !ctx->mainWindow) {
      std::fprintf(stderr, "the main window did not open the data file\n");
      return false;
    }
    ctx->mainWindow->showLoggedInStaff(ctx->loggedIn.name, ctx->loggedIn.account);
    // Both raw connections open the same copy the program uses; rawCached gets the program's cache
    // size, rawRaw the engine's own.
    if (!raw.open(file, key) || !rawCached.open(file, key, cacheKb())) {
      std::fprintf(stderr, "the raw connection did not open the data file\n");
      return false;
    }
    return true;
  }

  template <typename W>
  W* window(const char* name) {
    // A null or wrongly typed result ends the process with 1, so the operations never hold a null
    // window; show() lets the window be painted as it would be on screen.
    auto* w = dynamic_cast<W*>(CreateFormWindow(*ctx, QString::fromUtf8(name)));
    if (!w) {
      std::fprintf(stderr, "window %s did not open\n", name);
      std::exit(1);
    }
    w->show();
    return w;
  }

  // The first cell of the first row, for statements that give one value.
  QString scalar(const QString& sql) {
    RecordSet rs = ctx->db.query(sql);
    rs.moveFirst();
    return rs.cell(0, 0);
  }
  // The program's page cache in KiB.
  int cacheKb() { return -scalar(QStringLiteral("PRAGMA cache_size")).toInt(); }
};

// What the windows query, fixed from the file's own rows.
struct Inputs {
  // Each member is read once by read(); the operations' lambdas hold references to it, so the
  // Inputs object must outlive them, as main's does.
  QString typedCode;  // a 13-digit code, typed key by key
  QString lookupCode;
  QDate lastDay, firstOf99Days, oneDay;
  QString receipt, middleSale;
  QStringList saleCodes;
  QString memberCard, memberName, memberPoints;

  void read(Shop& shop) {
    // Rows picked at the same places of a file of any scale (the full size gives the IDs named).
    const auto at = [&shop](const char* table, qint64 id, qint64 ofFull) {
      // The picked place is scaled to the table: a 库存管理 whose max ID is 50000 gives
      // 50000×54321/100000 = 27160, with integer division; 64-bit arithmetic keeps the product in
      // range for the large 销售数据 positions.
      const qint64 last = shop.scalar(QStringLiteral("SELECT max(ID) FROM ") + QString::fromUtf8(table)).toLongLong();
      // At least 1, so a small or empty table still gives a valid ID text.
      return QString::number(std::max<qint64>(1, last * id / ofFull));
    };
    typedCode = shop.scalar(QStringLiteral("SELECT 商品编码 FROM 库存管理 WHERE ID=") + at("库存管理", 54321, 100000));
    lookupCode = shop.scalar(QStringLiteral("SELECT 商品编码 FROM 库存管理 WHERE ID=") + at("库存管理", 87654, 100000));
    // The first ten characters of the latest 操作时间 are taken as the date.
    lastDay = QDate::fromString(shop.scalar(QStringLiteral("SELECT max(操作时间) FROM 销售数据")).left(10),
                                QStringLiteral("yyyy-MM-dd"));
    // Going back 98 days makes firstOf99Days through lastDay inclusive 99 days.
    firstOf99Days = lastDay.addDays(-98);
    oneDay = lastDay.addDays(-2000);
    // The same position is used for the returned receipt in runDump, which looks only after this
    // ID.
    middleSale = at("销售数据", 1000000, 2001498);
    receipt = shop.scalar(QStringLiteral("SELECT 销售小票号 FROM 销售数据 WHERE ID=") + middleSale);
    // In "%%1" only the second % with its 1 is a place marker for arg, so the SQL reads ID%n=1:
    // with n = 9973 the IDs 1, 9974, 19947, … are taken, up to ten codes, fewer on a small file.
    RecordSet goods = shop.ctx->db.query(QStringLiteral("SELECT 商品编码 FROM 库存管理 WHERE 商品属性<>'积分' AND ID%%1=1 LIMIT 10")
                                             .arg(at("库存管理", 9973, 100000)));
    // Codes in the order the statement returns them; fillCart and rawSale both use this list.
    for (goods.moveFirst(); !goods.atEnd(); goods.moveNext()) saleCodes << goods.text(QStringLiteral("商品编码"));
    RecordSet member = shop.ctx->db.query(QStringLiteral("SELECT 会员卡号,会员姓名,会员积分 FROM 会员信息 WHERE ID=") +
                                          at("会员信息", 2500, 5000));
    member.moveFirst();
    memberCard = member.text(QStringLiteral("会员卡号"));
    memberName = member.text(QStringLiteral("会员姓名"));
    memberPoints = member.text(QStringLiteral("会员积分"));
  }
};

// The date's text followed by " 00:00:00", compared as text with 操作时间 in the raw statements; with
// strict bounds, first to the day after last covers whole days.
QString sqlDate(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"); }

// Both edits get 10:00 on their day.
void setDates(QDateTimeEdit* from, QDateTimeEdit* to, const QDate& first, const QDate& last) {
  from->setDateTime(QDateTime(first, QTime(10, 0)));
  to->setDateTime(QDateTime(last, QTime(10, 0)));
}

// Puts ten lines and a member on the main window, as the choose-goods and member windows would.
void fillCart(Shop& shop, const Inputs& in) {
  主窗口& main = *shop.ctx->mainWindow;
  // Cleared first, so every prepare starts from exactly these lines whatever the previous run
  // left.
  ListClear(main.ui.超级列表框1);
  for (int i = 0; i < in.saleCodes.size(); ++i) {
    // Quantities cycle 1, 2, 3; the fourth line carries "1" in its fourth cell and a total one
    // lower: price 12, quantity 1 gives 12×1−1 = 11.
    const QString price = shop.scalar(QStringLiteral("SELECT 销售价 FROM 库存管理 WHERE 商品编码='%1'").arg(in.saleCodes[i]));
    const QString quantity = QString::number(1 + i % 3);
    ListInsertRow(main.ui.超级列表框1, {in.saleCodes[i], QString(), price, i == 3 ? QStringLiteral("1") : QString(),
                                        quantity, QStringLiteral("99"),
                                        QString::number(price.toInt() * quantity.toInt() - (i == 3 ? 1 : 0))});
  }
  main.ui.标签EX12->setText(in.memberCard);
  main.ui.标签EX10->setText(in.memberName);
  main.ui.标签EX14->setText(in.memberPoints);
  shop.ctx->salePoints = QStringLiteral("110");
}

// The statements of one 10-line member sale, one by one as the sale was first written: each
// line's goods read by code, its row inserted, the counter, the settings read three times, the
// points, each line's stock lowered by code, the counter read back.
int rawSale(RawConnection& raw, const Inputs& in, int receipt) {
  // Fixed text, independent of the context's clock.
  const QString now = QStringLiteral("2026-12-01 10:30:00");
  for (int i = 0; i < in.saleCodes.size(); ++i) {
    raw.read(QStringLiteral("SELECT 商品编码,商品名称,进货价,销售价,库存数量,是否虚拟编码,商品属性,最新更新时间 FROM 库存管理 "
                            "WHERE 商品编码=?"),
             {in.saleCodes[i]});
    // Only the receipt, code, member card, member name and time are bound; every other value of
    // the row is the same for each line.
    raw.exec(QStringLiteral("INSERT INTO 销售数据(销售小票号,商品编码,商品名称,进货价,销售价,折扣金额,折扣文本,销售数量,利润,"
                            "会员卡号,会员姓名,销售员,支付方式,操作时间,操作方式,零售退货) VALUES "
                            "(?,?,'商品',10,12,0,'',1,2,?,?,'系统管理员','现金支付',?,'销售',0)"),
             {QString::number(receipt), in.saleCodes[i], in.memberCard, in.memberName, now});
  }
  // The counter row with ID 1 advances once per sale, not per line.
  raw.exec(QStringLiteral("UPDATE 销售小票号 SET 销售小票号=销售小票号+1 WHERE ID=1"));
  for (int i = 0; i < 3; ++i) raw.read(QStringLiteral("SELECT * FROM 综合设置"));
  raw.exec(QStringLiteral("UPDATE 会员信息 SET 会员积分=会员积分+0.5 WHERE 会员卡号=?"), {in.memberCard});
  for (const QString& code : in.saleCodes)
    raw.exec(QStringLiteral("UPDATE 库存管理 SET 库存数量=库存数量-1 WHERE 商品编码=?"), {code});
  raw.read(QStringLiteral("SELECT * FROM 销售小票号"));
  // The line count, so the rows column agrees with the program's count of cart lines.
  return static_cast<int>(in.saleCodes.size());
}

// Ends with "WHERE " so each caller appends its own condition.
const QString SalesColumns = QStringLiteral(
    "SELECT ID,销售小票号,商品编码,商品名称,进货价,销售价,折扣金额,折扣文本,销售数量,利润,会员卡号,会员姓名,销售员,支付方式,"
    "操作时间,操作方式 FROM 销售数据 WHERE ");
// The bound text goes between two % wildcards, so any code containing it matches; '\\' is one
// backslash in the SQL, and a % or _ typed by the user still acts as a wildcard.
const QString GoodsLike = QStringLiteral("SELECT * FROM 库存管理 WHERE 商品编码 LIKE '%' || ? || '%' ESCAPE '\\'");

// A window's query handler as timed: the handler, the paint after it, the rows it lists.
template <typename W>
std::function<int()> listing(W* window, void (W::*query)()) {
  // Window and member pointer are captured by value; the rows counted are those of the window's
  // 超级列表框1, the number compared with the raw side's rows.
  return [window, query] {
    (window->*query)();
    settle();
    return ListRowCount(window->ui.超级列表框1);
  };
}

// Each window is created here, once, before any timing, and reused for every round; operations
// print in the order they are pushed.
std::vector<Operation> operations(Shop& shop, const Inputs& in) {
  std::vector<Operation> ops;
  // The extra read the sales and returns raw sides make before their own statement.
  auto permission = [](RawConnection& raw) { raw.read(QStringLiteral("SELECT 进货价,利润查看 FROM 登录数据 WHERE ID=1")); };

  auto* popup = shop.window<模糊搜索窗口>("模糊搜索窗口");
  // Prepare clears the field so each round types into an empty edit; the program side only sets
  // the text, so the search runs from whatever the popup connected to the edit's change, and
  // settle lets it show.
  ops.push_back({QStringLiteral("goods search popup, first key typed (code contains \"6\")"),
                 [popup] { popup->ui.编辑框1->clear(); settle(); },
                 [popup] {
                   popup->ui.编辑框1->setText(QStringLiteral("6"));
                   settle();
                   return ListRowCount(popup->ui.超级列表框1);
                 },
                 [](RawConnection& raw) { return raw.read(GoodsLike, {QStringLiteral("6")}); }, 1.5});
  ops.push_back({QStringLiteral("goods search popup, a 13-digit code typed key by key (13 searches)"),
                 [popup] { popup->ui.编辑框1->clear(); settle(); },
                 [popup, &in] {
                   // Prefixes of length 1 through 13, one search per key; the raw side keeps the
                   // rows of the last, full code, matching the list left after the last key.
                   for (int i = 1; i <= in.typedCode.size(); ++i) {
                     popup->ui.编辑框1->setText(in.typedCode.left(i));
                     settle();
                   }
                   return ListRowCount(popup->ui.超级列表框1);
                 },
                 [&in](RawConnection& raw) {
                   int rows = 0;
                   for (int i = 1; i <= in.typedCode.size(); ++i) rows = raw.read(GoodsLike, {in.typedCode.left(i)});
                   return rows;
                 },
                 1.5});

  auto* stock = shop.window<查询库存窗口>("查询库存窗口");
  // Two statements per round; only the rows of the second are counted.
  ops.push_back({QStringLiteral("stock query, all goods with totals"), [] {},
                 listing(stock, &查询库存窗口::queryStock),
                 [](RawConnection& raw) {
                   raw.read(QStringLiteral("SELECT 进货价 FROM 登录数据 WHERE ID=1"));
                   return raw.read(QStringLiteral("SELECT * FROM 库存管理"));
                 },
                 1.5});

  auto* members = shop.window<查询会员窗口>("查询会员窗口");
  ops.push_back({QStringLiteral("member query, all members"), [] {},
                 listing(members, &查询会员窗口::queryMembers),
                 [](RawConnection& raw) { return raw.read(QStringLiteral("SELECT * FROM 会员信息")); }, 1.5});

  // Strict bounds from firstOf99Days at midnight to midnight after lastDay: the 99 days, both ends
  // included.
  const QStringList range99 = {sqlDate(in.firstOf99Days), sqlDate(in.lastDay.addDays(1))};
  auto* sales = shop.window<查询销售窗口>("查询销售窗口");
  ops.push_back({QStringLiteral("sales query, 99 days"),
                 [sales, &in] {
                   // The text edit is emptied so the program's run matches the raw statement,
                   // which has only the dates as condition.
                   setDates(sales->ui.日期框1, sales->ui.日期框2, in.firstOf99Days, in.lastDay);
                   sales->ui.编辑框1->clear();
                 },
                 listing(sales, &查询销售窗口::querySales),
                 [permission, range99](RawConnection& raw) {
                   permission(raw);
                   return raw.read(SalesColumns + QStringLiteral("操作时间>? AND 操作时间<?"), range99);
                 },
                 1.5});

  // The three windows of dated records alike: 99 days, no condition.
  auto datedRecords = [&](const QString& name, auto* window, void (std::remove_pointer_t<decltype(window)>::*query)(),
                          const QString& select) {
    // range99 and the statement are copied into the raw side; `in` is held by reference.
    ops.push_back({name,
                   [window, &in] { setDates(window->ui.日期框1, window->ui.日期框2, in.firstOf99Days, in.lastDay); },
                   listing(window, query),
                   [range99, select](RawConnection& raw) {
                     return raw.read(select + QStringLiteral(" WHERE 操作时间>? AND 操作时间<?"), range99);
                   },
                   1.5});
  };
  // Each window is created and shown as it is passed in.
  datedRecords(QStringLiteral("transfer query, 99 days"), shop.window<查询调拨出库窗口>("查询调拨出库窗口"),
               &查询调拨出库窗口::queryTransfersOut,
               QStringLiteral("SELECT ID,商品编码,商品名称,出库数量,出库原因,操作时间 FROM 调拨出库"));
  datedRecords(QStringLiteral("recharge query, 99 days"), shop.window<会员积分充值查询窗口>("会员积分充值查询窗口"),
               &会员积分充值查询窗口::queryRecharges,
               QStringLiteral("SELECT ID,会员卡号,会员姓名,充值数量,操作员,操作时间 FROM 会员积分充值"));
  datedRecords(QStringLiteral("redemption query, 99 days"), shop.window<兑换查询窗口>("兑换查询窗口"),
               &兑换查询窗口::queryRedemptions,
               QStringLiteral("SELECT ID,商品编码,商品名称,兑换积分,兑换数量,会员卡号,会员姓名,操作人,操作时间 FROM 会员兑换"));

  auto* choose = shop.window<选购商品窗口>("选购商品窗口");
  // The program side counts 1 when 编辑框2 is filled after the look-up and 0 otherwise; the raw side
  // reads the row by code, normally one row. No goal is set.
  ops.push_back({QStringLiteral("code look-up when a code is scanned"),
                 [choose, &in] { choose->ui.编辑框1->setText(in.lookupCode); },
                 [choose] {
                   choose->lookupSaleGoods();
                   return choose->ui.编辑框2->text().isEmpty() ? 0 : 1;
                 },
                 [&in](RawConnection& raw) {
                   return raw.read(QStringLiteral("SELECT 商品编码,商品名称,进货价,销售价,库存数量,是否虚拟编码,商品属性,最新更新时间 "
                                                  "FROM 库存管理 WHERE 商品编码=?"),
                                   {in.lookupCode});
                 }});

  // Prepare refills the cart before each program run. The raw lambda is mutable: its receipt
  // starts at 900000 and rises with each call, and both raw connections call it, so every round
  // writes two raw sales under new numbers into the same copy the program uses.
  ops.push_back({QStringLiteral("10-line sale with a member"), [&shop, &in] { fillCart(shop, in); },
                 [&shop, &in] {
                   const int lines = ListRowCount(shop.ctx->mainWindow->ui.超级列表框1);
                   SalePayment payment{QStringLiteral("100"), QStringLiteral("现金支付")};
                   // The line count only when recordSale succeeds; 0 otherwise, which shows as
                   // "0/10" in the rows column.
                   return recordSale(*shop.ctx, payment, shop.ctx->mainWindow) ? lines : 0;
                 },
                 [&in, receipt = 900000](RawConnection& raw) mutable { return rawSale(raw, in, receipt++); }, 0.1});

  const QStringList oneDay = {sqlDate(in.oneDay), sqlDate(in.oneDay.addDays(1))};
  ops.push_back({QStringLiteral("sales query, one day"),
                 [sales, &in] {
                   setDates(sales->ui.日期框1, sales->ui.日期框2, in.oneDay, in.oneDay);
                   // Index 0 with an empty text leaves only the dates as condition.
                   sales->ui.组合框1->setCurrentIndex(0);
                   sales->ui.编辑框1->clear();
                 },
                 listing(sales, &查询销售窗口::querySales),
                 [permission, oneDay](RawConnection& raw) {
                   permission(raw);
                   return raw.read(SalesColumns + QStringLiteral("操作时间>? AND 操作时间<?"), oneDay);
                 }});
  ops.push_back({QStringLiteral("sales query, a receipt by number"),
                 [sales, &in] {
                   sales->ui.组合框1->setCurrentIndex(0);
                   sales->ui.编辑框1->setText(in.receipt);
                 },
                 listing(sales, &查询销售窗口::querySales),
                 [permission, &in](RawConnection& raw) {
                   permission(raw);
                   return raw.read(SalesColumns + QStringLiteral("销售小票号=?"), {in.receipt});
                 }});
  auto* returns = shop.window<零售退换货窗口>("零售退换货窗口");
  ops.push_back({QStringLiteral("returns, a receipt queried"), [returns, &in] { returns->ui.编辑框1->setText(in.receipt); },
                 listing(returns, &零售退换货窗口::queryReturnReceipt),
                 [permission, &in](RawConnection& raw) {
                   permission(raw);
                   return raw.read(QStringLiteral("SELECT ID,销售小票号,商品编码,商品名称,进货价,销售价,折扣金额,销售数量,利润,会员卡号,"
                                                  "会员姓名,销售员,支付方式,操作时间,操作方式,零售退货 FROM 销售数据 WHERE 销售小票号=?"),
                                   {in.receipt});
                 }});
  return ops;
}

// Operations whose name does not contain `only`, compared case-sensitively, are skipped; an empty
// `only` runs them all.
int runTimings(Shop& shop, const Inputs& in, int repeat, const QString& only) {
  std::printf("data file: page size %d; program's connection: page size %s, cache %s KiB; raw: the engine's own cache\n",
              shop.raw.pageSize(), qPrintable(shop.scalar(QStringLiteral("PRAGMA page_size"))),
              qPrintable(QString::number(shop.cacheKb())));
  std::printf("%-68s %7s %10s %8s %10s %7s %5s %10s\n", "operation", "rows", "program ms", "paint ms", "raw ms",
              "ratio", "goal", "raw, cache");
  for (Operation& op : operations(shop, in)) {
    if (!only.isEmpty() && !op.name.contains(only)) continue;
    std::vector<double> program, paint, raw, rawCached;
    int programRows = 0, rawRows = 0;
    // One untimed round first: both sides start from the same warm file.
    for (int i = 0; i <= repeat; ++i) {
      // Raw figures are taken in round 0 too and dropped with it.
      const double r = elapsedMs([&] { rawRows = op.raw(shop.raw); });
      const double c = elapsedMs([&] { op.raw(shop.rawCached); });
      op.prepare();
      // Cleared just before the program, so settle calls inside prepare, such as the popup's, are
      // not counted as paint.
      paintedMs = 0;
      const double p = elapsedMs([&] { programRows = op.program(); });
      if (i == 0) continue;
      raw.push_back(r);
      rawCached.push_back(c);
      // Paint is subtracted: 40 ms measured with 12 ms inside settle gives 28 ms program and 12 ms
      // paint.
      program.push_back(p - paintedMs);
      paint.push_back(paintedMs);
    }
    const double pm = median(program), rm = median(raw);
    // Rows come from the last round; when the sides differ both are shown, program first, as in
    // "10/0".
    const QString rows = programRows == rawRows ? QString::number(programRows)
                                                : QStringLiteral("%1/%2").arg(programRows).arg(rawRows);
    // The ratio is program median over raw median; the goal column is blank when goal is 0.
    std::printf("%-68s %7s %10.1f %8.1f %10.1f %7.2f %5s %10.1f\n", qPrintable(op.name), qPrintable(rows), pm,
                median(paint), rm, pm / rm, op.goal > 0 ? qPrintable(QString::number(op.goal)) : "",
                median(rawCached));
    std::fflush(stdout);
  }
  if (!shop.messages->shown.isEmpty())
    std::printf("messages shown: %s\n", qPrintable(shop.messages->shown.join(QStringLiteral(" / "))));
  return 0;
}

// RSS "before" is read after the window is created and painted, so only the query's growth and
// what follows are measured; VmHWM is the peak since the process started.
int runMemory(Shop& shop) {
  auto* stock = shop.window<查询库存窗口>("查询库存窗口");
  settle();
  const long before = statusKb("VmRSS");
  stock->queryStock();
  settle();
  std::printf("stock query, %d goods listed: RSS %.1f MB before, %.1f MB after, peak %.1f MB\n",
              ListRowCount(stock->ui.超级列表框1), before / 1024.0, statusKb("VmRSS") / 1024.0,
              statusKb("VmHWM") / 1024.0);
  for (int i = 0; i < 3; ++i) {
    stock->queryStock();
    settle();
  }
  std::printf("the same query three times more: RSS %.1f MB, peak %.1f MB\n", statusKb("VmRSS") / 1024.0,
              statusKb("VmHWM") / 1024.0);
  // A long sales query fills the page cache with other pages; the goods list stays.
  Inputs in;
  // Inputs are read here because main skips them in memory mode.
  in.read(shop);
  auto* sales = shop.window<查询销售窗口>("查询销售窗口");
  setDates(sales->ui.日期框1, sales->ui.日期框2, in.firstOf99Days, in.lastDay);
  sales->querySales();
  settle();
  std::printf("a full scan of 销售数据 and a sales query of 99 days (%d rows) beside it: RSS %.1f MB, peak %.1f MB\n",
              ListRowCount(sales->ui.超级列表框1), statusKb("VmRSS") / 1024.0, statusKb("VmHWM") / 1024.0);
  // Closing the sales window before the last stock query shows what its list held.
  sales->close();
  settle();
  stock->queryStock();
  settle();
  std::printf("that window closed, the stock query again: RSS %.1f MB, peak %.1f MB\n", statusKb("VmRSS") / 1024.0,
              statusKb("VmHWM") / 1024.0);
  return 0;
}

// ---- the comparison dump ------------------------------------------------------------------

class Dump {
 public:
  // The process ends with 1 when the output file cannot be opened; an existing file is truncated.
  explicit Dump(const QString& path) : file_(path) {
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::exit(1);
    out_.setDevice(&file_);
  }
  void section(const QString& name) { out_ << "== " << name << '\n'; }
  void line(const QString& text) { out_ << text << '\n'; }
  // Every row with its cells, and how the rows align their cells.
  void list(const QTreeWidget* list) {
    // std::map keeps alignment patterns in key order, so two dumps of the same rows print the same
    // lines; a list of ten rows aligned "1,2" prints "alignment 1,2 x10".
    std::map<QString, int> alignments;
    for (int r = 0; r < ListRowCount(list); ++r) {
      QStringList cells, align;
      for (int c = 0; c < list->columnCount(); ++c) {
        cells << ListGetCell(list, r, c);
        align << QString::number(list->topLevelItem(r)->textAlignment(c));
      }
      out_ << cells.join(QLatin1Char('|')) << '\n';
      ++alignments[align.join(QLatin1Char(','))];
    }
    out_ << "rows " << ListRowCount(list) << '\n';
    for (const auto& [align, count] : alignments) out_ << "alignment " << align << " x" << count << '\n';
  }
  void labels(std::initializer_list<const QLabel*> labels) {
    QStringList texts;
    for (const QLabel* l : labels) texts << l->text();
    out_ << "totals " << texts.join(QLatin1Char('|')) << '\n';
  }
  // Every cell of every row, in the columns the RecordSet lists, so rows written by a sale can be
  // compared across builds.
  void rows(Database& db, const QString& sql) {
    RecordSet rs = db.query(sql);
    for (int r = 0; r < rs.rowCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < rs.columns().size(); ++c) cells << rs.cell(r, c);
      out_ << cells.join(QLatin1Char('|')) << '\n';
    }
  }

 private:
  QFile file_;
  QTextStream out_;
};

int runDump(Shop& shop, const Inputs& in, const QString& path) {
  Dump dump(path);
  auto* popup = shop.window<模糊搜索窗口>("模糊搜索窗口");
  // The list is read straight after setText, with no settle between.
  for (const QString& typed : {QStringLiteral("6"), in.typedCode.left(5), QStringLiteral("%")}) {
    popup->ui.编辑框1->setText(typed);
    dump.section(QStringLiteral("popup code ") + typed);
    dump.list(popup->ui.超级列表框1);
  }
  // The code field still holds "%" from the loop when the name is typed.
  popup->ui.编辑框2->setText(QStringLiteral("牛奶"));
  dump.section(QStringLiteral("popup name 牛奶"));
  dump.list(popup->ui.超级列表框1);

  auto* stock = shop.window<查询库存窗口>("查询库存窗口");
  struct StockCase {
    const char* text;
    int column, way, isVirtual, attribute;
  };
  // Each case sets the text and four combo indexes; the section name carries all five values so
  // sections of two dumps line up.
  for (const StockCase& c : {StockCase{"", 0, 0, 0, 0}, StockCase{"", 0, 0, 1, 3}, StockCase{"", 0, 0, 2, 2},
                             StockCase{"牛奶", 1, 1, 0, 0}, StockCase{"12", 2, 0, 0, 0}, StockCase{"abc", 2, 0, 0, 0}}) {
    stock->ui.编辑框1->setText(QString::fromUtf8(c.text));
    stock->ui.组合框1->setCurrentIndex(c.column);
    stock->ui.组合框2->setCurrentIndex(c.way);
    stock->ui.组合框3->setCurrentIndex(c.isVirtual);
    stock->ui.组合框4->setCurrentIndex(c.attribute);
    stock->queryStock();
    dump.section(QStringLiteral("stock %1 %2 %3 %4 %5").arg(QString::fromUtf8(c.text)).arg(c.column).arg(c.way).arg(c.isVirtual).arg(c.attribute));
    dump.list(stock->ui.超级列表框1);
    dump.labels({stock->ui.透明标签7, stock->ui.透明标签8, stock->ui.透明标签11});
  }

  auto* members = shop.window<查询会员窗口>("查询会员窗口");
  members->queryMembers();
  dump.section(QStringLiteral("members"));
  dump.list(members->ui.超级列表框1);
  dump.labels({members->ui.透明标签3, members->ui.透明标签5});

  auto* sales = shop.window<查询销售窗口>("查询销售窗口");
  auto dumpSales = [&](const QString& name) {
    sales->querySales();
    dump.section(name);
    dump.list(sales->ui.超级列表框1);
    dump.labels({sales->ui.透明标签6, sales->ui.透明标签8, sales->ui.透明标签9, sales->ui.透明标签11,
                 sales->ui.透明标签14, sales->ui.透明标签15});
  };
  setDates(sales->ui.日期框1, sales->ui.日期框2, in.firstOf99Days, in.lastDay);
  dumpSales(QStringLiteral("sales 99 days"));
  setDates(sales->ui.日期框1, sales->ui.日期框2, in.oneDay, in.oneDay);
  dumpSales(QStringLiteral("sales one day"));
  // Index 3 with a name, then index 0 with a receipt, select what the sales window filters on.
  sales->ui.组合框1->setCurrentIndex(3);
  sales->ui.编辑框1->setText(QStringLiteral("王丽"));
  setDates(sales->ui.日期框1, sales->ui.日期框2, in.firstOf99Days, in.lastDay);
  dumpSales(QStringLiteral("sales 99 days of 王丽"));
  sales->ui.组合框1->setCurrentIndex(0);
  sales->ui.编辑框1->setText(in.receipt);
  dumpSales(QStringLiteral("sales receipt"));
  // The first row the statement yields after middleSale with 零售退货=1.
  const QString returned = shop.scalar(QStringLiteral("SELECT 销售小票号 FROM 销售数据 WHERE 零售退货=1 AND ID>") + in.middleSale);
  sales->ui.编辑框1->setText(returned);
  dumpSales(QStringLiteral("sales returned receipt"));

  auto* transfers = shop.window<查询调拨出库窗口>("查询调拨出库窗口");
  setDates(transfers->ui.日期框1, transfers->ui.日期框2, in.firstOf99Days, in.lastDay);
  transfers->queryTransfersOut();
  dump.section(QStringLiteral("transfers"));
  dump.list(transfers->ui.超级列表框1);

  auto* recharges = shop.window<会员积分充值查询窗口>("会员积分充值查询窗口");
  setDates(recharges->ui.日期框1, recharges->ui.日期框2, in.firstOf99Days, in.lastDay);
  recharges->queryRecharges();
  dump.section(QStringLiteral("recharges"));
  dump.list(recharges->ui.超级列表框1);
  dump.labels({recharges->ui.透明标签6, recharges->ui.透明标签7});

  auto* redemptions = shop.window<兑换查询窗口>("兑换查询窗口");
  setDates(redemptions->ui.日期框1, redemptions->ui.日期框2, in.firstOf99Days, in.lastDay);
  redemptions->queryRedemptions();
  dump.section(QStringLiteral("redemptions"));
  dump.list(redemptions->ui.超级列表框1);
  dump.labels({redemptions->ui.透明标签6, redemptions->ui.透明标签7});

  auto* returns = shop.window<零售退换货窗口>("零售退换货窗口");
  // The receipt found by Inputs and the returned one, each queried in turn.
  for (const QString& receipt : {in.receipt, returned}) {
    returns->ui.编辑框1->setText(receipt);
    returns->queryReturnReceipt();
    dump.section(QStringLiteral("returns ") + receipt);
    dump.list(returns->ui.超级列表框1);
  }

  auto* choose = shop.window<选购商品窗口>("选购商品窗口");
  choose->ui.编辑框1->setText(in.lookupCode);
  choose->lookupSaleGoods();
  dump.section(QStringLiteral("choose goods"));
  dump.line(QStringList{choose->ui.编辑框2->text(), choose->ui.编辑框4->text(), choose->ui.标签EX7->text(),
                        choose->ui.标签EX12->text()}
                .join(QLatin1Char('|')));
  choose->close();

  // A sale whose cart holds one code twice and a code of no goods.
  fillCart(shop, in);
  主窗口& main = *shop.ctx->mainWindow;
  ListInsertRow(main.ui.超级列表框1, {in.saleCodes[0], QString(), QStringLiteral("12.6"), QString(), QStringLiteral("1"),
                                      QStringLiteral("5"), QStringLiteral("12.6")});
  ListInsertRow(main.ui.超级列表框1, {QStringLiteral("0000000000000"), QString(), QStringLiteral("3"), QString(),
                                      QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("6")});
  // Taken before the sale, so the next dump shows only the rows this sale inserts.
  const QString lastId = shop.scalar(QStringLiteral("SELECT max(ID) FROM 销售数据"));
  // The sale is attempted with a repeated code and a code with no goods; its rows and the stock,
  // member and counter rows are dumped whether or not it was kept.
  const bool kept = recordSale(*shop.ctx, SalePayment{QStringLiteral("150"), QStringLiteral("微信支付")}, &main);
  dump.section(QStringLiteral("sale kept ") + (kept ? QStringLiteral("yes") : QStringLiteral("no")));
  dump.rows(shop.ctx->db, QStringLiteral("SELECT * FROM 销售数据 WHERE ID>") + lastId);
  QStringList codes;
  for (const QString& c : in.saleCodes) codes << QLatin1Char('\'') + c + QLatin1Char('\'');
  dump.rows(shop.ctx->db, QStringLiteral("SELECT * FROM 库存管理 WHERE 商品编码 IN (%1) ORDER BY ID").arg(codes.join(QLatin1Char(','))));
  dump.rows(shop.ctx->db, QStringLiteral("SELECT * FROM 会员信息 WHERE 会员卡号='%1'").arg(in.memberCard));
  dump.rows(shop.ctx->db, QStringLiteral("SELECT * FROM 销售小票号"));
  dump.line(QStringLiteral("next receipt ") + main.ui.编辑框EX5->text());
  dump.line(shop.ctx->lastReceiptText);
  dump.section(QStringLiteral("messages"));
  for (const QString& m : shop.messages->shown) dump.line(m);
  return 0;
}

// Exit code 2 marks a usage error, 1 a failure to open.
int usage() {
  std::fprintf(stderr,
               "usage: bench_windows_bench DATA_FILE [--repeat N] [--only TEXT] | --memory | --dump OUT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Offscreen unless QT_QPA_PLATFORM is already set, so no display is needed; it must be set
  // before QApplication picks its platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ApplySkin(app);
  QString file, dumpPath, only;
  int repeat = 5;
  bool memory = false;
  const QStringList args = QApplication::arguments();
  for (int i = 1; i < args.size(); ++i) {
    // A flag that needs a value but is last falls through to the '-' check and gives usage; repeat
    // is at least 1, so "--repeat 0" or a non-number means one timed round.
    if (args[i] == QLatin1String("--repeat") && i + 1 < args.size()) repeat = std::max(1, args[++i].toInt());
    else if (args[i] == QLatin1String("--only") && i + 1 < args.size()) only = args[++i];
    else if (args[i] == QLatin1String("--dump") && i + 1 < args.size()) dumpPath = args[++i];
    else if (args[i] == QLatin1String("--memory")) memory = true;
    else if (args[i].startsWith(QLatin1Char('-')) || !file.isEmpty()) return usage();
    else file = args[i];
  }
  if (file.isEmpty()) return usage();

  Shop shop;
  // The fixed clock only for --dump, so dumps of two builds carry the same sale time.
  if (!shop.open(file, !dumpPath.isEmpty())) return 1;
  // --memory wins over --dump, and --dump over the timings.
  if (memory) return runMemory(shop);
  Inputs in;
  in.read(shop);
  if (!dumpPath.isEmpty()) return runDump(shop, in, dumpPath);
  return runTimings(shop, in, repeat, only);
}
