// The main window against real services: the HTTP requests to a server on 127.0.0.1 and the
// reprint to a CUPS server of the test's own.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "app/main_window.h"
#include "platform/encoding.h"
#include "support/app_fixture.h"
#include "support/cups_server.h"
#include "support/http_server.h"

namespace {

class MainWindowServices : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    logInAs("admin");
  }
  HttpClient* useRealHttp(long totalTimeoutMs) {
    auto real = std::make_unique<HttpClient>();
    real->totalTimeoutMs = totalTimeoutMs;
    HttpClient* out = real.get();
    ctx->setHttp(std::move(real));
    return out;
  }
  void pointAt(const TestHttpServer& server) {
    writeSettings({"noticeServer=" + server.baseUrl(), "counterServer=" + server.baseUrl(), "counterAccount=A1"});
    ctx->settings = settings;
  }
};

TEST_F(MainWindowServices, RequestsReachTheServersAndTheNoticeIsShown) {
  TestHttpServer server;
  ASSERT_TRUE(server.start()) << server.error().toStdString();
  server.setReply("/api/ruanku/rovuveruvererevara/1.txt",
                  TestHttpServer::Reply::ok(QString::fromUtf8("新品上架，欢迎选购").toUtf8()));
  server.setReply("/go1?id=A1&pvFlag=1", TestHttpServer::Reply::ok("counted"));
  pointAt(server);
  useRealHttp(5000);
  主窗口* w = openMainWindow();
  ASSERT_NE(w, nullptr);
  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 2);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/go1?id=A1&pvFlag=1");
  EXPECT_EQ(requests[1].target, "/api/ruanku/rovuveruvererevara/1.txt");
  EXPECT_EQ(w->ui.编辑框2->text(), QString::fromUtf8("新品上架，欢迎选购"));
}

TEST_F(MainWindowServices, AnErrorPageIsShownAsText) {
  TestHttpServer server;
  ASSERT_TRUE(server.start());
  server.setDefaultReply(TestHttpServer::Reply::status(404, "Not Found", "<h1>404 Not Found</h1>"));
  pointAt(server);
  useRealHttp(5000);
  主窗口* w = openMainWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ui.编辑框2->text(), "<h1>404 Not Found</h1>");
}

TEST_F(MainWindowServices, ASilentServerDelaysTheStartOnlyByTheBound) {
  TestHttpServer server;
  ASSERT_TRUE(server.start());
  server.setDefaultReply(TestHttpServer::Reply::silent());
  pointAt(server);
  useRealHttp(1000);
  QElapsedTimer started;
  started.start();
  主窗口* w = openMainWindow();
  ASSERT_NE(w, nullptr);
  // Two requests, each cut off after its bound; generous slack for a loaded machine.
  EXPECT_LT(started.elapsed(), 6000);
  EXPECT_EQ(server.requests().size(), 2);
  EXPECT_EQ(w->ui.编辑框2->text(), "");
  EXPECT_EQ(w->ui.编辑框EX5->text(), "10001");
}

TEST_F(MainWindowServices, NoServerListeningShowsNothing) {
  writeSettings({"noticeServer=http://127.0.0.1:1", "counterServer=http://127.0.0.1:1"});
  ctx->settings = settings;
  useRealHttp(5000);
  主窗口* w = openMainWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->ui.编辑框2->text(), "");
}

// The real printer path; only the dialog's choice is scripted.
class DialogChoosesPrinter : public Printer {
 public:
  explicit DialogChoosesPrinter(QString name) : name_(std::move(name)) {}
  std::optional<QString> choosePrinter(QWidget*) override { return name_; }

 private:
  QString name_;
};

TEST_F(MainWindowServices, F9SendsTheLastReceiptToTheChosenPrinter) {
  CupsTestServer cups;
  ASSERT_TRUE(cups.start()) << cups.error().toStdString();
  ASSERT_TRUE(cups.addQueue("counter-58mm"));
  ctx->setPrinter(std::make_unique<DialogChoosesPrinter>("counter-58mm"));
  主窗口* w = openMainWindow();
  ASSERT_NE(w, nullptr);
  ctx->lastReceiptText = QString::fromUtf8("    柏川鸣零售终端销售软件\r\n********************************\r\n合计：13.5");
  pressKey(w, Qt::Key_F9);
  bool arrived = false;
  const QByteArray bytes = cups.waitForJobBytes(0, 15000, &arrived, "counter-58mm");
  ASSERT_TRUE(arrived) << cups.errorLog().toStdString();
  EXPECT_EQ(bytes, TextToGbk(ctx->lastReceiptText));
  EXPECT_TRUE(bytes.contains("\xb0\xd8\xb4\xa8\xc3\xf9"));  // 柏川鸣 in GBK
  EXPECT_EQ(cups.capturedJobCount(), 0);  // nothing went to the default queue
}

}  // namespace
