#include "data/backup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <functional>
#include <thread>

#include "data/data_file.h"
#include "support/data_fixture.h"

namespace {

class Backup : public DataFileTest {
 protected:
  BackupResult backUp() { return backupDataFile(settings, noStop); }
  QString backupFile() const { return DataFileBackupPath(settings); }
  // What the backup folder holds besides the backup itself: nothing, when no copy is unfinished.
  QStringList leftovers() const {
    QStringList names = QDir(settings.backupDirectory).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral("lanhe.key"));
    return names;
  }
  QString backupReceiptNumber() {
    Database copy;
    EXPECT_TRUE(copy.open(backupFile(), settings.databasePassword));
    return copy.query("SELECT 销售小票号 FROM 销售小票号").cell(0, 0);
  }

  std::atomic_bool noStop{false};
};

TEST_F(Backup, HealthyFileGivesACheckedCopyThatOpensFromReadOnlyMedia) {
  EXPECT_TRUE(backupFile().endsWith("/data/lanhe/backup/lanhe.key"));
  // A change still in the data file's log, not yet in the file itself, is part of the copy.
  ASSERT_TRUE(db.execute("UPDATE 销售小票号 SET 销售小票号=10007"));
  const BackupResult result = backUp();
  ASSERT_EQ(result.outcome, BackupOutcome::Done) << result.detail.toStdString();
  EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();

  // Read-only, and nothing written beside it: no log mode flag in the copy wants journal files.
  EXPECT_EQ(QuickCheck(backupFile(), settings.databasePassword, true), "ok");
  EXPECT_EQ(RunOnFile(backupFile(), settings.databasePassword, "PRAGMA journal_mode", true), QStringList{"delete"});
  EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();

  EXPECT_EQ(backupReceiptNumber(), "10007");
  EXPECT_EQ(FileMode(backupFile()), 0600);
  EXPECT_EQ(FileMode(settings.backupDirectory), 0700);
  // The data file goes on as before.
  EXPECT_EQ(scalar("SELECT 销售小票号 FROM 销售小票号"), "10007");

  ASSERT_TRUE(db.execute("UPDATE 销售小票号 SET 销售小票号=10008"));
  ASSERT_EQ(backUp().outcome, BackupOutcome::Done);
  EXPECT_EQ(backupReceiptNumber(), "10008");
  EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(Backup, DamagedDataFileIsFoundAndThePreviousBackupStays) {
  ASSERT_EQ(backUp().outcome, BackupOutcome::Done);
  const QByteArray previous = ReadFileBytes(backupFile());
  addSaleLines(3000);
  db.close();
  DamageLastPage(DataFilePath(settings));
  ASSERT_NE(QuickCheck(DataFilePath(settings), settings.databasePassword), "ok");
  // The first pages still read: the program opens it and starts.
  ASSERT_TRUE(db.open(DataFilePath(settings), settings.databasePassword));

  const BackupResult result = backUp();
  EXPECT_EQ(result.outcome, BackupOutcome::Damaged) << result.detail.toStdString();
  EXPECT_EQ(ReadFileBytes(backupFile()), previous);
  EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

TEST_F(Backup, NoCopyLeavesThePreviousBackupAndTheDataFileAsTheyWere) {
  ASSERT_EQ(backUp().outcome, BackupOutcome::Done);
  ASSERT_TRUE(db.execute("UPDATE 销售小票号 SET 销售小票号=10009"));
  const auto inode = [&] {
    struct stat st {};
    ::stat(QFile::encodeName(DataFilePath(settings)).constData(), &st);
    return st.st_ino;
  };
  const auto dataFile = inode();

  // A backup folder that is the data folder would put the copy over the file in use.
  writeSettings({"backupDirectory=" + settings.dataDirectory});
  EXPECT_EQ(backUp().outcome, BackupOutcome::Failed);
  EXPECT_EQ(inode(), dataFile);

  // A file where the backup folder should be.
  writeSettings({"backupDirectory=" + path("blocked")});
  QFile blocker(path("blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_EQ(backUp().outcome, BackupOutcome::Failed);
  EXPECT_TRUE(QFileInfo(path("blocked")).isFile());

  // Asked to stop before it began.
  writeSettings({});
  const QByteArray previous = ReadFileBytes(backupFile());
  std::atomic_bool stop{true};
  EXPECT_EQ(backupDataFile(settings, stop).outcome, BackupOutcome::Stopped);
  EXPECT_EQ(ReadFileBytes(backupFile()), previous);
  EXPECT_TRUE(leftovers().isEmpty());

  EXPECT_EQ(scalar("SELECT 销售小票号 FROM 销售小票号"), "10009");
  db.close();
  Database reopened;
  ASSERT_TRUE(reopened.open(DataFilePath(settings), settings.databasePassword));
  EXPECT_EQ(reopened.query("SELECT 销售小票号 FROM 销售小票号").cell(0, 0), "10009");
}

TEST_F(Backup, LeftoversOfARunThatWasKilledDoNotSpoilTheCopy) {
  QDir().mkpath(settings.backupDirectory);
  for (const char* suffix : {".part", ".part-wal", ".part-journal", ".part-shm"}) {
    QFile f(backupFile() + suffix);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(5000, 'x'));
  }
  ASSERT_TRUE(db.execute("UPDATE 销售小票号 SET 销售小票号=10010"));
  ASSERT_EQ(backUp().outcome, BackupOutcome::Done);
  EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
  EXPECT_EQ(QuickCheck(backupFile(), settings.databasePassword, true), "ok");
  EXPECT_EQ(backupReceiptNumber(), "10010");
}

// Staff log in and sell while the copy runs: every sale goes through, nothing waits for the copy,
// and the copy is the data as it stood at one moment: each sale's line and counter together.
TEST_F(Backup, SalesGoOnWhileTheCopyIsMadeAndTheCopyIsConsistent) {
  addSaleLines(20000);
  for (int round = 0; round < 2; ++round) {
    std::atomic_bool done{false};
    BackupResult result;
    std::thread job([&] {
      result = backupDataFile(settings, noStop);
      done = true;
    });
    int sales = 0;
    while (!done || sales < 5) {
      Transaction tx(db);
      ASSERT_TRUE(tx.active());
      ASSERT_TRUE(db.execute("INSERT INTO 销售数据 (销售小票号, 操作时间) VALUES (1, '2024-03-05 10:00:00')"));
      ASSERT_TRUE(db.execute("UPDATE 销售小票号 SET 销售小票号=销售小票号+1"));
      ASSERT_TRUE(tx.commit());
      ++sales;
    }
    job.join();
    ASSERT_EQ(result.outcome, BackupOutcome::Done) << result.detail.toStdString();
    EXPECT_EQ(QuickCheck(backupFile(), settings.databasePassword, true), "ok");
    Database copy;
    ASSERT_TRUE(copy.open(backupFile(), settings.databasePassword));
    const int counter = copy.query("SELECT 销售小票号 FROM 销售小票号").cell(0, 0).toInt();
    const int lines = copy.query("SELECT count(*) FROM 销售数据 WHERE 销售小票号=1").cell(0, 0).toInt();
    EXPECT_EQ(counter - 10000, lines);
    EXPECT_LE(lines, scalar("SELECT count(*) FROM 销售数据 WHERE 销售小票号=1").toInt());
  }
}

// The program ends while the copy or its check runs: the backup is the last good one or the new
// checked copy, never a part of one, and nothing is left beside it.
TEST_F(Backup, StoppedHalfWayLeavesTheLastGoodBackup) {
  addSaleLines(20000);
  const QString part = backupFile() + ".part";
  const qint64 fullSize = QFileInfo(DataFilePath(settings)).size();
  // Stop as the copy begins, and once it is complete and being checked.
  const std::pair<const char*, std::function<bool()>> moments[] = {
      {"copying", [&] { return QFileInfo::exists(part); }},
      {"checking", [&] { return QFileInfo(part).size() >= fullSize; }},
  };
  int receipt = 10011;
  for (const auto& [moment, reached] : moments) {
    SCOPED_TRACE(moment);
    ASSERT_EQ(backUp().outcome, BackupOutcome::Done);
    const QByteArray previous = ReadFileBytes(backupFile());
    ASSERT_TRUE(db.execute("UPDATE 销售小票号 SET 销售小票号=?", {SqlValue::integer(++receipt)}));
    std::atomic_bool stop{false};
    std::atomic_bool finished{false};
    BackupResult result;
    std::thread job([&] {
      result = backupDataFile(settings, stop);
      finished = true;
    });
    while (!finished && !stop)
      if (reached()) stop = true;
    job.join();
    if (result.outcome == BackupOutcome::Stopped) {
      EXPECT_EQ(ReadFileBytes(backupFile()), previous);
    } else {
      ASSERT_EQ(result.outcome, BackupOutcome::Done) << result.detail.toStdString();
      EXPECT_EQ(backupReceiptNumber(), QString::number(receipt));
    }
    EXPECT_EQ(QuickCheck(backupFile(), settings.databasePassword, true), "ok");
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
  }
}

}  // namespace
