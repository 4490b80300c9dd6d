/*
 * Tests placeDataFile, which puts the encrypted data file at the path that DataFilePath derives
 * from the settings, starting each test from the temporary home that TempHomeTest provides. Each
 * test runs placeDataFile and then checks the file system and a Database opened on that path. On
 * first start a seeded file is written, keyed with settings.databasePassword. Whatever already
 * sits at the path is kept byte for byte, and an existing data file keeps its rows. A backup with
 * no data file is left as it is, and file and folder modes are narrowed to the owner.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/data_file.h"
#include "support/data_fixture.h"

namespace {

class DataFilePlacement : public TempHomeTest {
 protected:
  // Shorthand for ReadFileBytes, so assertions can compare a file's raw bytes before and after
  // placeDataFile.
  QByteArray read(const QString& file) { return ReadFileBytes(file); }
};

TEST_F(DataFilePlacement, FirstStartBuildsAnEncryptedFileWithTheSeeds) {
  const QString file = DataFilePath(settings);
  EXPECT_TRUE(file.endsWith("/data/lanhe/lanhe.key"));
  // The file must be absent first, or the test would pass on a file left by another run rather
  // than one built here.
  ASSERT_FALSE(QFileInfo::exists(file));
  placeDataFile(settings);
  ASSERT_TRUE(QFileInfo(file).isFile());
  // Only the file itself is left behind: no temporary leftovers.
  EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files), QStringList{"lanhe.key"});
  // Not readable as a plain database.
  EXPECT_FALSE(read(file).startsWith("SQLite format 3"));
  // The seed row proves the file holds the schema's data, not just an empty encrypted container.
  Database db;
  ASSERT_TRUE(db.open(file, settings.databasePassword));
  EXPECT_EQ(db.query("SELECT 账号 FROM 登录数据").cell(0, 0), "admin");
  Database wrongKey;
  EXPECT_FALSE(wrongKey.open(file, "not the key"));
  Database noKey;
  // An empty password must not open it either, so the file is never left unkeyed.
  EXPECT_FALSE(noKey.open(file, ""));
}

TEST_F(DataFilePlacement, TheKeyComesFromTheSettings) {
  // After writeSettings the fixture's settings carry the new password, and placeDataFile encrypts
  // with that value rather than a built-in one.
  writeSettings({"databasePassword=another key"});
  placeDataFile(settings);
  Database db;
  EXPECT_TRUE(db.open(DataFilePath(settings), "another key"));
  Database defaultKey;
  EXPECT_FALSE(defaultKey.open(DataFilePath(settings), "31462907$$$"));
}

// Three kinds of thing already at the path: an empty file, bytes that are not a database, and a
// folder. Each time placeDataFile must not replace it, and the open still fails.
TEST_F(DataFilePlacement, AnythingAtThePathIsLeftAlone) {
  const QString file = DataFilePath(settings);
  QDir().mkpath(QFileInfo(file).absolutePath());
  // An empty QByteArray writes a zero-length file, which still counts as present, so no seeded
  // file takes its place.
  for (const QByteArray& content : {QByteArray(), QByteArray("damaged, not a database")}) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();
    placeDataFile(settings);
    EXPECT_EQ(read(file), content);
    Database db;
    EXPECT_FALSE(db.open(file, settings.databasePassword));
  }
  QFile::remove(file);
  // mkpath on the file's own path leaves a directory with the data file's name.
  ASSERT_TRUE(QDir().mkpath(file));
  placeDataFile(settings);
  EXPECT_TRUE(QFileInfo(file).isDir());
  Database db;
  EXPECT_FALSE(db.open(file, settings.databasePassword));
}

TEST_F(DataFilePlacement, AnExistingDataFileKeepsItsRows) {
  placeDataFile(settings);
  {
    Database db;
    ASSERT_TRUE(db.open(DataFilePath(settings), settings.databasePassword));
    ASSERT_TRUE(db.execute("UPDATE 销售小票号 SET 销售小票号=12345"));
  }
  placeDataFile(settings);
  Database db;
  ASSERT_TRUE(db.open(DataFilePath(settings), settings.databasePassword));
  EXPECT_EQ(db.query("SELECT 销售小票号 FROM 销售小票号").cell(0, 0), "12345");
}

// Database::open only opens an existing file: a failed open must not leave a new empty file behind
// for the next start to treat as data.
TEST_F(DataFilePlacement, MissingFileDoesNotOpenAndIsNotCreatedByOpening) {
  Database db;
  EXPECT_FALSE(db.open(DataFilePath(settings), settings.databasePassword));
  EXPECT_FALSE(QFileInfo::exists(DataFilePath(settings)));
}

TEST_F(DataFilePlacement, NoDataFileBesideABackupIsDataLostNotAFirstStart) {
  // The backup in its usual folder inside the data folder, and on a drive of its own while the
  // data folder is gone altogether (a drive not mounted).
  for (const QString& backupDirectory : {QString(), path("usb/backup")}) {
    SCOPED_TRACE(backupDirectory.toStdString());
    // Both folders are cleared on each pass, so the second case starts with no data folder at all.
    QDir(path("data")).removeRecursively();
    QDir(path("usb")).removeRecursively();
    // An empty list keeps the default backup folder inside the data folder; the second case points
    // backupDirectory at a separate tree.
    writeSettings(backupDirectory.isEmpty() ? QStringList{} : QStringList{"backupDirectory=" + backupDirectory});
    copyFreshDataFile(DataFileBackupPath(settings));
    const QByteArray backup = ReadFileBytes(DataFileBackupPath(settings));
    // With the default backup folder, copying the backup creates the data folder; with the
    // separate tree it does not exist, and placeDataFile must not create it.
    const bool dataFolderExisted = QFileInfo::exists(settings.dataDirectory);

    placeDataFile(settings);

    EXPECT_FALSE(QFileInfo::exists(DataFilePath(settings)));
    EXPECT_EQ(QFileInfo::exists(settings.dataDirectory), dataFolderExisted);
    if (dataFolderExisted) {
      // Only the backup folder may be in the data folder, so no fresh data file or temporary file
      // was made beside it.
      EXPECT_EQ(QDir(settings.dataDirectory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"backup"});
    }
    EXPECT_EQ(ReadFileBytes(DataFileBackupPath(settings)), backup);
    EXPECT_EQ(QDir(settings.backupDirectory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{"lanhe.key"});
  }
}

TEST_F(DataFilePlacement, TheShopsDataIsItsOwnersAlone) {
  placeDataFile(settings);
  const QString file = DataFilePath(settings);
  // Both the data folder and the XDG data folder created above it are limited to the owner.
  EXPECT_EQ(FileMode(settings.dataDirectory), 0700);
  EXPECT_EQ(FileMode(path("data")), 0700);  // created on the way, as XDG_DATA_HOME did not exist
  EXPECT_EQ(FileMode(file), 0600);
  {
    Database db;
    ASSERT_TRUE(db.open(file, settings.databasePassword));
    ASSERT_TRUE(db.execute("UPDATE 销售小票号 SET 销售小票号=10002"));
    // The -wal and -shm files appear only once a write happens, so the update above is what makes
    // them exist to be checked.
    EXPECT_EQ(FileMode(file + "-wal"), 0600);
    EXPECT_EQ(FileMode(file + "-shm"), 0600);
  }
  // A data file left readable by everyone by an earlier version is closed to others at start;
  // a folder that exists is the shop's choice and stays as it is.
  ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
  // Group read and search are added to the folder's own mode, giving 0750, which the second
  // placeDataFile must keep.
  ASSERT_TRUE(QFile::setPermissions(settings.dataDirectory, QFile::permissions(settings.dataDirectory) |
                                                                QFile::ReadGroup | QFile::ExeGroup));
  placeDataFile(settings);
  EXPECT_EQ(FileMode(file), 0600);
  EXPECT_EQ(FileMode(settings.dataDirectory), 0750);
  Database db;
  ASSERT_TRUE(db.open(file, settings.databasePassword));
  // Tightening the mode must not touch the contents: the value written before is still there.
  EXPECT_EQ(db.query("SELECT 销售小票号 FROM 销售小票号").cell(0, 0), "10002");
}

}  // namespace
