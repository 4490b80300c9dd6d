// Entry routine of the shop program.
#include <QApplication>

#include "data/data_file.h"
#include "data/database.h"
#include "platform/settings.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const AppSettings settings = AppSettings::load();
  placeDataFile(settings);
  Database db;
  if (!db.open(DataFilePath(settings), settings.databasePassword)) return 0;
  backupDataFile(db, settings);
  return 0;
}
