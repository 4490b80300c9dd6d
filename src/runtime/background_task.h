#pragma once
// Work that must not hold the windows (a slow server, reading a whole data file): it runs on a
// thread of its own and hands back a closure that runs on the window thread afterwards.
// The work looks at `stop` often and returns soon once it is set; stopping or destroying the
// task sets it and waits for the thread, and the closure of a stopped task never runs.
// The task must end before its receiver is destroyed (the receiver owns it, or outlives it).

#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class BackgroundTask {
 public:
  using Finish = std::function<void()>;
  using Work = std::function<Finish(const std::atomic_bool& stop)>;

  BackgroundTask(QObject* receiver, Work work);
  ~BackgroundTask();
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;

  // Asks the work to end and waits for it.
  void stop();
  // Waits for the work to end on its own; its closure then waits in the receiver's event queue.
  void wait();
  // True once the work has returned.
  bool finished() const { return shared_->finished; }

 private:
  struct Shared {
    std::atomic_bool stop{false};
    std::atomic_bool finished{false};
  };
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  std::thread thread_;
};
