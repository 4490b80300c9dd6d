#pragma once
// The backup taken at every start: lanhe.key in the backup directory is only ever replaced by a
// complete copy of the data file that opens with the key and passes the engine's quick check.

#include <QString>
#include <atomic>

struct AppSettings;

enum class BackupOutcome {
  Done,     // the backup directory holds a checked copy of the data file
  Failed,   // no copy this time (the backup directory, a data file never quiet); the last one stays
  Damaged,  // the data file itself does not read or check clean; the last backup stays
  Stopped,  // asked to stop; the last backup stays
};

struct BackupResult {
  BackupOutcome outcome = BackupOutcome::Failed;
  QString detail;  // what went wrong, for the administrator
};

// Copies the data file into the backup directory on connections of its own, so it can run on a
// thread beside the program's work: writers go on meanwhile and the copy is the data as it was
// when it began. The copy is made under a temporary name, made to open without journal files
// (from read-only media too), checked, and only then renamed over the last backup. Once `stop`
// is set it ends within moments, removing its unfinished copy.
BackupResult backupDataFile(const AppSettings& settings, const std::atomic_bool& stop);
