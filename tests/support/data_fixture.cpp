#include "support/data_fixture.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include "data/data_file.h"

void TempHomeTest::SetUp() {
  ASSERT_TRUE(home_.isValid());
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
  out << "[General]\n";
  for (const QString& line : lines) out << line << "\n";
  f.close();
  settings = AppSettings::load();
}

void DataFileTest::copyFreshDataFile(const QString& target) {
  static QTemporaryDir cache;
  static const QString prepared = cache.filePath(QStringLiteral("lanhe.key"));
  static const bool built = CreateDataFile(prepared, AppSettings::load().databasePassword);
  ASSERT_TRUE(built);
  QDir().mkpath(QFileInfo(target).absolutePath());
  QFile::remove(target);
  ASSERT_TRUE(QFile::copy(prepared, target));
  QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

void DataFileTest::SetUp() {
  TempHomeTest::SetUp();
  copyFreshDataFile(DataFilePath(settings));
  ASSERT_TRUE(db.open(DataFilePath(settings), settings.databasePassword)) << db.lastError().toStdString();
}

QString DataFileTest::scalar(const QString& sql, const SqlValues& values) {
  RecordSet rs = db.query(sql, values);
  return rs.cell(0, 0);
}
