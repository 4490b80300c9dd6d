#pragma once
// Executable file names of the running processes, for the single-instance guard.

#include <QStringList>

class ProcessList {
 public:
  virtual ~ProcessList() = default;
  // The base name of each process's executable (/proc/<pid>/exe), in /proc order. A process
  // whose link cannot be read (another user's, or one just ended) is skipped.
  virtual QStringList names() const;
};

// Counts the names equal to `programName`, letter case counting.
int CountProcessesNamed(const QStringList& names, const QString& programName);
