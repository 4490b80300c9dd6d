#pragma once
// A fresh home per test: XDG folders in a temporary directory and, where asked for, a new data
// file copied from one built once per test program (building hashes the seed password).

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data/database.h"
#include "platform/settings.h"

class TempHomeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  QString path(const QString& relative) const { return home_.filePath(relative); }
  // Writes lanhe.conf with the given key=value lines and reloads `settings`.
  void writeSettings(const QStringList& lines);

  QTemporaryDir home_;
  AppSettings settings;
};

class DataFileTest : public TempHomeTest {
 protected:
  void SetUp() override;
  // Copies the prepared new data file to `target`.
  static void copyFreshDataFile(const QString& target);
  // One value of a query, for assertions on stored rows.
  QString scalar(const QString& sql, const SqlValues& values = {});

  Database db;
};
