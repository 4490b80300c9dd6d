#include "data/data_file.h"

#include <sys/stat.h>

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

}  // namespace

QString DataFilePath(const AppSettings& settings) {
  return QDir(settings.dataDirectory).filePath(QString::fromLatin1(DataFileName));
}

QString DataFileBackupPath(const AppSettings& settings) {
  return QDir(settings.backupDirectory).filePath(QString::fromLatin1(DataFileName));
}

bool CreateDataFile(const QString& path, const QString& password) {
  const QFileInfo target(path);
  if (!QDir().mkpath(target.absolutePath())) return false;
  QString temp;
  {
    // Reserve a unique name beside the target so the rename stays on one file system.
    QTemporaryFile reserve(target.absoluteFilePath() + QStringLiteral(".new-XXXXXX"));
    reserve.setAutoRemove(false);
    if (!reserve.open()) return false;
    temp = reserve.fileName();
  }
  QFile::remove(temp);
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
  if (anythingAt(path)) return;
  if (!CreateDataFile(path, settings.databasePassword))
    std::fprintf(stderr, "lanhe: could not create the data file %s\n", QFile::encodeName(path).constData());
}

void backupDataFile(Database& db, const AppSettings& settings) {
  const QString target = DataFileBackupPath(settings);
  QString error;
  if (QFileInfo(target).absoluteFilePath() == QFileInfo(db.path()).absoluteFilePath() ||
      QFileInfo(target).canonicalFilePath() == QFileInfo(db.path()).canonicalFilePath()) {
    // A backup directory set to the data directory would replace the open data file itself.
    error = QStringLiteral("the backup directory is the data directory");
  } else if (!QDir().mkpath(settings.backupDirectory)) {
    error = QStringLiteral("cannot create the backup directory");
  } else if (db.backupTo(target, settings.databasePassword, &error)) {
    return;
  }
  std::fprintf(stderr, "lanhe: backup to %s failed: %s\n", QFile::encodeName(target).constData(),
               error.toLocal8Bit().constData());
}
