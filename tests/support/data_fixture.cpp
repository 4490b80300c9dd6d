/*
 * Gives each test its own XDG config and data folders inside a temporary home, plus helpers that
 * read raw bytes, permission bits, damage a page or run SQL on a separate connection to a keyed
 * data file. TempHomeTest::SetUp must run before anything that loads settings, since AppSettings
 * reads the environment it sets. DataFileTest builds on it: it copies the prepared data file to
 * the path the settings name, then opens `db` on it with the settings' password. The prepared file
 * is built only on the first copy and reused by every later test in the same program.
 */
#include "support/data_fixture.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <sqlite3.h>
#include <sys/stat.h>

#include "data/data_file.h"
#include "data/database.h"

QByteArray ReadFileBytes(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Masking with 07777 keeps only the permission, setuid, setgid and sticky bits, so a regular file
// with mode 0100600 reports 0600.
int FileMode(const QString& path) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return static_cast<int>(st.st_mode & 07777);
}

void DamageLastPage(const QString& file) {
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  const qint64 at = f.size() - 300;  // inside the last page, whatever the page size
  ASSERT_GT(at, 0);
  ASSERT_TRUE(f.seek(at));
  char byte = 0;
  ASSERT_EQ(f.read(&byte, 1), 1);
  // Inverting every bit changes the byte whatever its value was, so the page is always altered.
  byte = static_cast<char>(~byte);
  ASSERT_TRUE(f.seek(at));
  ASSERT_EQ(f.write(&byte, 1), 1);
}

QStringList RunOnFile(const QString& file, const QString& password, const char* sql, bool readOnly) {
  sqlite3* db = nullptr;
  QStringList rows;
  const int opened =
      OpenKeyedHandle(file, password, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE, nullptr, &db);
  // A file that does not read still gets the statement, so the row says why.
  if (db && opened != SQLITE_CANTOPEN) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    // When prepare fails, rc keeps its error code, so the error row below is still added;
    // finalizing the null statement is a no-op in SQLite.
    if (rc == SQLITE_OK)
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    // A statement that stops on an error keeps the rows it read so far and adds the message after
    // them.
    if (rc != SQLITE_DONE) rows << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
  } else {
    rows << QStringLiteral("error: cannot open");
  }
  // sqlite3_close_v2 on a null handle does nothing, so this is reached on every path.
  sqlite3_close_v2(db);
  return rows;
}

QString QuickCheck(const QString& file, const QString& password, bool readOnly) {
  // A sound file gives the single row "ok"; several complaints come back one per line.
  return RunOnFile(file, password, "PRAGMA quick_check", readOnly).join(QLatin1Char('\n'));
}

void TempHomeTest::SetUp() {
  ASSERT_TRUE(home_.isValid());
  // Both variables must be set before AppSettings::load, so the settings and data paths fall
  // inside this test's home.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home_.filePath(QStringLiteral("config"))));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home_.filePath(QStringLiteral("data"))));
  settings = AppSettings::load();
}

void TempHomeTest::writeSettings(const QStringList& lines) {
  const QString file = AppSettings::settingsFilePath();
  QDir().mkpath(QFileInfo(file).absolutePath());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QTextStream out(&f);
  // Every given line goes into the [General] group; the settings are then reloaded so `settings`
  // reflects the file.
  out << "[General]\n";
  for (const QString& line : lines) out << line << "\n";
  f.close();
  settings = AppSettings::load();
}

void TempHomeTest::copyFreshDataFile(const QString& target) {
  // These statics live for the whole test program: the file is built with the password loaded at
  // the first call, and later calls only copy it.
  static QTemporaryDir cache;
  static const QString prepared = cache.filePath(QStringLiteral("lanhe.key"));
  static const bool built = CreateDataFile(prepared, AppSettings::load().databasePassword);
  ASSERT_TRUE(built);
  QDir().mkpath(QFileInfo(target).absolutePath());
  // QFile::copy does not overwrite an existing file, so any old target is removed first.
  QFile::remove(target);
  ASSERT_TRUE(QFile::copy(prepared, target));
  // Owner read and write only, which FileMode reports as 0600.
  QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

void DataFileTest::SetUp() {
  TempHomeTest::SetUp();
  copyFreshDataFile(DataFilePath(settings));
  ASSERT_TRUE(db.open(DataFilePath(settings), settings.databasePassword)) << db.lastError().toStdString();
}

void DataFileTest::addSaleLines(int count) {
  // The recursive CTE yields x = 1..count; row x = 7 gets receipt 10007 and code '69' plus 7
  // padded to eleven digits, 6900000000007.
  ASSERT_TRUE(db.execute(QStringLiteral(
                             "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM n WHERE x<?) "
                             "INSERT INTO 销售数据 (销售小票号, 商品编码, 商品名称, 进货价, 销售价, 销售数量, 销售员, "
                             "支付方式, 操作时间, 操作方式) SELECT 10000+x, printf('69%011d', x), '商品' || x, 3, 5, 1, "
                             "'系统管理员', '现金', '2024-03-05 10:00:00', '正常销售' FROM n"),
                         {SqlValue::integer(count)}))
      << db.lastError().toStdString();
}

QString DataFileTest::scalar(const QString& sql, const SqlValues& values) {
  RecordSet rs = db.query(sql, values);
  return rs.cell(0, 0);
}
