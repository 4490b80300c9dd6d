#pragma once
// Where the data file lives, how a new one comes to be and the backup copy taken at start.

#include <QString>

struct AppSettings;

// lanhe.key in the data directory.
QString DataFilePath(const AppSettings& settings);
// lanhe.key in the backup directory.
QString DataFileBackupPath(const AppSettings& settings);

// Writes a new data file when nothing at all is at its path (a directory counts as present) and
// no backup is there either: a data file gone missing beside its backup is the shop's data lost,
// not a first start, so nothing is created then (not even a folder) and the open that follows
// fails. The file is built complete under a temporary name and renamed into place. An existing
// data file, and its journal files, are made readable by their owner only.
void placeDataFile(const AppSettings& settings);

// Builds a complete new data file at `path` (which must not exist); false when it could not.
bool CreateDataFile(const QString& path, const QString& password);

// Creates the folder and any missing folder above it, readable by the owner only (0700); true
// when it is a folder afterwards. Folders that exist are left as they are.
bool MakePrivateDirectory(const QString& path);
