#pragma once
// A private CUPS server for printing tests: its own cupsd in the foreground, with every folder
// in a temporary directory, listening only on a Unix socket there, and queues whose device is a
// capture backend that keeps each job's bytes in a file. The machine's CUPS is never touched.
//
// start() points this thread's libcups (and the process environment) at the server, so code that
// prints to CUPS_HTTP_DEFAULT reaches it; the destructor stops cupsd and puts the environment back.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

class QProcess;

class CupsTestServer {
 public:
  CupsTestServer();
  ~CupsTestServer();
  CupsTestServer(const CupsTestServer&) = delete;
  CupsTestServer& operator=(const CupsTestServer&) = delete;

  // Starts cupsd, waits until it answers and adds the queue `capture` as the default
  // destination. False when anything failed; error() then says why, with cupsd's log.
  bool start();
  // Stops cupsd (also done by the destructor); libcups stays pointed at the dead socket.
  void stop();
  QString error() const { return error_; }

  // What CUPS_SERVER / lpadmin -h take: the path of the server's socket.
  QString server() const;
  static QString defaultQueue() { return QStringLiteral("capture"); }
  // Adds one more raw capture queue; it becomes the default when `makeDefault`.
  bool addQueue(const QString& name, bool makeDefault = false);
  // Deletes a queue; with the default queue gone the server names no default destination.
  bool removeQueue(const QString& name);

  // The bytes of the index-th job (0: first) that reached the queue's device, once the device
  // has taken all of it. Waits up to timeoutMs; *arrived tells a missing job from an empty one.
  QByteArray waitForJobBytes(int index, int timeoutMs, bool* arrived = nullptr,
                             const QString& queue = defaultQueue()) const;
  // Jobs whose bytes have fully reached the queue's device so far.
  int capturedJobCount(const QString& queue = defaultQueue()) const;
  // Jobs the server knows about in any state (pending, held, completed, cancelled, aborted);
  // -1 when it cannot be asked.
  int serverJobCount() const;
  // Jobs still pending, held or printing; -1 when the server cannot be asked.
  int activeServerJobCount() const;

  // cupsd's error log, for failure messages.
  QString errorLog() const;

 private:
  QString path(const QString& relative) const;
  QString captureDir(const QString& queue) const;
  bool writeFiles();
  bool waitUntilAnswering(int timeoutMs);
  bool runLpadmin(const QStringList& arguments);
  void pointClientsHere();
  void restoreEnvironment();
  bool fail(const QString& message);

  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<QProcess> cupsd_;
  QString error_;
  bool environmentChanged_ = false;
  struct SavedVariable {
    QByteArray name;
    std::optional<QByteArray> value;
  };
  QList<SavedVariable> savedEnvironment_;
};
