/*
 * Minimal HTTP/1.1 server on loopback for tests, serving one request per connection from a
 * background thread. start() opens the listening socket and a wake pipe, then starts run(), which
 * polls both and every connection. Tests script replies by request target through setReply and
 * setDefaultReply, and read what arrived with requests() and waitForRequests(); these share
 * `mutex_` with the thread, and `arrived_` is signalled after each request. The destructor writes
 * to the wake pipe so that run() leaves its loop, joins the thread, and only then closes the
 * descriptors.
 */
#include "support/http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>
#include <vector>

namespace {

// A head with no blank line within 64 KiB is treated as complete and answered from what arrived.
constexpr qsizetype kMaxHead = 64 * 1024;

bool hasHeader(const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name) {
  for (const auto& header : headers)
    if (header.first.trimmed().compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

}  // namespace

struct TestHttpServer::Connection {
  int fd = -1;
  QByteArray in;
  QByteArray out;
  qsizetype sent = 0;
  bool answered = false;  // the request has been handled (answer queued, or deliberately none)
  bool silent = false;
  bool writeShut = false;
};

TestHttpServer::Reply TestHttpServer::Reply::ok(const QByteArray& body) {
  Reply reply;
  reply.body = body;
  return reply;
}

TestHttpServer::Reply TestHttpServer::Reply::status(int code, const QByteArray& reason, const QByteArray& body) {
  Reply reply;
  reply.statusLine = "HTTP/1.1 " + QByteArray::number(code) + ' ' + reason;
  reply.body = body;
  return reply;
}

TestHttpServer::Reply TestHttpServer::Reply::silent() {
  Reply reply;
  reply.neverAnswer = true;
  return reply;
}

TestHttpServer::TestHttpServer() {
  defaultReply_ = Reply::status(404, "Not Found", "no reply scripted for this path\n");
  defaultReply_.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain")));
}

TestHttpServer::~TestHttpServer() {
  if (thread_.joinable()) {
    const char byte = 'x';
    // Any event on the wake pipe ends run(); EINTR retries the write so the join below cannot wait
    // forever.
    while (::write(wakeFd_[1], &byte, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  // Closed only after the join, so the thread never polls a closed descriptor.
  for (int fd : {listenFd_, wakeFd_[0], wakeFd_[1]})
    if (fd >= 0) ::close(fd);
}

bool TestHttpServer::start() {
  if (thread_.joinable()) {
    error_ = "already started";
    return false;
  }
  if (::pipe2(wakeFd_, O_CLOEXEC | O_NONBLOCK) != 0) {
    error_ = QString("pipe: %1").arg(std::strerror(errno));
    return false;
  }
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;  // the kernel picks a free port; parallel tests never collide
  socklen_t length = sizeof address;
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listenFd_, 64) != 0 ||
      ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    error_ = QString("cannot listen on 127.0.0.1: %1").arg(std::strerror(errno));
    return false;
  }
  // Port 0 was bound, so getsockname gives the real port; it is set before the thread starts, so
  // baseUrl() is valid once start() returns true.
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { run(); });
  return true;
}

QString TestHttpServer::baseUrl() const { return QString("http://127.0.0.1:%1").arg(port_); }

void TestHttpServer::setReply(const QByteArray& target, const Reply& reply) {
  std::lock_guard lock(mutex_);
  replies_[target] = reply;
}

void TestHttpServer::setDefaultReply(const Reply& reply) {
  std::lock_guard lock(mutex_);
  defaultReply_ = reply;
}

QList<TestHttpServer::Request> TestHttpServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

bool TestHttpServer::waitForRequests(int count, int timeoutMs) const {
  std::unique_lock lock(mutex_);
  // The predicate is rechecked under the lock on each wakeup; false means fewer than `count`
  // requests came within the time.
  return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return requests_.size() >= count; });
}

TestHttpServer::Reply TestHttpServer::replyFor(const QByteArray& target) const {
  std::lock_guard lock(mutex_);
  // Unscripted targets get the default reply, the plain-text 404 from the constructor unless
  // replaced.
  return replies_.value(target, defaultReply_);
}

QByteArray TestHttpServer::render(const Reply& reply) {
  QByteArray out = reply.statusLine + "\r\n";
  for (const auto& header : reply.headers) out += header.first + ": " + header.second + "\r\n";
  // Headers the reply already names, matched case-insensitively and trimmed, are not added twice.
  if (!hasHeader(reply.headers, "Content-Length"))
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
  if (!hasHeader(reply.headers, "Connection")) out += "Connection: close\r\n";
  return out + "\r\n" + reply.body;
}

void TestHttpServer::run() {
  std::list<Connection> connections;
  std::vector<pollfd> fds;
  while (true) {
    fds.clear();
    fds.push_back({wakeFd_[0], POLLIN, 0});
    fds.push_back({listenFd_, POLLIN, 0});
    for (const Connection& c : connections) {
      short events = POLLIN;
      // POLLOUT is asked only when there is a reply left to send; otherwise poll would return at
      // once for every writable socket.
      if (c.answered && !c.silent && !c.writeShut) events |= POLLOUT;
      fds.push_back({c.fd, events, 0});
    }
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents) break;

    if (fds[1].revents & POLLIN) {
      while (true) {
        // Non-blocking, so this accepts every waiting connection and stops on EAGAIN.
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) break;
        connections.push_back({});
        connections.back().fd = fd;
      }
    }

    // Connections accepted just now have no pollfd yet; they are served on the next round.
    auto polled = fds.begin() + 2;
    // connections and the pollfds after the first two are in the same order, so both advance
    // together; stopping at the end of fds leaves the just-accepted ones alone.
    for (auto it = connections.begin(); it != connections.end() && polled != fds.end(); ++polled) {
      Connection& c = *it;
      bool closeIt = false;
      if (polled->revents & (POLLIN | POLLHUP | POLLERR)) {
        char buffer[16384];
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
          // Request bodies are not expected (GET only); bytes after the head are ignored.
          if (!c.answered) c.in.append(buffer, n);
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
          closeIt = true;  // the client hung up or the connection broke
        }
        // For "GET /a HTTP/1.1\r\nHost: x\r\n\r\n" the head is the text before the blank line; its
        // first line splits into method "GET" and target "/a".
        const qsizetype end = c.in.indexOf("\r\n\r\n");
        if (!closeIt && !c.answered && (end >= 0 || c.in.size() > kMaxHead)) {
          const QByteArray head = end >= 0 ? c.in.left(end) : c.in;
          const QList<QByteArray> parts = head.left(head.indexOf("\r\n")).split(' ');
          Request request{parts.value(0), parts.value(1), head};
          // replyFor takes mutex_ itself, so it runs before the lock below; std::mutex is not
          // recursive.
          const Reply reply = replyFor(request.target);
          {
            std::lock_guard lock(mutex_);
            requests_.append(request);
          }
          arrived_.notify_all();
          c.answered = true;
          // A silent connection keeps only POLLIN, so it stays open unanswered until the client
          // gives up.
          c.silent = reply.neverAnswer;
          if (!c.silent) c.out = render(reply);
        }
      }
      if (!closeIt && c.answered && !c.silent && !c.writeShut && (polled->revents & POLLOUT)) {
        // MSG_NOSIGNAL makes a send to a client that has gone away return an error instead of
        // raising SIGPIPE.
        const ssize_t n = ::send(c.fd, c.out.constData() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
        if (n > 0) c.sent += n;
        else if (n < 0 && errno != EAGAIN && errno != EINTR) closeIt = true;
        if (c.sent == c.out.size()) {
          // Half-close, then wait for the client to close: closing at once could reset the
          // connection before the client has read the reply.
          ::shutdown(c.fd, SHUT_WR);
          c.writeShut = true;
        }
      }
      if (closeIt) {
        ::close(c.fd);
        // erase returns the next connection, which keeps `it` in step with `polled`.
        it = connections.erase(it);
      } else {
        ++it;
      }
    }
  }
  // Connections still open when the wake pipe fires are closed here, silent ones included.
  for (const Connection& c : connections) ::close(c.fd);
}
