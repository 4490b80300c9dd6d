/*
 * Wraps keyed engine connections for the rest of the program: SqlValue carries typed parameters,
 * Database opens a data file, runs one statement at a time and turns results into a RecordSet, and
 * Transaction brackets writes. Opening tries the new page size first and the engine's own second,
 * because a wrong size and a wrong key both show only at the first read. Query results are kept as
 * one text buffer plus a running end offset per cell, written by CellWriter from each column's
 * declared type. Parameters are checked and bound by bindAll before any statement steps.
 */
#include "data/database.h"

#include <sqlite3.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "runtime/conversions.h"

// ---- values -------------------------------------------------------------------------------

SqlValue SqlValue::null() { return SqlValue(); }

// A null string is swapped for an empty one, so text() always means empty text; use null() for SQL
// NULL.
SqlValue SqlValue::text(const QString& value) {
  SqlValue v;
  v.value_ = QVariant(value.isNull() ? QString(QLatin1String("")) : value);
  return v;
}

SqlValue SqlValue::integer(qint64 value) {
  SqlValue v;
  v.value_ = QVariant(value);
  return v;
}

SqlValue SqlValue::real(double value) {
  SqlValue v;
  v.value_ = QVariant(value);
  return v;
}

SqlValue SqlValue::single(float value) { return real(static_cast<double>(value)); }

// Yes/no values are stored as integers 1 and 0, which CellWriter reads back as TRUE or FALSE.
SqlValue SqlValue::yesNo(bool value) { return integer(value ? 1 : 0); }

// An invalid date or time binds as NULL rather than as empty text.
SqlValue SqlValue::date(const QDate& value) { return value.isValid() ? text(DateToSqlText(value)) : null(); }

SqlValue SqlValue::dateTime(const QDateTime& value) {
  return value.isValid() ? text(DateTimeToSqlText(value)) : null();
}

bool IsPlainNumber(const QString& text) {
  // Accepts "12", "-3.5", ".5" and "7."; refuses "", "1e5", "0x10" and any inner blanks.
  static const QRegularExpression plain(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
  return plain.match(text).hasMatch();
}

// A refused value makes bindAll reject the whole statement, which then reports "bad value".
SqlValue SqlValue::refused() {
  SqlValue v;
  v.valid_ = false;
  return v;
}

// "  42 " becomes integer 42 and "3.50" real 3.5; a whole number too large for qint64 fails
// toLongLong and falls through to a real, and "abc" is refused.
SqlValue SqlValue::number(const QString& typed) {
  // Blanks around a bare number never reached the engine as part of it.
  const QString n = typed.trimmed();
  if (!IsPlainNumber(n)) return refused();
  if (!n.contains(QLatin1Char('.'))) {
    bool ok = false;
    const qint64 whole = n.toLongLong(&ok);
    if (ok) return integer(whole);
  }
  return real(n.toDouble());
}

// Backslashes are doubled first so the escapes added after them are not doubled again: "50%_off"
// becomes "50\%\_off". The statement must say ESCAPE '\' for these to count.
SqlValue SqlValue::likeLiteral(const QString& text) {
  QString escaped = text;
  escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
  escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
  return SqlValue::text(escaped);
}

// ---- record set ---------------------------------------------------------------------------

bool RecordSet::moveFirst() {
  // Rewinds to the first row; false when the set is empty.
  row_ = 0;
  return rows_ > 0;
}

bool RecordSet::moveNext() {
  // Never moves past rows_, so calls after the end keep returning false.
  if (row_ >= rows_) return false;
  ++row_;
  return row_ < rows_;
}

// An exact name wins; a case-insensitive match is the fallback, and -1 means no such column.
int RecordSet::columnIndex(const QString& column) const {
  // The windows name columns as the statements do, so an exact match comes first.
  for (qsizetype i = 0; i < columns_.size(); ++i)
    if (columns_[i] == column) return static_cast<int>(i);
  for (qsizetype i = 0; i < columns_.size(); ++i)
    if (columns_[i].compare(column, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

QString RecordSet::text(const QString& column) const {
  if (atEnd()) return QString(QLatin1String(""));
  return text(columnIndex(column));
}

// NULL cells store no characters, so they read as "" just like empty text.
QString RecordSet::cell(int row, int column) const {
  const QStringView view = cellView(row, column);
  return view.isEmpty() ? QString(QLatin1String("")) : view.toString();
}

QStringView RecordSet::cellView(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_.size()) return QStringView();
  // ends_ holds each cell's end offset in row-major order and a cell starts where the one before
  // ended. With two columns and cells "ab", "" in row 0 and "c" in row 1, ends_ is 2, 2, 3, and
  // cell (1,0) has i 2, start 2, length 1.
  const std::size_t i = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_.size()) + column;
  const quint32 start = i == 0 ? 0 : ends_[i - 1];
  return QStringView(texts_.constData() + start, ends_[i] - start);
}

// ---- connection ---------------------------------------------------------------------------

namespace {

// Rounds to what a 4-byte float holds; for arithmetic on Single columns: SET x = single(x + ?).
void singleFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  // NULL in gives NULL out, so single(NULL + ?) stays NULL.
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  // The cast keeps only float precision: 0.1 comes back as 0.100000001490116.
  sqlite3_result_double(ctx, static_cast<double>(static_cast<float>(sqlite3_value_double(argv[0]))));
}

// How a column's values read as text, from its declared type.
enum class CellForm { Plain, YesNo, Single };

// Matched by prefix, ignoring case; a computed column has no declared type and reads as Plain.
CellForm cellForm(sqlite3_stmt* stmt, int i) {
  const char* declared = sqlite3_column_decltype(stmt, i);
  const QByteArray decl = declared ? QByteArray(declared).toUpper() : QByteArray();
  if (decl.startsWith("YESNO")) return CellForm::YesNo;
  if (decl.startsWith("SINGLE")) return CellForm::Single;
  return CellForm::Plain;
}

// The text forms of a result's cells, appended to one buffer without a string per cell.
class CellWriter {
 public:
  explicit CellWriter(QString& out) : out_(out) {}

  void append(sqlite3_stmt* stmt, int i, CellForm form) {
    const int type = sqlite3_column_type(stmt, i);
    // NULL appends nothing; query still records an end offset for the cell.
    if (type == SQLITE_NULL) return;
    if (form == CellForm::YesNo) {
      out_.append(sqlite3_column_int64(stmt, i) != 0 ? QLatin1String("TRUE") : QLatin1String("FALSE"));
      return;
    }
    // Only numbers get the float rounding; text stored in a Single column falls through to the
    // text branch.
    if (form == CellForm::Single && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
      // "%.4f" of what the 4-byte float holds.
      const double value = static_cast<double>(static_cast<float>(sqlite3_column_double(stmt, i)));
      // Fixed four decimals, so 2.5 reads "2.5000"; even the largest float fits in the 64-byte
      // buffer.
      latin1(std::to_chars(buf_, buf_ + sizeof buf_, value, std::chars_format::fixed, 4));
      return;
    }
    switch (type) {
      case SQLITE_INTEGER:
        latin1(std::to_chars(buf_, buf_ + sizeof buf_, static_cast<qint64>(sqlite3_column_int64(stmt, i))));
        return;
      case SQLITE_FLOAT:
        // "%.13g"
        latin1(std::to_chars(buf_, buf_ + sizeof buf_, sqlite3_column_double(stmt, i), std::chars_format::general, 13));
        return;
      default: {
        const char* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        const int bytes = sqlite3_column_bytes(stmt, i);
        if (!utf8 || bytes == 0) return;
        // Pure ASCII is copied as Latin-1 without decoding.
        if (std::all_of(utf8, utf8 + bytes, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
          out_.append(QLatin1String(utf8, bytes));
          return;
        }
        // Decoded straight into the buffer, as QString::fromUtf8 would decode it.
        const qsizetype used = out_.size();
        // requiredSpace is an upper bound; the buffer is grown by it and then cut back to what the
        // decoder wrote.
        out_.resize(used + decoder_.requiredSpace(bytes));
        QChar* end = decoder_.appendToBuffer(out_.data() + used, QByteArrayView(utf8, bytes));
        out_.truncate(end - out_.constData());
      }
    }
  }

 private:
  void latin1(std::to_chars_result r) { out_.append(QLatin1String(buf_, r.ptr - buf_)); }

  QString& out_;
  char buf_[64];
  // Stateless, so a partial sequence in one cell cannot carry into the next.
  QStringDecoder decoder_{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom};
};

bool bindAll(sqlite3_stmt* stmt, const SqlValues& values) {
  // The number of placeholders must equal the number of values exactly; any mismatch or refused
  // value rejects the statement.
  if (sqlite3_bind_parameter_count(stmt) != values.size()) return false;
  for (int i = 0; i < values.size(); ++i) {
    const SqlValue& v = values[i];
    if (!v.isValid()) return false;
    const QVariant& q = v.value();
    int rc = SQLITE_OK;
    // null() has no type and binds as NULL; integers and reals bind natively, and everything else,
    // text included, is bound as UTF-8.
    switch (q.typeId()) {
      case QMetaType::UnknownType:
        rc = sqlite3_bind_null(stmt, i + 1);
        break;
      case QMetaType::LongLong:
        rc = sqlite3_bind_int64(stmt, i + 1, q.toLongLong());
        break;
      case QMetaType::Double:
        rc = sqlite3_bind_double(stmt, i + 1, q.toDouble());
        break;
      default: {
        const QByteArray utf8 = q.toString().toUtf8();
        // SQLITE_TRANSIENT makes the engine copy the bytes, since utf8 dies at the end of this
        // block.
        rc = sqlite3_bind_text(stmt, i + 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
      }
    }
    if (rc != SQLITE_OK) return false;
  }
  return true;
}

// Prepares exactly one statement; trailing statements are refused.
sqlite3_stmt* prepareOne(sqlite3* db, const QString& sql) {
  // Only blanks or a single ";" may follow the statement: "SELECT 1; SELECT 2" and "SELECT 1;;"
  // are both refused.
  const QByteArray utf8 = sql.toUtf8();
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &stmt, &tail) != SQLITE_OK ||
      stmt == nullptr)
    return nullptr;
  if (tail && QByteArray(tail).trimmed().size() > 0 && QByteArray(tail).trimmed() != ";") {
    sqlite3_finalize(stmt);
    return nullptr;
  }
  return stmt;
}

}  // namespace

Database::~Database() { close(); }

void Database::fail(const QString& what) {
  lastError_ = what;
  if (db_) lastError_ += QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db_));
}

// Any handle already in *db is closed before each attempt, so *db must be null or open on entry.
// The last handle is left in *db even when rc is an error, and the caller must close it.
int OpenKeyedHandle(const QString& path, const QString& password, int flags, const char* vfs, sqlite3** db,
                    int (*busy)(void*, int), void* busyArg) {
  int rc = SQLITE_OK;
  for (const int pageSize : {Database::NewFilePageSize, Database::EnginePageSize}) {
    if (*db) sqlite3_close_v2(*db);
    *db = nullptr;
    rc = sqlite3_open_v2(QFile::encodeName(path).constData(), db, flags, vfs);
    if (rc == SQLITE_OK && busy) sqlite3_busy_handler(*db, busy, busyArg);
    if (rc == SQLITE_OK && !password.isEmpty()) {
      const QByteArray key = password.toUtf8();
      rc = sqlite3_key(*db, key.constData(), static_cast<int>(key.size()));
      if (rc == SQLITE_OK)
        rc = sqlite3_exec(*db, ("PRAGMA cipher_page_size=" + QByteArray::number(pageSize)).constData(), nullptr,
                          nullptr, nullptr);
    }
    // The key is only tried at the first read.
    if (rc == SQLITE_OK) rc = sqlite3_exec(*db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    // A second page size is tried only for a keyed file whose first read said "not a database";
    // the low byte is compared so extended codes match too.
    if (rc == SQLITE_OK || password.isEmpty() || (rc & 0xff) != SQLITE_NOTADB) break;
  }
  return rc;
}

bool Database::openWith(const QString& path, const QString& password, int flags, int pageSize) {
  // Closing first means reopening never leaks the previous handle.
  close();
  lastError_.clear();
  const QByteArray file = QFile::encodeName(path);
  // Each connection serves one thread, so the engine need not lock it at every call.
  if (sqlite3_open_v2(file.constData(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    fail(QStringLiteral("open"));
    close();
    return false;
  }
  if (!password.isEmpty()) {
    const QByteArray key = password.toUtf8();
    if (sqlite3_key(db_, key.constData(), static_cast<int>(key.size())) != SQLITE_OK) {
      fail(QStringLiteral("key"));
      close();
      return false;
    }
    // The page size is part of how the file is enciphered, so it is set before the first read.
    const QByteArray pragma = "PRAGMA cipher_page_size=" + QByteArray::number(pageSize);
    if (sqlite3_exec(db_, pragma.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      fail(QStringLiteral("page size"));
      close();
      return false;
    }
  } else {
    // Without a key the page size only takes effect on a new, empty file, so its result is
    // ignored.
    sqlite3_exec(db_, ("PRAGMA page_size=" + QByteArray::number(pageSize)).constData(), nullptr, nullptr, nullptr);
  }
  // Waits up to 5000 ms for another connection's lock before a call gives up busy.
  sqlite3_busy_timeout(db_, 5000);
  // Large enough for the goods and members of a large shop, which the till reads again and again.
  sqlite3_exec(db_, "PRAGMA cache_size=-32768", nullptr, nullptr, nullptr);
  // Registered on every connection, since functions do not live in the file.
  sqlite3_create_function(db_, "single", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, singleFunction, nullptr,
                          nullptr);
  path_ = path;
  return true;
}

bool Database::open(const QString& path, const QString& password) {
  // A file's page size cannot be read before its key is: files made before the larger pages
  // keep the engine's own size, so that one is tried second.
  for (const int pageSize : {NewFilePageSize, EnginePageSize}) {
    // A failure to open or key ends at once; only a failed first read moves on to the second page
    // size.
    if (!openWith(path, password, SQLITE_OPEN_READWRITE, pageSize)) return false;
    // The key is only tried at the first read: a wrong key or a foreign file fails here.
    // An empty file is a valid empty database to the engine, but it is no data file of ours.
    sqlite3_stmt* probe = nullptr;
    bool tables = false;
    if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr) == SQLITE_OK &&
        sqlite3_step(probe) == SQLITE_ROW)
      tables = sqlite3_column_int(probe, 0) > 0;
    sqlite3_finalize(probe);
    if (tables) {
      // Write-ahead journal and full sync are set only once the file proves to hold tables;
      // create() leaves the defaults.
      sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
      sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
      return true;
    }
    fail(QStringLiteral("read"));
    // The reason is kept across close() so the caller sees why the last attempt failed.
    const QString why = lastError_;
    close();
    lastError_ = why;
  }
  return false;
}

bool Database::create(const QString& path, const QString& password, int pageSize) {
  // Unlike open(), there is no first read here, so a new empty file is accepted and is left for
  // the caller to fill.
  return openWith(path, password, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, pageSize);
}

int Database::pageSize() const {
  if (!db_) return 0;
  sqlite3_stmt* stmt = nullptr;
  int size = 0;
  if (sqlite3_prepare_v2(db_, "PRAGMA page_size", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
    size = sqlite3_column_int(stmt, 0);
  sqlite3_finalize(stmt);
  return size;
}

void Database::close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  path_.clear();
}

bool Database::execute(const QString& sql, const SqlValues& values) {
  if (!db_) return false;
  sqlite3_stmt* stmt = prepareOne(db_, sql);
  if (!stmt) {
    fail(QStringLiteral("prepare"));
    return false;
  }
  bool ok = bindAll(stmt, values);
  if (ok) {
    int rc;
    // Any rows a statement yields are stepped through and dropped.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    ok = rc == SQLITE_DONE;
    if (!ok) fail(QStringLiteral("execute"));
  } else {
    lastError_ = QStringLiteral("bad value");
  }
  sqlite3_finalize(stmt);
  // changes_ changes only on success, so it still holds the last successful count after a failure.
  if (ok) changes_ = sqlite3_changes(db_);
  return ok;
}

qint64 Database::lastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

RecordSet Database::query(const QString& sql, const SqlValues& values) {
  RecordSet rs;
  if (!db_) return rs;
  sqlite3_stmt* stmt = prepareOne(db_, sql);
  if (!stmt) {
    fail(QStringLiteral("prepare"));
    return rs;
  }
  if (!bindAll(stmt, values)) {
    lastError_ = QStringLiteral("bad value");
    sqlite3_finalize(stmt);
    return rs;
  }
  const int n = sqlite3_column_count(stmt);
  std::vector<CellForm> forms;
  for (int i = 0; i < n; ++i) {
    rs.columns_ << QString::fromUtf8(sqlite3_column_name(stmt, i));
    forms.push_back(cellForm(stmt, i));
  }
  CellWriter writer(rs.texts_);
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    for (int i = 0; i < n; ++i) {
      writer.append(stmt, i, forms[i]);
      // An end offset is pushed after every cell, NULL ones included, keeping ends_ at rows times
      // columns.
      rs.ends_.push_back(static_cast<quint32>(rs.texts_.size()));
    }
    ++rs.rows_;
  }
  sqlite3_finalize(stmt);
  // An error part-way through discards every row read so far and leaves ok_ false.
  if (rc != SQLITE_DONE) {
    fail(QStringLiteral("query"));
    rs.rows_ = 0;
    rs.texts_.clear();
    rs.ends_.clear();
    return rs;
  }
  rs.ok_ = true;
  return rs;
}

// ---- transaction --------------------------------------------------------------------------

Transaction::Transaction(Database& db) : db_(db) {
  // IMMEDIATE takes the write lock at once, so waiting for other writers happens here and not at
  // the first write; without a handle or a lock the transaction stays inactive.
  active_ = db_.handle() && sqlite3_exec(db_.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

Transaction::~Transaction() {
  // Leaving scope without commit() rolls back.
  if (active_) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Transaction::commit() {
  if (!active_) return false;
  // Cleared before COMMIT so a failed commit is rolled back once here, not again by the
  // destructor.
  active_ = false;
  if (sqlite3_exec(db_.handle(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}
