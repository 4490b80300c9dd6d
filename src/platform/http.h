#pragma once
// Plain HTTP GET with bounded waits, so a silent server cannot freeze the till.

#include <QByteArray>
#include <QString>

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // The body that arrived, whatever the status; empty when nothing arrived.
  virtual QByteArray get(const QString& url);

  long connectTimeoutMs = 3000;
  long totalTimeoutMs = 5000;
};
