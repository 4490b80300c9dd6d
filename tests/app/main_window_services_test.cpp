// The main window against real services: the HTTP requests to a server on 127.0.0.1 and the
// reprint to a CUPS server of the test's own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include "app/main_window.h"
#include "platform/encoding.h"
#include "runtime/background_task.h"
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
  finishWebRequests(w);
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
  finishWebRequests(w);
  EXPECT_EQ(w->ui.编辑框2->text(), "<h1>404 Not Found</h1>");
}

// A server that takes the connection and never answers: the till is there at once, and closing
// it ends the program at once, the notice request never made.
TEST_F(MainWindowServices, ASilentServerHoldsNeitherTheStartNorTheEnd) {
  TestHttpServer server;
  ASSERT_TRUE(server.start());
  server.setDefaultReply(TestHttpServer::Reply::silent());
  pointAt(server);
  // A bound far beyond the test, so only giving up can end the waits.
  useRealHttp(120000);
  主窗口* w = openMainWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->ui.编辑框EX5->text(), "10001");
  EXPECT_EQ(w->ui.编辑框2->text(), "");
  ASSERT_NE(w->webRequests(), nullptr);
  EXPECT_FALSE(w->webRequests()->finished());
  // The counter request is under way, and waits on its silent server.
  ASSERT_TRUE(server.waitForRequests(1, 5000));
  EXPECT_FALSE(w->webRequests()->finished());

  QElapsedTimer closing;
  closing.start();
  w->close();
  EXPECT_LT(closing.elapsed(), 60000) << "the close waited for the request's bound";
  EXPECT_TRUE(ctx->programEnded());
  // The close gave the waiting request up: the notice request, next in line, never went out.
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests()[0].target, "/go1?id=A1&pvFlag=1");
}

TEST_F(MainWindowServices, TheNoticeLineFillsWhenItsAnswerComes) {
  TestHttpServer server;
  ASSERT_TRUE(server.start());
  server.setReply("/api/ruanku/rovuveruvererevara/1.txt",
                  TestHttpServer::Reply::ok(QString::fromUtf8("本店周日休息").toUtf8()));
  server.setReply("/go1?id=A1&pvFlag=1", TestHttpServer::Reply::ok("counted"));
  pointAt(server);
  useRealHttp(5000);
  主窗口* w = openMainWindow();
  ASSERT_NE(w, nullptr);
  QElapsedTimer waited;
  waited.start();
  while (w->ui.编辑框2->text().isEmpty() && waited.elapsed() < 20000)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_EQ(w->ui.编辑框2->text(), QString::fromUtf8("本店周日休息"));
  EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(MainWindowServices, NoServerListeningShowsNothing) {
  writeSettings({"noticeServer=http://127.0.0.1:1", "counterServer=http://127.0.0.1:1"});
  ctx->settings = settings;
  useRealHttp(5000);
  主窗口* w = openMainWindow();
  ASSERT_NE(w, nullptr);
  finishWebRequests(w);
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
