/*
 * Runs an HTTP server on a thread of its own and answers GET, POST, PUT and DELETE from a table
 * keyed by method and path. Serve records the request and looks up its handler under one mutex,
 * then wakes WaitForRequests, so a request counts as arrived before its reply exists. On, received
 * and WaitForRequests take the same mutex, so a test can change routes while requests are running.
 */
#include "support/HttpStandIn.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace wv::test {

struct HttpStandIn::Impl {
  httplib::Server server;
  int port = 0;
  std::thread thread;
  std::atomic<bool> stopping{false};
  mutable std::mutex mutex;
  mutable std::condition_variable arrived;
  std::map<std::string, Handler> routes;  // "METHOD path"
  std::vector<Received> received;

  void Serve(const httplib::Request& req, httplib::Response& res) {
    Received r;
    r.method = req.method;
    r.path = req.path;
    r.body = req.body;
    // Headers sent more than once collapse to the last value, because the map holds one entry per
    // name.
    for (auto& [k, v] : req.headers) r.headers[k] = v;
    Handler handler;
    {
      // The handler is copied out and called after the lock is released, so it may call On or
      // received itself, and a slow one does not hold up other requests.
      std::lock_guard<std::mutex> lock(mutex);
      received.push_back(r);
      auto it = routes.find(req.method + " " + req.path);
      if (it != routes.end()) handler = it->second;
    }
    arrived.notify_all();
    Reply reply = handler ? handler(r) : Reply{404, "not found", "text/plain", 0};
    // Sleeps in 10 ms slices to notice `stopping` soon. The delay rounds up: 25 ms takes three
    // slices, about 30 ms.
    for (int waited = 0; waited < reply.delayMs && !stopping.load(); waited += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    res.status = reply.status;
    res.set_content(reply.body, reply.contentType.c_str());
  }
};

HttpStandIn::HttpStandIn() : impl_(std::make_unique<Impl>()) {
  auto serve = [this](const httplib::Request& req, httplib::Response& res) { impl_->Serve(req, res); };
  impl_->server.set_tcp_nodelay(true);  // no waiting on delayed acknowledgements between writes
  impl_->server.Get(".*", serve);
  impl_->server.Post(".*", serve);
  impl_->server.Put(".*", serve);
  impl_->server.Delete(".*", serve);
  impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) throw std::runtime_error("the HTTP stand-in cannot listen on 127.0.0.1");
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  // The thread needs a moment to start listening; this waits for it, for at most 5000 sleeps of 1
  // ms.
  for (int i = 0; i < 5000 && !impl_->server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpStandIn::~HttpStandIn() {
  // Set before the join: a request still sitting out a long delayMs would otherwise keep the
  // server thread from ending.
  impl_->stopping.store(true);
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

void HttpStandIn::On(const std::string& method, const std::string& path, Reply reply) {
  On(method, path, [reply](const Received&) { return reply; });
}

void HttpStandIn::On(const std::string& method, const std::string& path, Handler handler) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  // A second registration for the same method and path replaces the first.
  impl_->routes[method + " " + path] = std::move(handler);
}

std::string HttpStandIn::address() const { return "http://127.0.0.1:" + std::to_string(impl_->port); }

std::vector<HttpStandIn::Received> HttpStandIn::received() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->received;
}

bool HttpStandIn::WaitForRequests(size_t count, double seconds) const {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  // The count covers all requests since construction, so ones that came before the call satisfy it
  // at once.
  return impl_->arrived.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [&] { return impl_->received.size() >= count; });
}

std::string HttpStandIn::ClosedAddress() {
  // Bind an ephemeral port without listening and let it go again: connections
  // to it are refused afterwards.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("no socket for a closed port");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose; getsockname then reads back the number it chose.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    throw std::runtime_error("cannot bind a closed port");
  }
  ::close(fd);
  return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
}

}  // namespace wv::test
