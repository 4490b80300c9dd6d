/*
 * Runs the work on its own thread and queues its closure on the receiver's event queue; stop sets
 * the shared flag, then joins the thread.
 */
#include "runtime/background_task.h"

#include <QMetaObject>

BackgroundTask::BackgroundTask(QObject* receiver, Work work) {
  thread_ = std::thread([shared = shared_, receiver, work = std::move(work)] {
    Finish finish = work(shared->stop);
    shared->finished = true;
    if (!finish || shared->stop) return;
    QMetaObject::invokeMethod(
        receiver,
        [shared, finish = std::move(finish)] {
          // Checked again because stop may be set after posting; the copied shared_ptr keeps the
          // flag alive past the task.
          if (!shared->stop) finish();
        },
        Qt::QueuedConnection);
  });
}

BackgroundTask::~BackgroundTask() { stop(); }

void BackgroundTask::stop() {
  shared_->stop = true;
  wait();
}

void BackgroundTask::wait() {
  if (thread_.joinable()) thread_.join();
}
