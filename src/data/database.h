#pragma once
// The connection and record-set layer over the SQLCipher C API. Every value reaches the engine
// as a bound parameter; a statement is one statement; failures come back as false or as an
// empty, failed record set, and the window that asked decides what to tell the user.

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

struct sqlite3;

// "12", "-5", "+7", "3.25", ".5": what the engine took as a bare number.
bool IsPlainNumber(const QString& text);

// One value for a `?` of a statement.
class SqlValue {
 public:
  static SqlValue null();
  static SqlValue text(const QString& value);
  static SqlValue integer(qint64 value);
  static SqlValue real(double value);
  // What a 4-byte float holds, for Single columns.
  static SqlValue single(float value);
  static SqlValue yesNo(bool value);
  // A bare date means midnight of that day.
  static SqlValue date(const QDate& value);
  static SqlValue dateTime(const QDateTime& value);
  // A number as typed by the user. Only a plain decimal number ("12", "-5", "3.25", blanks around
  // it dropped) is bound; anything else makes the statement fail without running, as the engine
  // refused it.
  static SqlValue number(const QString& typed);
  // A value that makes its statement fail without running, for a computed value that is no number.
  static SqlValue refused();
  // A text searched for as it stands inside a LIKE pattern (`column` + LikeContains): its % and
  // _ are escaped, so they match themselves.
  static SqlValue likeLiteral(const QString& text);

  bool isValid() const { return valid_; }
  const QVariant& value() const { return value_; }

 private:
  QVariant value_;
  bool valid_ = true;
};

using SqlValues = QList<SqlValue>;

// " LIKE ..." that finds the bound SqlValue::likeLiteral anywhere in the column's text.
inline const QString LikeContains = QStringLiteral(" LIKE '%' || ? || '%' ESCAPE '\\'");

// The rows of one query, copied out when it ran. Reading gives the stored values' text forms:
// Yes/No "TRUE"/"FALSE", whole numbers "%d", Single "%.4f", dates "%Y-%m-%d %H:%M:%S", NULL "".
class RecordSet {
 public:
  // False when the query failed; a failed query reads like one without rows.
  bool ok() const { return ok_; }
  int rowCount() const { return rows_; }
  const QStringList& columns() const { return columns_; }

  bool moveFirst();
  bool moveNext();
  bool atEnd() const { return row_ >= rows_; }
  // The named column of the current row (letter case ignored); "" when there is no row or no such column.
  QString text(const QString& column) const;
  // Where a named column stands (letter case ignored), -1 when there is none: a loop over many
  // rows finds its columns once and reads them with text(int).
  int columnIndex(const QString& column) const;
  // A column of the current row by its index; "" when there is no row or no such column.
  QString text(int column) const { return cell(row_, column); }
  // The cell at a row and column index, "" outside the result.
  QString cell(int row, int column) const;
  // The same text without a copy, valid as long as the record set lives.
  QStringView textView(int column) const { return cellView(row_, column); }
  QStringView cellView(int row, int column) const;

 private:
  friend class Database;
  bool ok_ = false;
  QStringList columns_;
  int rows_ = 0;
  int row_ = 0;
  // Every cell's text one after the other, row by row; cell i ends where ends_[i] says. One
  // buffer instead of a string per cell: a large result costs a fraction of the memory and time.
  QString texts_;
  std::vector<quint32> ends_;
};

// Opens an existing data file on a bare engine handle with its key (for connections that need
// their own file access or flags), trying each page size data files are made with: the page size
// is part of the enciphering and cannot be read before the key is. Returns the engine's result of
// the last try (SQLITE_OK once the file reads); *db is set either way and must be closed.
int OpenKeyedHandle(const QString& path, const QString& password, int flags, const char* vfs, sqlite3** db,
                    int (*busy)(void*, int) = nullptr, void* busyArg = nullptr);

class Database {
 public:
  Database() = default;
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Opens an existing data file with its key; closes a previous connection first.
  // False for a missing file, a wrong key or a file that is no database.
  bool open(const QString& path, const QString& password);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  const QString& path() const { return path_; }

  // Runs one INSERT, UPDATE or DELETE; true when it ran, also when it matched no row.
  bool execute(const QString& sql, const SqlValues& values = {});
  // Rows changed by the last successful execute.
  int changes() const { return changes_; }
  qint64 lastInsertId() const;

  // Runs one SELECT and copies its rows out.
  RecordSet query(const QString& sql, const SqlValues& values = {});

  QString lastError() const { return lastError_; }
  sqlite3* handle() const { return db_; }

  // Opens or creates a file without the checks of open(); for building a new data file.
  // New files get NewFilePageSize; an existing file opens only with its own page size.
  bool create(const QString& path, const QString& password, int pageSize = NewFilePageSize);

  // Bytes per page of the open file.
  int pageSize() const;
  // New files read long tables several times faster through the cipher with large pages;
  // files made before them keep the engine's own size and open as they are.
  static constexpr int NewFilePageSize = 16384;
  static constexpr int EnginePageSize = 1024;

 private:
  bool openWith(const QString& path, const QString& password, int flags, int pageSize);
  void fail(const QString& what);

  sqlite3* db_ = nullptr;
  QString path_;
  QString lastError_;
  int changes_ = 0;
};

// Several changes for one user action: all of them or none. Rolls back unless committed.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool active() const { return active_; }
  bool commit();

 private:
  Database& db_;
  bool active_ = false;
};
