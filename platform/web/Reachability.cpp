/*
 * Keeps a cached answer to whether a network is reachable, refreshed by one worker thread. Readers
 * take the last answer from an atomic and ask for a new one by setting requested_ under mutex_.
 * Run picks the request up, releases the lock for the check itself, then stores the result, raises
 * checks_ and signals finished_. wake_ tells the sleeping worker of a request or a shutdown, while
 * abort_ reaches a probe that is already running.
 */
#include "web/Reachability.h"

#include <curl/curl.h>


#include "core/Files.h"
#include "web/CurlGlobal.h"

namespace wv {

namespace {

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string ReadProcFile(const char* path) {
  std::string text;
  ReadFileCapped(path, FileCaps::kSmallJson, text);
  return text;
}

}  // namespace

Reachability::Reachability(Options options) : options_(std::move(options)) {
  CurlGlobalInit();
  worker_ = std::thread([this] { Run(); });
  RequestCheck();
}

Reachability::~Reachability() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex so the worker cannot test its wait condition, miss the change and then
    // sleep through the notification, which would hang the join.
    stopping_ = true;
  }
  abort_.store(true);
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

NetworkReachability Reachability::Get() {
  if (NowMs() - lastCheckStartMs_.load() > static_cast<int64_t>(options_.refreshSeconds * 1000.0)) RequestCheck();
  return static_cast<NetworkReachability>(state_.load());
}

NetworkReachability Reachability::Refresh(double timeoutSeconds) {
  // The target is counted in finished checks. With checks_ at 4 and a check running it is 6, since
  // the running one makes 5; with the worker idle it is 5.
  std::unique_lock<std::mutex> lock(mutex_);
  // A check already running started before this call: wait for the one after it.
  uint64_t target = checks_.load() + (running_ ? 2 : 1);
  requested_ = true;
  lastCheckStartMs_.store(NowMs());
  wake_.notify_all();
  finished_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                     [&] { return checks_.load() >= target || stopping_; });
  return static_cast<NetworkReachability>(state_.load());
}

void Reachability::RequestCheck() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (requested_) return;
    requested_ = true;
  }
  lastCheckStartMs_.store(NowMs());
  wake_.notify_all();
}

void Reachability::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return requested_ || stopping_; });
    if (stopping_) return;
    // Cleared before the check, not after, so a request made while it runs leads to another round.
    requested_ = false;
    running_ = true;
    lastCheckStartMs_.store(NowMs());
    lock.unlock();
    NetworkReachability result = Check();
    lock.lock();
    running_ = false;
    state_.store(static_cast<int>(result));
    // Raised after state_ is stored, so a Refresh that sees its target reached reads that check's
    // result.
    checks_.fetch_add(1);
    finished_.notify_all();
  }
}

NetworkReachability Reachability::Check() const {
  if (!options_.probeAddress.empty()) return Probe();
  return Network::FromRouteTables(ReadProcFile("/proc/net/route"), ReadProcFile("/proc/net/ipv6_route"));
}

NetworkReachability Reachability::Probe() const {
  CURL* e = curl_easy_init();
  if (!e) return NetworkReachability::NotReachable;
  curl_easy_setopt(e, CURLOPT_URL, options_.probeAddress.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.probeTimeoutSeconds * 1000.0));
  // Shutting down ends a probe at once instead of waiting for its timeout.
  curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(e, CURLOPT_XFERINFODATA, &abort_);
  curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION,
                   +[](void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) -> int {
                     // A non-zero return makes curl_easy_perform fail, so an aborted probe reports
                     // NotReachable.
                     return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
                   });
  CURLcode code = curl_easy_perform(e);
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(e);
  return code == CURLE_OK && status > 0 ? NetworkReachability::ReachableViaLocalAreaNetwork
                                        : NetworkReachability::NotReachable;
}

}  // namespace wv
