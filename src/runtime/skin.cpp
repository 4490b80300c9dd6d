#include "runtime/skin.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void ApplySkin(QApplication& app) {
  Q_INIT_RESOURCE(resources);
  // Chinese whatever the machine's language: month and day names in calendars and date boxes,
  // and the buttons of standard dialogs.
  const QLocale chinese(QLocale::Chinese, QLocale::China);
  QLocale::setDefault(chinese);
  auto* translator = new QTranslator(&app);
  if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(translator);
  QFont font(QStringLiteral("Noto Sans CJK SC"));
  font.setPointSize(10);
  QApplication::setFont(font);
  QFile style(QStringLiteral(":/skin.qss"));
  if (style.open(QIODevice::ReadOnly)) app.setStyleSheet(QString::fromUtf8(style.readAll()));
}
