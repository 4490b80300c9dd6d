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
  QByteArray read(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(DataFilePlacement, FirstStartBuildsAnEncryptedFileWithTheSeeds) {
  const QString file = DataFilePath(settings);
  EXPECT_TRUE(file.endsWith("/data/lanhe/lanhe.key"));
  ASSERT_FALSE(QFileInfo::exists(file));
  placeDataFile(settings);
  ASSERT_TRUE(QFileInfo(file).isFile());
  // Only the file itself is left behind: no temporary leftovers.
  EXPECT_EQ(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files), QStringList{"lanhe.key"});
  // Not readable as a plain database.
  EXPECT_FALSE(read(file).startsWith("SQLite format 3"));
  Database db;
  ASSERT_TRUE(db.open(file, settings.databasePassword));
  EXPECT_EQ(db.query("SELECT 账号 FROM 登录数据").cell(0, 0), "admin");
  Database wrongKey;
  EXPECT_FALSE(wrongKey.open(file, "not the key"));
  Database noKey;
  EXPECT_FALSE(noKey.open(file, ""));
}

TEST_F(DataFilePlacement, TheKeyComesFromTheSettings) {
  writeSettings({"databasePassword=another key"});
  placeDataFile(settings);
  Database db;
  EXPECT_TRUE(db.open(DataFilePath(settings), "another key"));
  Database defaultKey;
  EXPECT_FALSE(defaultKey.open(DataFilePath(settings), "31462907$$$"));
}

TEST_F(DataFilePlacement, AnythingAtThePathIsLeftAlone) {
  const QString file = DataFilePath(settings);
  QDir().mkpath(QFileInfo(file).absolutePath());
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

TEST_F(DataFilePlacement, MissingFileDoesNotOpenAndIsNotCreatedByOpening) {
  Database db;
  EXPECT_FALSE(db.open(DataFilePath(settings), settings.databasePassword));
  EXPECT_FALSE(QFileInfo::exists(DataFilePath(settings)));
}

class Backup : public DataFileTest {};

TEST_F(Backup, CopiesTheOpenFileWithTheSameKeyAndReplacesTheLastCopy) {
  const QString target = DataFileBackupPath(settings);
  EXPECT_TRUE(target.endsWith("/data/lanhe/backup/lanhe.key"));
  ASSERT_TRUE(db.execute("UPDATE 销售小票号 SET 销售小票号=10007"));
  backupDataFile(db, settings);
  {
    Database copy;
    ASSERT_TRUE(copy.open(target, settings.databasePassword));
    EXPECT_EQ(copy.query("SELECT 销售小票号 FROM 销售小票号").cell(0, 0), "10007");
  }
  ASSERT_TRUE(db.execute("UPDATE 销售小票号 SET 销售小票号=10008"));
  backupDataFile(db, settings);
  Database copy;
  ASSERT_TRUE(copy.open(target, settings.databasePassword));
  EXPECT_EQ(copy.query("SELECT 销售小票号 FROM 销售小票号").cell(0, 0), "10008");
  EXPECT_TRUE(QDir(settings.backupDirectory).entryList({"*.part"}, QDir::Files).isEmpty());
}

TEST_F(Backup, AFailureLeavesThePreviousCopyAndStopsNothing) {
  writeSettings({"backupDirectory=" + path("blocked")});
  QFile blocker(path("blocked"));  // a file where the directory should be
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  backupDataFile(db, settings);
  EXPECT_TRUE(QFileInfo(path("blocked")).isFile());
  EXPECT_EQ(db.query("SELECT count(*) FROM 登录数据").cell(0, 0), "1");
}

TEST_F(Backup, NeverReplacesTheDataFileItself) {
  writeSettings({"backupDirectory=" + settings.dataDirectory});
  ASSERT_TRUE(db.execute("UPDATE 销售小票号 SET 销售小票号=10009"));
  const auto inode = [&] {
    struct stat st {};
    ::stat(QFile::encodeName(DataFilePath(settings)).constData(), &st);
    return st.st_ino;
  };
  const auto before = inode();
  backupDataFile(db, settings);
  EXPECT_EQ(inode(), before);  // the file in use was not swapped for a copy
  EXPECT_EQ(db.query("SELECT 销售小票号 FROM 销售小票号").cell(0, 0), "10009");
  db.close();
  Database reopened;
  ASSERT_TRUE(reopened.open(DataFilePath(settings), settings.databasePassword));
  EXPECT_EQ(reopened.query("SELECT 销售小票号 FROM 销售小票号").cell(0, 0), "10009");
}

}  // namespace
