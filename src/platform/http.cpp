/*
 * Fetches a URL through libcurl's multi interface so that a caller on another thread can cut the
 * transfer short. get sets up an easy handle. perform then drives it in polls of at most 50 ms and
 * checks the stop flag between them, while collect appends each chunk that arrives to the body.
 * Global libcurl setup runs once per process, on first use.
 */
#include "platform/http.h"

#include <curl/curl.h>

#include <cstdio>

namespace {

// libcurl treats a return below size*count as an error and aborts, so the whole chunk is always
// claimed.
size_t collect(char* data, size_t size, size_t count, void* user) {
  static_cast<QByteArray*>(user)->append(data, static_cast<qsizetype>(size * count));
  return size * count;
}

bool curlReady() {
  // A function-local static runs the global init once, on the first call; a failure is remembered,
  // and every later get returns empty.
  static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  return ready;
}

// Runs the transfer, looking at `stop` between short waits on the socket.
CURLcode perform(CURL* curl, const std::atomic_bool* stop) {
  const auto stopped = [stop] { return stop && stop->load(); };
  CURLM* multi = curl_multi_init();
  if (!multi) return CURLE_OUT_OF_MEMORY;
  curl_multi_add_handle(multi, curl);
  // Stays the aborted code when the loop ends on the stop flag before libcurl reports the transfer
  // done.
  CURLcode rc = CURLE_ABORTED_BY_CALLBACK;
  int running = 1;
  while (running && !stopped()) {
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
      rc = CURLE_FAILED_INIT;
      break;
    }
    // The 50 ms poll timeout bounds how long a set stop flag goes unnoticed.
    if (running) curl_multi_poll(multi, nullptr, 0, 50, nullptr);
  }
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left))
    if (msg->msg == CURLMSG_DONE) rc = msg->data.result;
  curl_multi_remove_handle(multi, curl);
  curl_multi_cleanup(multi);
  return rc;
}

}  // namespace

QByteArray HttpClient::get(const QString& url, const std::atomic_bool* stop) {
  QByteArray body;
  if (url.isEmpty() || !curlReady()) return body;
  CURL* curl = curl_easy_init();
  if (!curl) return body;
  const QByteArray address = url.toUtf8();
  curl_easy_setopt(curl, CURLOPT_URL, address.constData());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Proxy settings from the environment would send shop traffic elsewhere unasked.
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  // Keeps libcurl from using signals for its timeouts, as get may run off the main thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  const CURLcode rc = perform(curl, stop);
  // A stopped transfer is expected, so only other failures are logged; the body is returned either
  // way, partial if the transfer broke off.
  if (rc != CURLE_OK && !(stop && *stop))
    std::fprintf(stderr, "lanhe: GET %s: %s\n", address.constData(), curl_easy_strerror(rc));
  curl_easy_cleanup(curl);
  return body;
}
