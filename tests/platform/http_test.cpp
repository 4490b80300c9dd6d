// HttpClient against a real server on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>

#include "platform/http.h"
#include "support/http_server.h"

namespace {

class HttpTest : public ::testing::Test {
 protected:
  // Each test gets its own freshly started server; a failed start aborts the test and prints the
  // server's error text.
  void SetUp() override { ASSERT_TRUE(server.start()) << server.error().toStdString(); }

  // The target is appended as given, path and query included, so a test decides the exact request
  // target the server should see.
  QString url(const QString& target) const { return server.baseUrl() + target; }

  TestHttpServer server;
};

// A port on 127.0.0.1 that refuses connections: bound (so nobody else takes it) but not listening.
class RefusingPort {
 public:
  // Binding to port 0 lets the kernel choose a free loopback port, which getsockname reads back.
  // Since listen() is never called, connections to it are refused. If socket, bind or getsockname
  // fails, port_ stays 0.
  RefusingPort() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port_ = ntohs(address.sin_port);
  }
  ~RefusingPort() {
    // Closing the socket releases the port; until then no other socket can bind to it.
    if (fd_ >= 0) ::close(fd_);
  }
  quint16 port() const { return port_; }

 private:
  int fd_ = -1;
  quint16 port_ = 0;
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // The old value is kept only when the variable was set, so the destructor can tell restoring a
  // value, even an empty one, from removing the variable.
  ScopedEnv(const char* name, const QByteArray& value) : name_(name) {
    if (qEnvironmentVariableIsSet(name)) old_ = qgetenv(name);
    qputenv(name, value);
  }
  ~ScopedEnv() {
    if (old_) qputenv(name_, *old_);
    else qunsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<QByteArray> old_;
};

}  // namespace

TEST_F(HttpTest, ReturnsTheBodyOfA200ByteForByte) {
  // Non-ASCII bytes, CR LF and an embedded NUL together make any text decoding, line-end rewriting
  // or NUL truncation in get show up as a mismatch.
  static const char raw[] = "\xb9\xab\xb8\xe6|line one\r\nline two\0after nul";
  // Subtracting 1 drops only the literal's terminating NUL.
  const QByteArray body(raw, sizeof raw - 1);  // the NUL inside is part of the reply
  server.setReply("/notice", TestHttpServer::Reply::ok(body));

  EXPECT_EQ(HttpClient().get(url("/notice")), body);
}

TEST_F(HttpTest, ReturnsTheErrorPageBodyWhateverTheStatus) {
  // get returns only a body, so a 500 from a set route and a 404 from the default route must both
  // come back as their error pages rather than as empty results.
  server.setReply("/broken", TestHttpServer::Reply::status(500, "Internal Server Error", "<h1>500 oops</h1>"));
  server.setDefaultReply(TestHttpServer::Reply::status(404, "Not Found", "<h1>404 gone</h1>"));

  HttpClient client;
  EXPECT_EQ(client.get(url("/broken")), QByteArray("<h1>500 oops</h1>"));
  EXPECT_EQ(client.get(url("/missing")), QByteArray("<h1>404 gone</h1>"));
  // Two recorded requests for two calls show one request per call, the second for the unrouted
  // path.
  ASSERT_EQ(server.requests().size(), 2);
  EXPECT_EQ(server.requests().at(1).target, QByteArray("/missing"));
}

TEST_F(HttpTest, SendsThePathAndQueryAsGiven) {
  // Percent escapes, a space written as %20 and a dotted value must reach the server unchanged;
  // decoding or re-encoding them would miss the route registered for this exact target.
  const QByteArray target = "/api/counter.php?account=shop%2001&name=%E5%B2%9A%E7%A6%BE&v=2.3";
  server.setReply(target, TestHttpServer::Reply::ok("counted"));

  EXPECT_EQ(HttpClient().get(url(QString::fromLatin1(target))), QByteArray("counted"));

  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests().at(0).method, QByteArray("GET"));
  EXPECT_EQ(server.requests().at(0).target, target);
}

TEST_F(HttpTest, DoesNotFollowRedirects) {
  TestHttpServer::Reply moved = TestHttpServer::Reply::status(302, "Found", "moved");
  // The Location points at a route that exists, so a client that followed it would return
  // "followed" and leave a second request on the server.
  moved.headers.append(qMakePair(QByteArray("Location"), QByteArray("/elsewhere")));
  server.setReply("/old", moved);
  server.setReply("/elsewhere", TestHttpServer::Reply::ok("followed"));

  EXPECT_EQ(HttpClient().get(url("/old")), QByteArray("moved"));
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests().at(0).target, QByteArray("/old"));
}

TEST_F(HttpTest, IgnoresProxySettingsFromTheEnvironment) {
  TestHttpServer proxy;
  ASSERT_TRUE(proxy.start()) << proxy.error().toStdString();
  proxy.setDefaultReply(TestHttpServer::Reply::ok("from the proxy"));
  server.setReply("/notice", TestHttpServer::Reply::ok("direct"));
  // All three proxy variables point at a second server and no_proxy is emptied, so a client
  // honouring the environment would get "from the proxy". The ScopedEnv objects restore each
  // variable when the test ends.
  const ScopedEnv lower("http_proxy", proxy.baseUrl().toLatin1());
  const ScopedEnv upper("HTTP_PROXY", proxy.baseUrl().toLatin1());
  const ScopedEnv all("ALL_PROXY", proxy.baseUrl().toLatin1());
  const ScopedEnv none("no_proxy", "");

  EXPECT_EQ(HttpClient().get(url("/notice")), QByteArray("direct"));
  EXPECT_TRUE(proxy.requests().isEmpty());
}

TEST(Http, ReturnsEmptyWhenTheConnectionIsRefused) {
  RefusingPort refusing;
  // Port 0 means the socket could not be set up; stopping here keeps the test from requesting port
  // 0.
  ASSERT_NE(refusing.port(), 0);

  EXPECT_TRUE(HttpClient().get(QString("http://127.0.0.1:%1/notice").arg(refusing.port())).isEmpty());
}

TEST(Http, ReturnsEmptyForAnEmptyAddress) { EXPECT_TRUE(HttpClient().get(QString()).isEmpty()); }

TEST(Http, BoundsTheWaitsByDefault) {
  const HttpClient client;
  // Defaults in milliseconds: 3000 to connect, 5000 for the whole request.
  EXPECT_EQ(client.connectTimeoutMs, 3000);
  EXPECT_EQ(client.totalTimeoutMs, 5000);
}

TEST_F(HttpTest, GivesUpOnAServerThatNeverAnswersWithinTheTotalTimeout) {
  // A silent reply takes the request and never answers, so only a time-out or a stop can end get.
  server.setDefaultReply(TestHttpServer::Reply::silent());
  HttpClient client;
  client.totalTimeoutMs = 1000;

  QElapsedTimer elapsed;
  elapsed.start();
  const QByteArray body = client.get(url("/notice"));
  const qint64 ms = elapsed.elapsed();

  EXPECT_TRUE(body.isEmpty());
  // The request was sent and then waited on: the whole-request bound ended it, not a refusal.
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests().at(0).target, QByteArray("/notice"));
  // Were the 1000 ms bound ignored, the 5000 ms default would end the wait, well over the 3500 ms
  // allowed here.
  EXPECT_LT(ms, 3500) << "the 1 s whole-request time-out was not applied";
}

TEST_F(HttpTest, GivesUpAtOnceWhenAskedToStop) {
  server.setDefaultReply(TestHttpServer::Reply::silent());
  HttpClient client;
  client.totalTimeoutMs = 120000;  // far beyond the test: only the stop can end the wait
  std::atomic_bool stop{false};
  std::thread stopper([&] {
    // The flag is raised only after the server has seen the request, so the stop reaches get while
    // it waits for a reply. If no request arrives within 10 s, the flag stays false and the check
    // on stop fails.
    if (server.waitForRequests(1, 10000)) stop = true;
  });

  QElapsedTimer elapsed;
  elapsed.start();
  const QByteArray body = client.get(url("/notice"), &stop);
  const qint64 ms = elapsed.elapsed();
  stopper.join();

  EXPECT_TRUE(stop);
  EXPECT_TRUE(body.isEmpty());
  // 60000 ms is half the 120000 ms bound, so passing shows the stop, not the time-out, ended the
  // request.
  EXPECT_LT(ms, 60000) << "the request ran to its bound";
}

TEST(TestHttpServer, StopsWhileAClientIsStillConnected) {
  auto server = std::make_unique<TestHttpServer>();
  ASSERT_TRUE(server->start()) << server->error().toStdString();
  server->setDefaultReply(TestHttpServer::Reply::silent());

  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(server->port());
  // A raw socket keeps the connection open under the test's control while the server is destroyed.
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const char request[] = "GET /wait HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  // MSG_NOSIGNAL keeps a send on a closed connection from raising SIGPIPE; the whole request must
  // go out in one call.
  ASSERT_EQ(::send(fd, request, sizeof request - 1, MSG_NOSIGNAL), ssize_t(sizeof request - 1));
  // Waiting until the server has recorded the request ensures it is holding the connection, never
  // answering, when it is destroyed.
  ASSERT_TRUE(server->waitForRequests(1, 10000));

  server.reset();  // must return although the client still holds its connection

  // The server closed its side: the client sees the end of the stream, no reply.
  char buffer[64];
  // recv returning 0 is the orderly end of stream; a positive count would mean a reply was
  // written, and -1 an error.
  EXPECT_EQ(::recv(fd, buffer, sizeof buffer, 0), 0);
  ::close(fd);
}
