/*
 * Runs HTTP transfers on one worker thread that owns the running curl handles. Start puts a
 * transfer in the inbox and wakes the worker, which sets it up, drives it through the multi handle
 * and passes the result to its callback. Cancel ends a transfer still in the inbox itself and
 * otherwise leaves its id for the worker. The mutex guards the inbox, the cancel list, the count
 * and the ids, and callbacks run with it released.
 */
#include "web/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "web/CurlGlobal.h"

namespace wv {

namespace {

constexpr int kMaxRedirects = 5;

std::string StatusError(long status) { return "HTTP error " + std::to_string(status); }

}  // namespace

// The once flag lets clients be constructed on several threads at the same time.
void CurlGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct HttpClient::Impl {
  // Curl keeps raw pointers to this object, its error buffer and its request body. It is therefore
  // held by unique_ptr: moving it from inbox to running leaves the address unchanged.
  struct Transfer {
    uint64_t id = 0;
    HttpRequestOptions opts;
    Callback done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string received;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
  };

  mutable std::mutex mutex;
  std::deque<std::unique_ptr<Transfer>> inbox;  // queued, not yet on the worker
  std::vector<uint64_t> cancels;
  size_t count = 0;  // queued + running
  std::atomic<bool> stopping{false};
  uint64_t nextId = 0;

  CURLM* multi = nullptr;
  // Needs no lock, since only the worker touches it.
  std::map<CURL*, std::unique_ptr<Transfer>> running;  // worker thread only
  std::thread worker;

  static size_t OnData(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t bytes = size * n;
    // Counts the bytes as delivered, so it also stops an answer that announced no length. With a
    // limit of 1000 and 900 received, a block of 100 fits and one of 101 aborts.
    if (t->received.size() + bytes > t->opts.maxResponseBytes) {
      t->tooLarge = true;
      return 0;  // aborts the transfer
    }
    t->received.append(data, bytes);
    return bytes;
  }

  // Leaves easy null when curl gives no handle; Run checks for that before adding the transfer.
  void Setup(Transfer& t) {
    CURL* e = curl_easy_init();
    t.easy = e;
    if (!e) return;
    curl_easy_setopt(e, CURLOPT_URL, t.opts.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are held to the same two protocols as the first URL.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
    // Keeps curl from using signals, which do not suit a process with several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Wreckvale/1.0");
    // 30 seconds becomes 30000 ms; zero or a negative value sets no overall limit.
    long timeoutMs = t.opts.timeoutSeconds > 0 ? static_cast<long>(t.opts.timeoutSeconds * 1000.0) : 0L;
    if (timeoutMs > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.opts.maxResponseBytes));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnData);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(e, CURLOPT_PRIVATE, &t);
    if (t.opts.method == "POST") {
      curl_easy_setopt(e, CURLOPT_POST, 1L);
      // Curl does not copy this data, so opts.body must stay unchanged until the handle is
      // released.
      curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.opts.body.data());
      curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.opts.body.size()));
    } else if (t.opts.method == "HEAD") {
      curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else if (t.opts.method != "GET") {
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, t.opts.method.c_str());
    }
    for (auto& [k, v] : t.opts.headers) t.headers = curl_slist_append(t.headers, (k + ": " + v).c_str());
    // No "Expect: 100-continue" round trip for bodies.
    if (t.opts.method == "POST") t.headers = curl_slist_append(t.headers, "Expect:");
    if (t.headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers);
  }

  // The handle leaves the multi before it is destroyed, and the header list is freed last because
  // the handle refers to it.
  void Release(Transfer& t) {
    if (t.easy) {
      curl_multi_remove_handle(multi, t.easy);
      curl_easy_cleanup(t.easy);
      t.easy = nullptr;
    }
    if (t.headers) curl_slist_free_all(t.headers);
    t.headers = nullptr;
  }

  void Finish(std::unique_ptr<Transfer> t, HttpResponse r) {
    Release(*t);
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Counted down before the callback, so pending() called from there no longer includes this
      // transfer. With the lock released, the callback can also call Start or Cancel without
      // deadlock.
      --count;
    }
    if (t->done) t->done(std::move(r));
  }

  HttpResponse Completed(Transfer& t, CURLcode code) {
    HttpResponse r;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = status;
    if (code != CURLE_OK) {
      r.outcome = HttpOutcome::NetworkError;
      // Checked first, since an abort from OnData would otherwise be reported as a plain write
      // error.
      if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        r.error = "the answer is larger than " + std::to_string(t.opts.maxResponseBytes) + " bytes";
      else if (t.errorText[0])
        r.error = t.errorText;
      else
        r.error = curl_easy_strerror(code);
      return r;
    }
    // Taken before the status is judged, so a 404 keeps its body alongside "HTTP error 404".
    r.body = std::move(t.received);
    if (status >= 400) {
      r.outcome = HttpOutcome::HttpError;
      r.error = StatusError(status);
    } else {
      r.outcome = HttpOutcome::Success;
    }
    return r;
  }

  static HttpResponse Failure(std::string why) {
    HttpResponse r;
    r.outcome = HttpOutcome::NetworkError;
    r.error = std::move(why);
    return r;
  }

  void Run() {
    while (!stopping.load()) {
      std::deque<std::unique_ptr<Transfer>> fresh;
      std::vector<uint64_t> cancelled;
      {
        std::lock_guard<std::mutex> lock(mutex);
        // Swapping empties both lists in one short hold of the lock; the slow work follows outside
        // it.
        fresh.swap(inbox);
        cancelled.swap(cancels);
      }
      for (auto& t : fresh) {
        Setup(*t);
        if (!t->easy || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
          Finish(std::move(t), Failure("cannot start the transfer"));
          continue;
        }
        CURL* key = t->easy;
        running.emplace(key, std::move(t));
      }
      // Handled after the fresh transfers, so a cancel that arrives just after its transfer left
      // the inbox still finds it in running. An id that has already finished matches nothing and
      // is dropped.
      for (uint64_t id : cancelled) {
        for (auto it = running.begin(); it != running.end(); ++it) {
          if (it->second->id != id) continue;
          auto t = std::move(it->second);
          running.erase(it);
          Finish(std::move(t), Failure("cancelled"));
          break;
        }
      }
      int active = 0;
      curl_multi_perform(multi, &active);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = running.find(msg->easy_handle);
        if (it == running.end()) continue;
        // Copied now, because the message is no longer valid once Finish removes the handle.
        CURLcode code = msg->data.result;
        auto t = std::move(it->second);
        running.erase(it);
        HttpResponse r = Completed(*t, code);
        Finish(std::move(t), std::move(r));
      }
      if (stopping.load()) break;
      // Sleeps until there is network activity, a wakeup or one second has passed. A wakeup sent
      // just before this call is not lost; it makes the poll return at once.
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Shutting down: everything left ends as cancelled.
    for (auto& [easy, t] : running) {
      (void)easy;
      Release(*t);
      if (t->done) t->done(Failure("cancelled"));
    }
    running.clear();
    std::deque<std::unique_ptr<Transfer>> rest;
    {
      std::lock_guard<std::mutex> lock(mutex);
      rest.swap(inbox);
      count = 0;
    }
    for (auto& t : rest)
      if (t->done) t->done(Failure("cancelled"));
  }
};

// The worker starts last, because Run uses the multi handle immediately.
HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
  CurlGlobalInit();
  impl_->multi = curl_multi_init();
  impl_->worker = std::thread([this] { impl_->Run(); });
}

// The flag is set before the wakeup so the worker sees it on waking. The multi handle goes only
// after the join, when the worker has released its transfers. The client must not be destroyed
// from one of its own callbacks, as the worker cannot join itself.
HttpClient::~HttpClient() {
  impl_->stopping.store(true);
  curl_multi_wakeup(impl_->multi);
  if (impl_->worker.joinable()) impl_->worker.join();
  curl_multi_cleanup(impl_->multi);
}

uint64_t HttpClient::Start(HttpRequestOptions opts, Callback done) {
  auto t = std::make_unique<Impl::Transfer>();
  t->opts = std::move(opts);
  t->done = std::move(done);
  uint64_t id;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    // Ids start at 1, so 0 never names a transfer. The callback may run before Start has returned
    // the id.
    id = ++impl_->nextId;
    t->id = id;
    impl_->inbox.push_back(std::move(t));
    ++impl_->count;
  }
  curl_multi_wakeup(impl_->multi);
  return id;
}

void HttpClient::Cancel(uint64_t id) {
  std::unique_ptr<Impl::Transfer> queued;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    for (auto it = impl_->inbox.begin(); it != impl_->inbox.end(); ++it) {
      if ((*it)->id != id) continue;
      queued = std::move(*it);
      impl_->inbox.erase(it);
      --impl_->count;
      break;
    }
    // Left for the worker. If the transfer completes first, its callback gets the real result
    // instead.
    if (!queued) impl_->cancels.push_back(id);
  }
  if (queued) {
    // Not started yet: it ends here.
    if (queued->done) queued->done(Impl::Failure("cancelled"));
    return;
  }
  curl_multi_wakeup(impl_->multi);
}

size_t HttpClient::pending() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->count;
}

}  // namespace wv
