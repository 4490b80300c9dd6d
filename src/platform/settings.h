#pragma once
// The program's own settings, from lanhe/lanhe.conf under the user's configuration directory.
// Read once at start; a setting missing from the file takes its default.

#include <QString>

struct AppSettings {
  QString dataDirectory;     // where lanhe.key lives
  QString backupDirectory;   // where the start-up backup copy goes
  QString databasePassword;  // key of the data file
  QString noticeServer;      // scheme://host:port, empty: no notice request
  QString counterServer;     // scheme://host:port, empty: no page-view request
  QString counterAccount;
  QString feedbackAccount;
  QString receiptWebAddress;

  // Reads the settings file (XDG_CONFIG_HOME), filling defaults (XDG_DATA_HOME for the data).
  static AppSettings load();
  static QString settingsFilePath();
};
