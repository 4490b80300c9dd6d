/*
 * Runs a private Xvfb as a child process. start makes a temporary log for its output and a pipe,
 * forks and execs Xvfb with -displayfd set to the pipe's write end, then reads a display number up
 * to a newline for at most 30 s. fail records the message with the log's text and calls stop. stop
 * ends the child with SIGTERM and, after about 5 s, SIGKILL, then removes the log. pid_ above zero
 * marks a running server.
 */
#include "support/xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

XvfbServer::~XvfbServer() { stop(); }

// The log is read before stop deletes it.
bool XvfbServer::fail(const std::string& message) {
  error_ = message;
  std::ifstream log(logPath_);
  std::stringstream text;
  text << log.rdbuf();
  if (!text.str().empty()) error_ += "\n--- Xvfb output ---\n" + text.str();
  stop();
  return false;
}

bool XvfbServer::start() {
  if (pid_ > 0) {
    error_ = "Xvfb is already running";
    return false;
  }
  // mkstemp rewrites the X's in place, so logTemplate then holds the real path.
  char logTemplate[] = "/tmp/lanhe-xvfb-XXXXXX";
  const int logFd = ::mkstemp(logTemplate);
  if (logFd < 0) return fail("cannot create a log file for Xvfb");
  logPath_ = logTemplate;
  int pipeFds[2];
  // O_CLOEXEC keeps both ends out of the exec'd Xvfb. The child clears the flag on the write end
  // only, so only that end survives as the -displayfd descriptor.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    ::close(logFd);
    return fail("cannot create a pipe for Xvfb");
  }
  const std::string fdText = std::to_string(pipeFds[1]);
  const char* const argv[] = {"Xvfb", "-displayfd", fdText.c_str(), "-screen", "0", "1280x800x24",
                              "-nolisten", "tcp", "-noreset", nullptr};
  pid_ = ::fork();
  if (pid_ == 0) {
    // Xvfb must not outlive a test program that dies without stopping it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    ::fcntl(pipeFds[1], F_SETFD, 0);
    ::dup2(logFd, STDOUT_FILENO);
    ::dup2(logFd, STDERR_FILENO);
    ::execvp(argv[0], const_cast<char* const*>(argv));
    ::_exit(127);
  }
  ::close(logFd);
  ::close(pipeFds[1]);
  // A failed fork still closed the log and the write end above, so only the read end is left.
  if (pid_ < 0) {
    ::close(pipeFds[0]);
    return fail("cannot start Xvfb");
  }
  // Xvfb writes its display number once it listens.
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // Reads pile up until a newline; "3\n" ends as display ":3".
  while (number.empty() || number.back() != '\n') {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd waiting{pipeFds[0], POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
    // A signal during poll only restarts the wait with the time that is left.
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[32];
    const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
    if (got <= 0) break;  // Xvfb ended
    number.append(buffer, static_cast<size_t>(got));
  }
  ::close(pipeFds[0]);
  // The same message covers Xvfb exiting early, which shows as end of file.
  if (number.empty() || number.back() != '\n')
    return fail("Xvfb (package xvfb) did not report a display within 30 s");
  number.pop_back();
  display_ = ":" + number;
  return true;
}

void XvfbServer::stop() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    int status = 0;
    bool ended = false;
    // 500 polls at 10 ms give Xvfb about 5 s to exit before SIGKILL.
    for (int i = 0; i < 500 && !ended; ++i) {
      ended = ::waitpid(pid_, &status, WNOHANG) == pid_;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
  }
  if (!logPath_.empty()) {
    ::unlink(logPath_.c_str());
    logPath_.clear();
  }
}
