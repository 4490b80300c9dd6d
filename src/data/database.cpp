#include "data/database.h"

#include <sqlite3.h>

#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>

#include "runtime/conversions.h"

// ---- values -------------------------------------------------------------------------------

SqlValue SqlValue::null() { return SqlValue(); }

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

SqlValue SqlValue::yesNo(bool value) { return integer(value ? 1 : 0); }

SqlValue SqlValue::date(const QDate& value) { return value.isValid() ? text(DateToSqlText(value)) : null(); }

SqlValue SqlValue::dateTime(const QDateTime& value) {
  return value.isValid() ? text(DateTimeToSqlText(value)) : null();
}

bool IsPlainNumber(const QString& text) {
  static const QRegularExpression plain(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
  return plain.match(text).hasMatch();
}

SqlValue SqlValue::refused() {
  SqlValue v;
  v.valid_ = false;
  return v;
}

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

SqlValue SqlValue::likeLiteral(const QString& text) {
  QString escaped = text;
  escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
  escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
  escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
  return SqlValue::text(escaped);
}

// ---- record set ---------------------------------------------------------------------------

bool RecordSet::moveFirst() {
  row_ = 0;
  return !rows_.isEmpty();
}

bool RecordSet::moveNext() {
  if (row_ >= rows_.size()) return false;
  ++row_;
  return row_ < rows_.size();
}

QString RecordSet::text(const QString& column) const {
  if (atEnd()) return QString(QLatin1String(""));
  for (qsizetype i = 0; i < columns_.size(); ++i)
    if (columns_[i].compare(column, Qt::CaseInsensitive) == 0) return rows_[row_][i];
  return QString(QLatin1String(""));
}

QString RecordSet::cell(int row, int column) const {
  if (row < 0 || row >= rows_.size() || column < 0 || column >= columns_.size()) return QString(QLatin1String(""));
  return rows_[row][column];
}

// ---- connection ---------------------------------------------------------------------------

namespace {

// Rounds to what a 4-byte float holds; for arithmetic on Single columns: SET x = single(x + ?).
void singleFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  sqlite3_result_double(ctx, static_cast<double>(static_cast<float>(sqlite3_value_double(argv[0]))));
}

QString formatDouble(const char* fmt, double value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, value);
  return QString::fromLatin1(buf);
}

// The text form of one result cell, chosen by the column's declared type.
QString cellText(sqlite3_stmt* stmt, int i) {
  const int type = sqlite3_column_type(stmt, i);
  if (type == SQLITE_NULL) return QString(QLatin1String(""));
  const char* declared = sqlite3_column_decltype(stmt, i);
  const QByteArray decl = declared ? QByteArray(declared).toUpper() : QByteArray();
  if (decl.startsWith("YESNO")) return sqlite3_column_int64(stmt, i) != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  if (decl.startsWith("SINGLE") && (type == SQLITE_FLOAT || type == SQLITE_INTEGER))
    return formatDouble("%.4f", static_cast<double>(static_cast<float>(sqlite3_column_double(stmt, i))));
  switch (type) {
    case SQLITE_INTEGER:
      return QString::number(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
      return formatDouble("%.13g", sqlite3_column_double(stmt, i));
    default:
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                               sqlite3_column_bytes(stmt, i));
  }
}

bool bindAll(sqlite3_stmt* stmt, const SqlValues& values) {
  if (sqlite3_bind_parameter_count(stmt) != values.size()) return false;
  for (int i = 0; i < values.size(); ++i) {
    const SqlValue& v = values[i];
    if (!v.isValid()) return false;
    const QVariant& q = v.value();
    int rc = SQLITE_OK;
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
        rc = sqlite3_bind_text(stmt, i + 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
      }
    }
    if (rc != SQLITE_OK) return false;
  }
  return true;
}

// Prepares exactly one statement; trailing statements are refused.
sqlite3_stmt* prepareOne(sqlite3* db, const QString& sql) {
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

bool Database::openWith(const QString& path, const QString& password, int flags) {
  close();
  lastError_.clear();
  const QByteArray file = QFile::encodeName(path);
  if (sqlite3_open_v2(file.constData(), &db_, flags, nullptr) != SQLITE_OK) {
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
  }
  sqlite3_busy_timeout(db_, 5000);
  sqlite3_create_function(db_, "single", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, singleFunction, nullptr,
                          nullptr);
  path_ = path;
  return true;
}

bool Database::open(const QString& path, const QString& password) {
  if (!openWith(path, password, SQLITE_OPEN_READWRITE)) return false;
  // The key is only tried at the first read: a wrong key or a foreign file fails here.
  // An empty file is a valid empty database to the engine, but it is no data file of ours.
  sqlite3_stmt* probe = nullptr;
  bool tables = false;
  if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr) == SQLITE_OK &&
      sqlite3_step(probe) == SQLITE_ROW)
    tables = sqlite3_column_int(probe, 0) > 0;
  sqlite3_finalize(probe);
  if (!tables) {
    fail(QStringLiteral("read"));
    close();
    return false;
  }
  sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
  sqlite3_exec(db_, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
  return true;
}

bool Database::create(const QString& path, const QString& password) {
  return openWith(path, password, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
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
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    ok = rc == SQLITE_DONE;
    if (!ok) fail(QStringLiteral("execute"));
  } else {
    lastError_ = QStringLiteral("bad value");
  }
  sqlite3_finalize(stmt);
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
  for (int i = 0; i < n; ++i) rs.columns_ << QString::fromUtf8(sqlite3_column_name(stmt, i));
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    QStringList row;
    row.reserve(n);
    for (int i = 0; i < n; ++i) row << cellText(stmt, i);
    rs.rows_ << row;
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) {
    fail(QStringLiteral("query"));
    rs.rows_.clear();
    return rs;
  }
  rs.ok_ = true;
  return rs;
}

// ---- transaction --------------------------------------------------------------------------

Transaction::Transaction(Database& db) : db_(db) {
  active_ = db_.handle() && sqlite3_exec(db_.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

Transaction::~Transaction() {
  if (active_) sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Transaction::commit() {
  if (!active_) return false;
  active_ = false;
  if (sqlite3_exec(db_.handle(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  sqlite3_exec(db_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}
