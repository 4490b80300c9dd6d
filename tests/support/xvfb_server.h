#pragma once
// A private X server for tests of keys that act across programs: Xvfb on a display number it
// picks itself among the free ones (-displayfd), listening only on its local socket, so parallel
// test runs and the machine's own displays never meet. Started before the QApplication.

#include <sys/types.h>

#include <string>

class XvfbServer {
 public:
  XvfbServer() = default;
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Starts Xvfb and waits until it accepts clients. False when anything failed; error() says why.
  bool start();
  void stop();
  // What DISPLAY takes, such as ":3".
  std::string display() const { return display_; }
  std::string error() const { return error_; }

 private:
  bool fail(const std::string& message);

  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
  std::string logPath_;
};
