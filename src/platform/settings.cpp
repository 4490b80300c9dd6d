/*
 * Resolves the settings file and the default data directory from the XDG variables, falling back
 * to folders under the home directory. It then reads each setting from the INI file or takes its
 * default.
 */
#include "platform/settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString homeSubdir(const char* envName, const char* fallback) {
  const QByteArray env = qgetenv(envName);
  // An empty or relative value is ignored, so with XDG_CONFIG_HOME unset and home /home/u the
  // settings file is /home/u/.config/lanhe/lanhe.conf.
  if (!env.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(env))) return QString::fromLocal8Bit(env);
  return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallback);
}

}  // namespace

QString AppSettings::settingsFilePath() {
  return homeSubdir("XDG_CONFIG_HOME", ".config") + QStringLiteral("/lanhe/lanhe.conf");
}

AppSettings AppSettings::load() {
  QSettings file(settingsFilePath(), QSettings::IniFormat);
  AppSettings s;
  const QString defaultData = homeSubdir("XDG_DATA_HOME", ".local/share") + QStringLiteral("/lanhe");
  s.dataDirectory = file.value(QStringLiteral("dataDirectory"), defaultData).toString();
  // The backup default follows the data directory just resolved, so a dataDirectory set in the
  // file moves the default backup folder too.
  s.backupDirectory =
      file.value(QStringLiteral("backupDirectory"), QDir(s.dataDirectory).filePath(QStringLiteral("backup")))
          .toString();
  s.databasePassword = file.value(QStringLiteral("databasePassword"), QStringLiteral("31462907$$$")).toString();
  // These keys have no default; a missing one reads as an empty string.
  s.noticeServer = file.value(QStringLiteral("noticeServer")).toString();
  s.counterServer = file.value(QStringLiteral("counterServer")).toString();
  s.counterAccount = file.value(QStringLiteral("counterAccount")).toString();
  s.feedbackAccount = file.value(QStringLiteral("feedbackAccount")).toString();
  s.receiptWebAddress = file.value(QStringLiteral("receiptWebAddress")).toString();
  return s;
}
