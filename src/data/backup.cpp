#include "data/backup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "data/data_file.h"
#include "data/database.h"
#include "platform/settings.h"

namespace {

// ---- reads that fail once the job is asked to stop ---------------------------------------------
//
// The engine's quick check runs inside one step that looks at no interrupt, so on a large file
// it would hold the end of the program for seconds. The job's connections go through this thin
// layer over the system's file access instead: once `stop` is set every read fails, and the check
// ends within moments.

struct StoppableFile {
  sqlite3_file base;
  sqlite3_file* real;  // the system's own file object, placed right after this one
  const std::atomic_bool* stop;
};

sqlite3_file* realFile(sqlite3_file* f) { return reinterpret_cast<StoppableFile*>(f)->real; }

int fileClose(sqlite3_file* f) { return realFile(f)->pMethods->xClose(realFile(f)); }
int fileRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
  if (reinterpret_cast<StoppableFile*>(f)->stop->load()) return SQLITE_IOERR_READ;
  return realFile(f)->pMethods->xRead(realFile(f), buffer, amount, offset);
}
int fileWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
  return realFile(f)->pMethods->xWrite(realFile(f), buffer, amount, offset);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) { return realFile(f)->pMethods->xTruncate(realFile(f), size); }
int fileSync(sqlite3_file* f, int flags) { return realFile(f)->pMethods->xSync(realFile(f), flags); }
int fileSize(sqlite3_file* f, sqlite3_int64* size) { return realFile(f)->pMethods->xFileSize(realFile(f), size); }
int fileLock(sqlite3_file* f, int level) { return realFile(f)->pMethods->xLock(realFile(f), level); }
int fileUnlock(sqlite3_file* f, int level) { return realFile(f)->pMethods->xUnlock(realFile(f), level); }
int fileCheckReservedLock(sqlite3_file* f, int* out) {
  return realFile(f)->pMethods->xCheckReservedLock(realFile(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg) {
  return realFile(f)->pMethods->xFileControl(realFile(f), op, arg);
}
int fileSectorSize(sqlite3_file* f) { return realFile(f)->pMethods->xSectorSize(realFile(f)); }
int fileDeviceCharacteristics(sqlite3_file* f) { return realFile(f)->pMethods->xDeviceCharacteristics(realFile(f)); }
int fileShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return realFile(f)->pMethods->xShmMap(realFile(f), region, size, extend, out);
}
int fileShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return realFile(f)->pMethods->xShmLock(realFile(f), offset, n, flags);
}
void fileShmBarrier(sqlite3_file* f) { realFile(f)->pMethods->xShmBarrier(realFile(f)); }
int fileShmUnmap(sqlite3_file* f, int deleteFlag) { return realFile(f)->pMethods->xShmUnmap(realFile(f), deleteFlag); }
// No memory-mapped pages: every read goes through fileRead.
int fileFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
  *out = nullptr;
  return SQLITE_OK;
}
int fileUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
  return realFile(f)->pMethods->xUnfetch(realFile(f), offset, page);
}

const sqlite3_io_methods StoppableMethods = {
    3,
    fileClose,
    fileRead,
    fileWrite,
    fileTruncate,
    fileSync,
    fileSize,
    fileLock,
    fileUnlock,
    fileCheckReservedLock,
    fileControl,
    fileSectorSize,
    fileDeviceCharacteristics,
    fileShmMap,
    fileShmLock,
    fileShmBarrier,
    fileShmUnmap,
    fileFetch,
    fileUnfetch,
};

class StoppableVfs {
 public:
  explicit StoppableVfs(const std::atomic_bool& stop) : stop_(stop), system_(sqlite3_vfs_find(nullptr)) {
    name_ = QByteArray("lanhe-backup-") + QByteArray::number(reinterpret_cast<quintptr>(this), 16);
    // The system's other calls (paths, access, time) do not depend on the layer they come through.
    vfs_ = *system_;
    vfs_.szOsFile = static_cast<int>(sizeof(StoppableFile)) + system_->szOsFile;
    vfs_.zName = name_.constData();
    vfs_.pAppData = this;
    vfs_.xOpen = open;
    vfs_.pNext = nullptr;
    registered_ = sqlite3_vfs_register(&vfs_, 0) == SQLITE_OK;
  }
  ~StoppableVfs() {
    if (registered_) sqlite3_vfs_unregister(&vfs_);
  }
  StoppableVfs(const StoppableVfs&) = delete;
  StoppableVfs& operator=(const StoppableVfs&) = delete;

  // nullptr (the system's own) when the layer could not be registered.
  const char* name() const { return registered_ ? name_.constData() : nullptr; }

 private:
  static int open(sqlite3_vfs* vfs, const char* path, sqlite3_file* file, int flags, int* outFlags) {
    auto* self = static_cast<StoppableVfs*>(vfs->pAppData);
    auto* wrapper = reinterpret_cast<StoppableFile*>(file);
    wrapper->base.pMethods = nullptr;
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    wrapper->stop = &self->stop_;
    const int rc = self->system_->xOpen(self->system_, path, wrapper->real, flags, outFlags);
    // A file with methods is closed through them, even after a failed open.
    if (!wrapper->real->pMethods) return rc;
    if (wrapper->real->pMethods->iVersion < 3) {
      wrapper->real->pMethods->xClose(wrapper->real);
      return SQLITE_CANTOPEN;
    }
    wrapper->base.pMethods = &StoppableMethods;
    return rc;
  }

  const std::atomic_bool& stop_;
  sqlite3_vfs* system_;
  sqlite3_vfs vfs_{};
  QByteArray name_;
  bool registered_ = false;
};

// ---- the job's connections ---------------------------------------------------------------------

// What a step of the job came to.
enum class Step {
  Ok,
  Bad,      // the data did not read or check clean
  Stopped,  // asked to stop
  Error,    // anything else: the backup directory, a busy data file
};

int waitWhileBusy(void* stop, int count) {
  // Short waits first, to slip in between two sales; up to about five seconds in all, as the
  // program's own connections wait, but not once asked to stop.
  if (static_cast<const std::atomic_bool*>(stop)->load() || count >= 300) return 0;
  sqlite3_sleep(count < 20 ? 1 : 20);
  return 1;
}

class Connection {
 public:
  Connection(const QString& path, const QString& key, int flags, const char* vfs, const std::atomic_bool& stop)
      : stop_(stop) {
    rc_ = OpenKeyedHandle(path, key, flags, vfs, &db_, waitWhileBusy, const_cast<std::atomic_bool*>(&stop_));
    if (rc_ != SQLITE_OK) error_ = QStringLiteral("open ") + path + QStringLiteral(": ") + message();
  }
  ~Connection() { sqlite3_close_v2(db_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  sqlite3* handle() const { return db_; }
  const QString& error() const { return error_; }

  // Runs one statement; the first column of each row goes to `rows`.
  Step run(const char* sql, QStringList* rows = nullptr) {
    if (rc_ != SQLITE_OK) return classify(rc_);
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
      while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        if (rows) *rows << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) error_ = QString::fromUtf8(sql) + QStringLiteral(": ") + message();
    sqlite3_finalize(stmt);
    return classify(rc);
  }

 private:
  Step classify(int rc) const {
    if (stop_) return Step::Stopped;
    switch (rc & 0xff) {
      case SQLITE_OK:
        return Step::Ok;
      case SQLITE_CORRUPT:
      case SQLITE_NOTADB:
      case SQLITE_IOERR:
        return Step::Bad;
      default:
        return Step::Error;
    }
  }
  QString message() const { return QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : "out of memory"); }

  const std::atomic_bool& stop_;
  sqlite3* db_ = nullptr;
  int rc_ = SQLITE_OK;
  QString error_;
};

// The engine's quick check of a whole file: every page read, every tree walked.
Step quickCheck(Connection& db, QString* why) {
  QStringList rows;
  const Step step = db.run("PRAGMA quick_check", &rows);
  if (step != Step::Ok) {
    *why = db.error();
    return step;
  }
  if (rows == QStringList{QStringLiteral("ok")}) return Step::Ok;
  *why = QStringLiteral("quick_check: ") + rows.join(QLatin1Char(' ')).simplified().left(300);
  return Step::Bad;
}

bool walIsEmpty(const QString& dataFile) {
  struct stat st;
  const QByteArray wal = QFile::encodeName(dataFile + QStringLiteral("-wal"));
  return ::stat(wal.constData(), &st) != 0 || st.st_size == 0;
}

void pause(const std::atomic_bool& stop) {
  for (int i = 0; i < 10 && !stop; ++i) sqlite3_sleep(10);
}

// Copies the data file's bytes while a read transaction holds them still. In the log (WAL)
// mode that is so only when the log was empty as the transaction began: no checkpoint may then
// write into the file until it ends, while writers go on adding to the log. A rollback-mode file
// is held still by the transaction's shared lock.
Step copyDataFile(const QString& source, const QString& copy, const QString& key, const char* vfs,
                  const std::atomic_bool& stop, QString* why) {
  Connection db(source, key, SQLITE_OPEN_READWRITE, vfs, stop);
  QStringList mode;
  Step step = db.run("PRAGMA journal_mode", &mode);
  const bool wal = mode == QStringList{QStringLiteral("wal")};
  for (int attempt = 0; step == Step::Ok; ++attempt) {
    QStringList checkpoint;
    if (wal) step = db.run("PRAGMA wal_checkpoint(TRUNCATE)", &checkpoint);
    if (step != Step::Ok) break;
    step = db.run("BEGIN");
    if (step == Step::Ok) step = db.run("SELECT count(*) FROM sqlite_master");
    if (step != Step::Ok || !wal || walIsEmpty(source)) break;
    db.run("COMMIT");
    if (attempt == 50) {
      *why = QStringLiteral("the data file was never quiet long enough to copy");
      return Step::Error;
    }
    pause(stop);
    if (stop) return Step::Stopped;
  }
  if (step != Step::Ok) {
    *why = db.error();
    return step;
  }

  // The engine's own handle of the file: no second descriptor whose closing would drop its locks.
  sqlite3_file* file = nullptr;
  sqlite3_int64 size = 0;
  if (sqlite3_file_control(db.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
      !file->pMethods || file->pMethods->xFileSize(file, &size) != SQLITE_OK) {
    *why = QStringLiteral("cannot read the data file");
    return Step::Error;
  }
  const int out = ::open(QFile::encodeName(copy).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    *why = QStringLiteral("cannot create ") + copy;
    return Step::Error;
  }
  std::vector<char> buffer(1 << 20);
  step = Step::Ok;
  for (sqlite3_int64 offset = 0; offset < size && step == Step::Ok;) {
    const int amount =
        static_cast<int>(std::min<sqlite3_int64>(static_cast<sqlite3_int64>(buffer.size()), size - offset));
    const int rc = file->pMethods->xRead(file, buffer.data(), amount, offset);
    if (stop) {
      step = Step::Stopped;
    } else if (rc != SQLITE_OK) {
      *why = QStringLiteral("cannot read the data file at byte %1").arg(offset);
      step = Step::Bad;
    }
    for (int written = 0; step == Step::Ok && written < amount;) {
      const ssize_t n = ::write(out, buffer.data() + written, static_cast<size_t>(amount - written));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        *why = QStringLiteral("cannot write ") + copy;
        step = Step::Error;
      } else {
        written += static_cast<int>(n);
      }
    }
    offset += amount;
  }
  if (step == Step::Ok && ::fsync(out) != 0) {
    *why = QStringLiteral("cannot write ") + copy;
    step = Step::Error;
  }
  ::close(out);
  db.run("COMMIT");
  return step;
}

// Makes the copy a file that opens by itself, with no journal files beside it (so from read-only
// media too), and checks it through.
Step finishCopy(const QString& copy, const QString& key, const char* vfs, const std::atomic_bool& stop, QString* why) {
  Connection db(copy, key, SQLITE_OPEN_READWRITE, vfs, stop);
  QStringList mode;
  Step step = db.run("PRAGMA journal_mode=DELETE", &mode);
  if (step != Step::Ok) {
    *why = db.error();
    return step;
  }
  if (mode != QStringList{QStringLiteral("delete")}) {
    *why = QStringLiteral("the copy kept its journal mode");
    return Step::Error;
  }
  return quickCheck(db, why);
}

bool syncPath(const QString& path, int flags) {
  const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

void removeCopy(const QString& copy) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(copy + QLatin1String(suffix));
}

}  // namespace

BackupResult backupDataFile(const AppSettings& settings, const std::atomic_bool& stop) {
  const QString source = DataFilePath(settings);
  const QString target = DataFileBackupPath(settings);
  if (QFileInfo(target).absoluteFilePath() == QFileInfo(source).absoluteFilePath() ||
      (QFileInfo::exists(target) && QFileInfo(target).canonicalFilePath() == QFileInfo(source).canonicalFilePath()))
    return {BackupOutcome::Failed, QStringLiteral("the backup directory is the data directory")};
  if (!MakePrivateDirectory(settings.backupDirectory))
    return {BackupOutcome::Failed, QStringLiteral("cannot create the backup directory")};

  const QString copy = target + QStringLiteral(".part");
  // A copy left by a run that ended half way, with any journal of it, would spoil this one.
  removeCopy(copy);
  StoppableVfs vfs(stop);
  QString why;
  Step step = copyDataFile(source, copy, settings.databasePassword, vfs.name(), stop, &why);
  if (step == Step::Ok) step = finishCopy(copy, settings.databasePassword, vfs.name(), stop, &why);
  if (step == Step::Ok && !stop) {
    if (syncPath(copy, O_RDONLY) &&
        std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(target).constData()) == 0) {
      syncPath(settings.backupDirectory, O_RDONLY | O_DIRECTORY);
      return {BackupOutcome::Done, {}};
    }
    why = QStringLiteral("cannot replace ") + target;
    step = Step::Error;
  }
  removeCopy(copy);
  if (step == Step::Bad) {
    // The copy did not read or check clean: the data file itself decides whether it is damaged
    // or whatever the copy was written to failed.
    Connection db(source, settings.databasePassword, SQLITE_OPEN_READWRITE, vfs.name(), stop);
    QString damage;
    const Step data = quickCheck(db, &damage);
    if (data == Step::Bad) return {BackupOutcome::Damaged, damage};
    if (data == Step::Stopped) step = Step::Stopped;
    why = QStringLiteral("the copy did not check clean (%1)").arg(why);
  }
  if (step == Step::Stopped || stop) return {BackupOutcome::Stopped, {}};
  return {BackupOutcome::Failed, why};
}
