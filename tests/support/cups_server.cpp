#include "support/cups_server.h"

#include <cups/cups.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <map>

namespace {

// cupsd and lpadmin live in sbin, which a non-login PATH may lack.
QString findProgram(const QString& name) {
  QString found = QStandardPaths::findExecutable(name);
  if (found.isEmpty())
    found = QStandardPaths::findExecutable(name, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
  return found;
}

bool writeFile(const QString& path, const QByteArray& content, QFile::Permissions permissions = {}) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  if (file.write(content) != content.size()) return false;
  file.close();
  return permissions == QFile::Permissions{} || file.setPermissions(permissions);
}

// The variables libcups reads to find its server, its client.conf/lpoptions and a default
// destination; a developer's own settings must not redirect the tests' jobs.
const char* const kClientVariables[] = {"CUPS_SERVER", "CUPS_SERVERROOT", "CUPS_ENCRYPTION",
                                        "HOME",        "LPDEST",          "PRINTER"};

}  // namespace

CupsTestServer::CupsTestServer() = default;

CupsTestServer::~CupsTestServer() {
  stop();
  restoreEnvironment();
}

QString CupsTestServer::path(const QString& relative) const { return dir_->filePath(relative); }

QString CupsTestServer::server() const { return dir_ ? path("cups.sock") : QString(); }

QString CupsTestServer::captureDir(const QString& queue) const { return path("capture/" + queue); }

bool CupsTestServer::fail(const QString& message) {
  error_ = message;
  if (cupsd_) {
    cupsd_->waitForReadyRead(0);
    const QByteArray output = cupsd_->readAll();
    if (!output.isEmpty()) error_ += "\n--- cupsd output ---\n" + QString::fromLocal8Bit(output);
  }
  const QString log = errorLog();
  if (!log.isEmpty()) {
    QStringList lines = log.split('\n');
    if (lines.size() > 80) lines = lines.mid(lines.size() - 80);
    error_ += "\n--- cupsd error_log (end) ---\n" + lines.join('\n');
  }
  return false;
}

QString CupsTestServer::errorLog() const {
  if (!dir_) return {};
  QFile file(path("log/error_log"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromLocal8Bit(file.readAll());
}

bool CupsTestServer::writeFiles() {
  for (const char* sub : {"root", "spool", "spool/tmp", "log", "state", "cache", "bin/backend", "capture",
                          "client", "home"}) {
    if (!QDir().mkpath(path(sub))) return fail("cannot create " + path(sub));
  }
  // ServerBin is private so that it can hold the capture backend; cupsd still needs the
  // system's helpers (cups-exec runs every backend).
  for (const char* sub : {"daemon", "notifier", "filter", "driver", "monitor"}) {
    const QString system = QStringLiteral("/usr/lib/cups/") + sub;
    if (QFileInfo::exists(system) && !QFile::link(system, path(QStringLiteral("bin/") + sub)))
      return fail("cannot link " + system);
  }

  // Mode 0700 and owned by the user running cupsd: cupsd then runs it as that user, so it can
  // write into this private, owner-only folder. It takes the file cupsd hands it (or stdin)
  // and renames the copy into place only when complete, so a reader never sees half a job.
  const QByteArray capture = QFile::encodeName(path("capture"));
  const QByteArray backend =
      "#!/bin/sh\n"
      "if [ $# -eq 0 ]; then echo 'direct capture \"Unknown\" \"Test capture\"'; exit 0; fi\n"
      "umask 077\n"
      "dir='" + capture + "'/\"${PRINTER:-unknown}\"\n"
      "mkdir -p \"$dir\" || exit 1\n"
      "out=\"$dir/job-$1\"\n"
      "if [ $# -ge 6 ]; then cat \"$6\" > \"$out.part\" || exit 1\n"
      "else cat > \"$out.part\" || exit 1; fi\n"
      "mv \"$out.part\" \"$out\"\n";
  if (!writeFile(path("bin/backend/capture"), backend, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
    return fail("cannot write the capture backend");

  const QByteArray root = QFile::encodeName(dir_->path());
  const QByteArray files = "ServerRoot " + root + "/root\n"
                           "RequestRoot " + root + "/spool\n"
                           "TempDir " + root + "/spool/tmp\n"
                           "StateDir " + root + "/state\n"
                           "CacheDir " + root + "/cache\n"
                           "ServerBin " + root + "/bin\n"
                           "ErrorLog " + root + "/log/error_log\n"
                           "AccessLog " + root + "/log/access_log\n"
                           "PageLog " + root + "/log/page_log\n";
  // Only the private socket, no browsing or sharing, and no authentication for anything.
  const QByteArray conf = "Listen " + QFile::encodeName(server()) + "\n"
                          "LogLevel debug\n"
                          "Browsing Off\n"
                          "BrowseLocalProtocols none\n"
                          "DefaultShared No\n"
                          "WebInterface No\n"
                          "DefaultAuthType None\n"
                          "DefaultEncryption Never\n"
                          "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                          "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
  if (!writeFile(path("root/cups-files.conf"), files) || !writeFile(path("root/cupsd.conf"), conf))
    return fail("cannot write the cupsd configuration");
  return true;
}

bool CupsTestServer::start() {
  error_.clear();
  if (cupsd_) return fail("the CUPS test server is already running");

  // A Unix socket path is limited to 107 bytes; fall back to /tmp for a long TMPDIR.
  dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/lanhe-cups-XXXXXX");
  if (!dir_->isValid() || server().toLocal8Bit().size() >= int(sizeof(sockaddr_un::sun_path)))
    dir_ = std::make_unique<QTemporaryDir>("/tmp/lanhe-cups-XXXXXX");
  if (!dir_->isValid()) return fail("cannot create a temporary folder: " + dir_->errorString());
  if (!writeFiles()) return false;

  const QString systemCupsd = findProgram("cupsd");
  if (systemCupsd.isEmpty()) return fail("cupsd not found (package cups-daemon)");
  // Run a private copy: where AppArmor is on, the profile for /usr/sbin/cupsd would keep the
  // daemon out of these folders.
  const QString cupsd = path("sbin/cupsd");
  if (!QDir().mkpath(path("sbin")) || !QFile::copy(systemCupsd, cupsd) ||
      !QFile::setPermissions(cupsd, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
    return fail("cannot copy " + systemCupsd + " to " + cupsd);

  cupsd_ = std::make_unique<QProcess>();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : kClientVariables) environment.remove(QString::fromLatin1(name));
  cupsd_->setProcessEnvironment(environment);
  cupsd_->setProcessChannelMode(QProcess::MergedChannels);
  // If the test process dies without running the destructor, cupsd must not outlive it.
  cupsd_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
  cupsd_->start(cupsd, {"-f", "-c", path("root/cupsd.conf"), "-s", path("root/cups-files.conf")});
  if (!cupsd_->waitForStarted(10000)) return fail("cannot run " + cupsd + ": " + cupsd_->errorString());
  if (!waitUntilAnswering(20000)) return false;

  if (!addQueue(defaultQueue(), true)) return false;
  pointClientsHere();
  return true;
}

bool CupsTestServer::waitUntilAnswering(int timeoutMs) {
  const QByteArray socketPath = QFile::encodeName(server());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  QDeadlineTimer deadline(timeoutMs);
  while (true) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected =
        fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0) ::close(fd);
    if (connected) return true;
    // Doubles as the pause between attempts and notices cupsd giving up on its configuration.
    if (cupsd_->waitForFinished(25))
      return fail(QString("cupsd exited with status %1 before it listened").arg(cupsd_->exitCode()));
    if (deadline.hasExpired()) return fail(QString("cupsd did not listen within %1 ms").arg(timeoutMs));
  }
}

bool CupsTestServer::runLpadmin(const QStringList& arguments) {
  const QString lpadmin = findProgram("lpadmin");
  if (lpadmin.isEmpty()) return fail("lpadmin not found (package cups-client)");
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : kClientVariables) environment.remove(QString::fromLatin1(name));
  environment.insert("CUPS_SERVERROOT", path("client"));
  environment.insert("HOME", path("home"));
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(lpadmin, QStringList{"-h", server()} + arguments);
  if (!process.waitForFinished(20000)) {
    process.kill();
    process.waitForFinished();
    return fail("lpadmin " + arguments.join(' ') + " did not finish");
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return fail("lpadmin " + arguments.join(' ') + " failed: " + QString::fromLocal8Bit(process.readAll()));
  return true;
}

bool CupsTestServer::addQueue(const QString& name, bool makeDefault) {
  if (!cupsd_) return fail("the CUPS test server is not running");
  if (!QDir().mkpath(captureDir(name))) return fail("cannot create " + captureDir(name));
  // No -m: a queue without a driver passes jobs to the device untouched.
  if (!runLpadmin({"-p", name, "-E", "-v", "capture:/"})) return false;
  return !makeDefault || runLpadmin({"-d", name});
}

bool CupsTestServer::removeQueue(const QString& name) {
  if (!cupsd_) return fail("the CUPS test server is not running");
  return runLpadmin({"-x", name});
}

void CupsTestServer::pointClientsHere() {
  if (!environmentChanged_) {
    for (const char* name : kClientVariables) {
      const QByteArray value = qgetenv(name);
      savedEnvironment_.append({name, qEnvironmentVariableIsSet(name) ? std::optional(value) : std::nullopt});
    }
    environmentChanged_ = true;
  }
  for (const char* name : kClientVariables) qunsetenv(name);
  qputenv("CUPS_SERVER", QFile::encodeName(server()));
  // An empty client.conf folder and home: no lpoptions default from this machine or user.
  qputenv("CUPS_SERVERROOT", QFile::encodeName(path("client")));
  qputenv("HOME", QFile::encodeName(path("home")));
  // libcups may have read the environment already in this thread.
  cupsSetServer(QFile::encodeName(server()).constData());
}

void CupsTestServer::restoreEnvironment() {
  if (!environmentChanged_) return;
  for (const SavedVariable& variable : savedEnvironment_) {
    if (variable.value) qputenv(variable.name.constData(), *variable.value);
    else qunsetenv(variable.name.constData());
  }
  savedEnvironment_.clear();
  environmentChanged_ = false;
  cupsSetServer(nullptr);
}

void CupsTestServer::stop() {
  if (!cupsd_) return;
  if (cupsd_->state() != QProcess::NotRunning) {
    cupsd_->terminate();
    if (!cupsd_->waitForFinished(10000)) {
      cupsd_->kill();
      cupsd_->waitForFinished(-1);
    }
  }
  cupsd_.reset();
}

int CupsTestServer::capturedJobCount(const QString& queue) const {
  if (!dir_) return 0;
  return QDir(captureDir(queue)).entryList({"job-*"}, QDir::Files).filter(QRegularExpression("^job-\\d+$")).size();
}

QByteArray CupsTestServer::waitForJobBytes(int index, int timeoutMs, bool* arrived, const QString& queue) const {
  if (arrived) *arrived = false;
  if (!dir_ || index < 0) return {};
  const QRegularExpression complete("^job-(\\d+)$");
  QDeadlineTimer deadline(timeoutMs);
  while (true) {
    // Job ids grow with each job, so their order is the order the jobs were sent in.
    std::map<long long, QString> jobs;
    for (const QString& name : QDir(captureDir(queue)).entryList({"job-*"}, QDir::Files)) {
      const QRegularExpressionMatch match = complete.match(name);
      if (match.hasMatch()) jobs.emplace(match.captured(1).toLongLong(), name);
    }
    if (int(jobs.size()) > index) {
      QFile file(QDir(captureDir(queue)).filePath(std::next(jobs.begin(), index)->second));
      if (!file.open(QIODevice::ReadOnly)) return {};
      if (arrived) *arrived = true;
      return file.readAll();
    }
    if (deadline.hasExpired()) return {};
    QThread::msleep(10);
  }
}

namespace {

int countJobs(int which) {
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, nullptr, 0, which);
  if (count > 0) cupsFreeJobs(count, jobs);
  return count;
}

}  // namespace

int CupsTestServer::serverJobCount() const { return countJobs(CUPS_WHICHJOBS_ALL); }

int CupsTestServer::activeServerJobCount() const { return countJobs(CUPS_WHICHJOBS_ACTIVE); }
