#pragma once
// Fakes of the services, for tests: they record what the program asked for and answer from a
// script, so no test blocks on a modal loop or reaches a real printer, browser or network.

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <deque>
#include <optional>

#include "platform/http.h"
#include "platform/printer.h"
#include "platform/process_list.h"
#include "platform/shell.h"
#include "runtime/clock.h"
#include "runtime/form_window.h"
#include "runtime/message_box.h"
#include "runtime/window_service.h"

struct ShownMessage {
  QString text;
  QString title;
  MessageIcon icon;
  MessageButtons buttons;
  // The window the box stands over.
  QPointer<QWidget> parent;
};

class FakeMessageBox : public MessageBoxService {
 public:
  int show(QWidget* parent, const QString& text, MessageIcon icon, MessageButtons buttons,
           const QString& title) override;
  // Answers for the next Yes/No questions, in order; an unscripted question answers No.
  void answer(int reply) { answers.push_back(reply); }
  QStringList texts() const;
  QString lastText() const { return shown.isEmpty() ? QString() : shown.last().text; }

  QList<ShownMessage> shown;
  std::deque<int> answers;
  // Runs while a box is "open", as code would run while a real box waits.
  std::function<void(const ShownMessage&)> onShow;
};

struct OpenedWindow {
  QString name;
  bool modal;
};

// Records each opening; builds and shows the window without waiting when the program knows it.
class FakeWindowService : public WindowService {
 public:
  explicit FakeWindowService(AppContext& ctx) : ctx_(ctx) {}
  void open(const QString& name, bool modal) override;
  QStringList names() const;
  // The last window of that name that was built and is still open.
  FormWindow* window(const QString& name) const;

  QList<OpenedWindow> opened;
  bool buildWindows = true;

 private:
  AppContext& ctx_;
  QList<QPair<QString, QPointer<FormWindow>>> built_;
};

class FakeClock : public Clock {
 public:
  QDateTime now() const override { return time; }
  QDateTime time = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 12));
};

class FakePrinter : public Printer {
 public:
  bool printRaw(const QByteArray& bytes, const QString& destination) override {
    jobs.append({bytes, destination});
    return true;
  }
  bool hasDefaultDestination() override { return defaultDestination; }
  std::optional<QString> choosePrinter(QWidget*) override {
    ++dialogs;
    return chosen;
  }
  QList<QPair<QByteArray, QString>> jobs;
  bool defaultDestination = true;
  std::optional<QString> chosen = QStringLiteral("receipt-printer");
  int dialogs = 0;
};

class FakeHttp : public HttpClient {
 public:
  QByteArray get(const QString& url, const std::atomic_bool*) override {
    requested << url;
    return replies.value(url);
  }
  QStringList requested;
  QMap<QString, QByteArray> replies;
};

class FakeShell : public ShellOpener {
 public:
  void open(const QUrl& target) override { opened << target; }
  QList<QUrl> opened;
};

class FakeProcessList : public ProcessList {
 public:
  QStringList names() const override { return running; }
  QStringList running = {QStringLiteral("bash"), QStringLiteral("lanhe")};
};
