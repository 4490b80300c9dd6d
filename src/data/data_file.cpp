#include "data/data_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

#include "data/database.h"
#include "data/password_hash.h"
#include "data/schema.h"
#include "platform/settings.h"

namespace {

const char* const DataFileName = "lanhe.key";
// The seed administrator's first password; staff change it in the staff window.
const char* const SeedAdminPassword = "tovuk";

bool anythingAt(const QString& path) {
  struct stat st;
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Takes the group's and others' rights from a file of ours; anything else is left alone.
void keepPrivate(const QString& path) {
  const QByteArray file = QFile::encodeName(path);
  struct stat st;
  if (::lstat(file.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
  if (st.st_mode & 077) ::chmod(file.constData(), st.st_mode & 0700);
}

}  // namespace

QString DataFilePath(const AppSettings& settings) {
  return QDir(settings.dataDirectory).filePath(QString::fromLatin1(DataFileName));
}

QString DataFileBackupPath(const AppSettings& settings) {
  return QDir(settings.backupDirectory).filePath(QString::fromLatin1(DataFileName));
}

bool MakePrivateDirectory(const QString& path) {
  const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
  const QFileInfo info(absolute);
  if (info.isDir()) return true;
  if (info.exists() || absolute == QDir::rootPath()) return false;
  if (!MakePrivateDirectory(info.absolutePath())) return false;
  return ::mkdir(QFile::encodeName(absolute).constData(), 0700) == 0 || QFileInfo(absolute).isDir();
}

bool CreateDataFile(const QString& path, const QString& password) {
  const QFileInfo target(path);
  if (!MakePrivateDirectory(target.absolutePath())) return false;
  QString temp;
  {
    // Reserve a unique name beside the target so the rename stays on one file system. The
    // engine builds the database in this empty file, which keeps its owner-only mode; the
    // journal files take the mode of the file they belong to.
    QTemporaryFile reserve(target.absoluteFilePath() + QStringLiteral(".new-XXXXXX"));
    reserve.setAutoRemove(false);
    if (!reserve.open()) return false;
    temp = reserve.fileName();
  }
  bool ok;
  {
    Database db;
    ok = db.create(temp, password);
    const QString hash = ok ? HashPassword(QString::fromLatin1(SeedAdminPassword)) : QString();
    ok = ok && !hash.isEmpty() && CreateSchema(db, hash);
  }
  if (ok && anythingAt(path)) ok = false;  // someone else placed one meanwhile: keep theirs
  if (ok) ok = std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) == 0;
  if (!ok) QFile::remove(temp);
  return ok;
}

void placeDataFile(const AppSettings& settings) {
  const QString path = DataFilePath(settings);
  if (anythingAt(path)) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) keepPrivate(path + QLatin1String(suffix));
    return;
  }
  if (anythingAt(DataFileBackupPath(settings))) return;
  if (!CreateDataFile(path, settings.databasePassword))
    std::fprintf(stderr, "lanhe: could not create the data file %s\n", QFile::encodeName(path).constData());
}
