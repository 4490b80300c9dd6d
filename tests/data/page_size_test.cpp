#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/backup.h"
#include "data/data_file.h"
#include "data/database.h"
#include "data/schema.h"
#include "support/data_fixture.h"

namespace {

// Data files made before new files got larger pages have the engine's own page size; they must
// keep opening, reading, writing and backing up as they are.
class PageSize : public TempHomeTest {
 protected:
  QString earlierFile(const QString& where = {}) {
    const QString file = where.isEmpty() ? path("earlier/lanhe.key") : where;
    QDir().mkpath(QFileInfo(file).absolutePath());
    Database db;
    EXPECT_TRUE(db.create(file, settings.databasePassword, Database::EnginePageSize));
    EXPECT_TRUE(CreateSchema(db, QStringLiteral("not a hash, never used to log in")));
    return file;
  }

  static QString scalar(Database& db, const QString& sql) { return db.query(sql).cell(0, 0); }
};

TEST_F(PageSize, NewFilesUseLargePagesAndEarlierFilesKeepTheirs) {
  const QString fresh = path("fresh/lanhe.key");
  ASSERT_TRUE(CreateDataFile(fresh, settings.databasePassword));
  Database db;
  ASSERT_TRUE(db.open(fresh, settings.databasePassword)) << db.lastError().toStdString();
  EXPECT_EQ(db.pageSize(), Database::NewFilePageSize);

  const QString earlier = earlierFile();
  ASSERT_TRUE(db.open(earlier, settings.databasePassword)) << db.lastError().toStdString();
  EXPECT_EQ(db.pageSize(), Database::EnginePageSize);
  ASSERT_TRUE(db.execute("INSERT INTO 会员信息 (会员卡号, 会员姓名) VALUES ('13800000000', '王丽')"));
  db.close();
  ASSERT_TRUE(db.open(earlier, settings.databasePassword));
  EXPECT_EQ(scalar(db, "SELECT 会员姓名 FROM 会员信息"), "王丽");
  EXPECT_EQ(scalar(db, "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(db.pageSize(), Database::EnginePageSize);
}

TEST_F(PageSize, AWrongKeyOpensNeitherKindAndChangesNothing) {
  const QString fresh = path("fresh/lanhe.key");
  ASSERT_TRUE(CreateDataFile(fresh, settings.databasePassword));
  for (const QString& file : {fresh, earlierFile()}) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    Database db;
    EXPECT_FALSE(db.open(file, QStringLiteral("not the key")));
    EXPECT_FALSE(db.isOpen());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_TRUE(db.open(file, settings.databasePassword));
  }
}

// The wrong page size is tried first on an earlier file: its failed read must leave a log of
// committed changes (a crash before the log was written back) for the right size to find.
TEST_F(PageSize, AnEarlierFileLeftWithUnwrittenChangesKeepsThem) {
  const QString earlier = earlierFile();
  const QString crashed = path("crashed/lanhe.key");
  QDir().mkpath(QFileInfo(crashed).absolutePath());
  {
    Database db;
    ASSERT_TRUE(db.open(earlier, settings.databasePassword));
    Transaction tx(db);
    for (int i = 0; i < 50; ++i)
      ASSERT_TRUE(db.execute("INSERT INTO 销售数据 (销售小票号, 商品名称) VALUES (?, '矿泉水')", {SqlValue::integer(10001 + i)}));
    ASSERT_TRUE(tx.commit());
    // What a power cut would leave: the file and its log, the log not yet written back.
    ASSERT_GT(QFileInfo(earlier + "-wal").size(), 0);
    ASSERT_TRUE(QFile::copy(earlier, crashed));
    ASSERT_TRUE(QFile::copy(earlier + "-wal", crashed + "-wal"));
  }
  Database db;
  ASSERT_TRUE(db.open(crashed, settings.databasePassword)) << db.lastError().toStdString();
  EXPECT_EQ(db.pageSize(), Database::EnginePageSize);
  EXPECT_EQ(scalar(db, "SELECT count(*) FROM 销售数据"), "50");
  EXPECT_EQ(scalar(db, "PRAGMA integrity_check"), "ok");
  db.close();
  // Written back on close, the rows are in the file itself.
  ASSERT_TRUE(db.open(crashed, settings.databasePassword));
  EXPECT_EQ(scalar(db, "SELECT max(销售小票号) FROM 销售数据"), "10050");
}

TEST_F(PageSize, TheBackupOfAnEarlierFileOpens) {
  {
    Database db;
    ASSERT_TRUE(db.open(earlierFile(DataFilePath(settings)), settings.databasePassword));
    ASSERT_TRUE(db.execute("UPDATE 销售小票号 SET 销售小票号=10042"));
  }
  const std::atomic_bool noStop{false};
  ASSERT_EQ(backupDataFile(settings, noStop).outcome, BackupOutcome::Done);
  Database copy;
  ASSERT_TRUE(copy.open(DataFileBackupPath(settings), settings.databasePassword)) << copy.lastError().toStdString();
  EXPECT_EQ(scalar(copy, "SELECT 销售小票号 FROM 销售小票号"), "10042");
  EXPECT_EQ(copy.pageSize(), Database::EnginePageSize);
}

}  // namespace
