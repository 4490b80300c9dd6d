/*
 * Builds the shared context with the real services, each owned by a unique_ptr, and lets tests
 * replace them one at a time. The destructor's body stops the startup backup before any member is
 * destroyed, and endProgram records the exit code as well as asking the event loop to quit.
 */
#include "runtime/app_context.h"

#include <QCoreApplication>

#include "platform/hotkeys.h"
#include "platform/http.h"
#include "platform/printer.h"
#include "platform/process_list.h"
#include "platform/shell.h"
#include "runtime/background_task.h"
#include "runtime/clock.h"
#include "runtime/message_box.h"
#include "runtime/window_service.h"

AppContext::AppContext(AppSettings s)
    : settings(std::move(s)),
      messages_(std::make_unique<QtMessageBoxService>()),
      windows_(std::make_unique<QtWindowService>(*this)),
      clock_(std::make_unique<Clock>()),
      printer_(std::make_unique<Printer>()),
      http_(std::make_unique<HttpClient>()),
      shell_(std::make_unique<ShellOpener>()),
      processes_(std::make_unique<ProcessList>()),
      hotkeyLayer_(std::make_unique<HotkeyLayer>()) {}

AppContext::~AppContext() {
  // Before the services and state it may report to.
  startupBackup.reset();
}

void AppContext::endProgram(int code) {
  // Stored before exit, which ends only a running loop, so code that runs before the loop starts
  // can still learn through programEnded() that the program has ended.
  programEnded_ = true;
  exitCode_ = code;
  QCoreApplication::exit(code);
}

// Swapping destroys the previous service, so a reference taken earlier from messages() or another
// accessor must not be kept past the swap.
void AppContext::setMessages(std::unique_ptr<MessageBoxService> s) { messages_ = std::move(s); }
void AppContext::setWindows(std::unique_ptr<WindowService> s) { windows_ = std::move(s); }
void AppContext::setClock(std::unique_ptr<Clock> s) { clock_ = std::move(s); }
void AppContext::setPrinter(std::unique_ptr<Printer> s) { printer_ = std::move(s); }
void AppContext::setHttp(std::unique_ptr<HttpClient> s) { http_ = std::move(s); }
void AppContext::setShell(std::unique_ptr<ShellOpener> s) { shell_ = std::move(s); }
void AppContext::setProcesses(std::unique_ptr<ProcessList> s) { processes_ = std::move(s); }
