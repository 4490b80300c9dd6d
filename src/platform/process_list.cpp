/*
 * Lists running programs by walking /proc. Each all-digit entry is a process, and its exe link
 * gives the executable's path, reduced to the file name.
 */
#include "platform/process_list.h"

#include <dirent.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

QStringList ProcessList::names() const {
  QStringList out;
  DIR* proc = ::opendir("/proc");
  if (!proc) return out;
  while (dirent* entry = ::readdir(proc)) {
    const char* name = entry->d_name;
    // An empty name is not a process id; "." and ".." fail the digit test.
    bool pid = *name != '\0';
    for (const char* c = name; *c; ++c) pid = pid && *c >= '0' && *c <= '9';
    if (!pid) continue;
    char target[4096];
    const QByteArray link = QByteArray("/proc/") + name + "/exe";
    // readlink does not terminate the text, so its length n alone bounds the path.
    const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
    if (n <= 0) continue;
    QByteArray path(target, static_cast<qsizetype>(n));
    // A replaced executable reads "<path> (deleted)"; the program is still the same one.
    if (path.endsWith(" (deleted)")) path.chop(10);
    out << QFileInfo(QFile::decodeName(path)).fileName();
  }
  ::closedir(proc);
  return out;
}

int CountProcessesNamed(const QStringList& names, const QString& programName) {
  int count = 0;
  for (const QString& n : names)
    if (n == programName) ++count;
  return count;
}
