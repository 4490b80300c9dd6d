#pragma once
// Where the data file lives, how a new one comes to be and the backup copy taken at start.

#include <QString>

struct AppSettings;
class Database;

// lanhe.key in the data directory.
QString DataFilePath(const AppSettings& settings);
// lanhe.key in the backup directory.
QString DataFileBackupPath(const AppSettings& settings);

// Writes a new data file when nothing at all is at its path (a directory counts as present).
// The file is built complete under a temporary name and renamed into place.
void placeDataFile(const AppSettings& settings);

// Builds a complete new data file at `path` (which must not exist); false when it could not.
bool CreateDataFile(const QString& path, const QString& password);

// Copies the open data file into the backup directory. A failure stops nothing; it is written
// as one line to standard error for the administrator.
void backupDataFile(Database& db, const AppSettings& settings);
