#pragma once
// A scripted HTTP/1.1 server on 127.0.0.1 for tests: its own thread, plain sockets, one reply
// per request target (path with query), and a record of every request line it received.
// Each connection carries one request and is closed after the reply (Connection: close).

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

class TestHttpServer {
 public:
  struct Reply {
    QByteArray statusLine = "HTTP/1.1 200 OK";
    // Sent as given; Content-Length and Connection: close are added unless present.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Accept and read the request but never answer; the connection stays open until the
    // client gives up or the server stops.
    bool neverAnswer = false;

    static Reply ok(const QByteArray& body);
    static Reply status(int code, const QByteArray& reason, const QByteArray& body);
    static Reply silent();
  };

  struct Request {
    QByteArray method;
    QByteArray target;  // path with query, exactly as it arrived
    QByteArray head;    // request line and headers
  };

  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  // Listens on 127.0.0.1 on a port the system picks. False (with error()) on failure.
  bool start();
  QString error() const { return error_; }
  quint16 port() const { return port_; }
  QString baseUrl() const;  // "http://127.0.0.1:PORT"

  void setReply(const QByteArray& target, const Reply& reply);
  // For targets without a reply of their own; at first a 404 with a short body.
  void setDefaultReply(const Reply& reply);

  QList<Request> requests() const;
  // Waits until at least `count` requests have arrived.
  bool waitForRequests(int count, int timeoutMs) const;

 private:
  struct Connection;
  void run();
  Reply replyFor(const QByteArray& target) const;
  static QByteArray render(const Reply& reply);

  int listenFd_ = -1;
  int wakeFd_[2] = {-1, -1};  // a write to [1] makes the thread leave its loop
  quint16 port_ = 0;
  QString error_;
  std::thread thread_;

  mutable std::mutex mutex_;
  mutable std::condition_variable arrived_;
  QMap<QByteArray, Reply> replies_;
  Reply defaultReply_;
  QList<Request> requests_;
};
