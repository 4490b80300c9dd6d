#pragma once
// A fresh home per test: XDG folders in a temporary directory and, where asked for, a new data
// file copied from one built once per test program (building hashes the seed password).

#include <gtest/gtest.h>

#include <QByteArray>
#include <QTemporaryDir>

#include "data/database.h"
#include "platform/settings.h"

class TempHomeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  QString path(const QString& relative) const { return home_.filePath(relative); }
  // Writes lanhe.conf with the given key=value lines and reloads `settings`.
  void writeSettings(const QStringList& lines);
  // Copies the prepared new data file to `target`.
  static void copyFreshDataFile(const QString& target);

  QTemporaryDir home_;
  AppSettings settings;
};

// A file's bytes, empty when it cannot be read.
QByteArray ReadFileBytes(const QString& file);
// Permission bits of a file or folder (0600, 0700...), -1 when nothing is there.
int FileMode(const QString& path);
// Inverts one byte of the file's last page, so that page no longer reads with the key.
void DamageLastPage(const QString& file);
// Runs one statement on a connection of its own to the file; the first column of each row, and
// "error: ..." as the last one when it failed.
QStringList RunOnFile(const QString& file, const QString& password, const char* sql, bool readOnly = false);
// The engine's check of the whole file: "ok", its complaints, or its error.
QString QuickCheck(const QString& file, const QString& password, bool readOnly = false);

class DataFileTest : public TempHomeTest {
 protected:
  void SetUp() override;
  // Adds `count` sale lines in one statement, so the data file spans many pages.
  void addSaleLines(int count);
  // One value of a query, for assertions on stored rows.
  QString scalar(const QString& sql, const SqlValues& values = {});

  Database db;
};
