#pragma once
// Plain HTTP GET with bounded waits, so a silent server cannot freeze the till.

#include <QByteArray>
#include <QString>
#include <atomic>

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // The body that arrived, whatever the status; empty when nothing arrived. Gives up within a
  // few hundredths of a second once `stop` is set (from another thread).
  virtual QByteArray get(const QString& url, const std::atomic_bool* stop = nullptr);

  long connectTimeoutMs = 3000;
  long totalTimeoutMs = 5000;
};
