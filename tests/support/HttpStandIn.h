#pragma once
// A local HTTP server standing in for an outside web service in tests: it
// listens on 127.0.0.1 on an ephemeral port, answers from a table of canned
// replies (or handlers) and records what it received.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wv::test {

class HttpStandIn {
 public:
  struct Received {
    std::string method, path, body;
    std::map<std::string, std::string> headers;
  };
  struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    int delayMs = 0;  // wait before answering (cut short when the stand-in stops)
  };
  using Handler = std::function<Reply(const Received&)>;

  HttpStandIn();
  ~HttpStandIn();
  HttpStandIn(const HttpStandIn&) = delete;
  HttpStandIn& operator=(const HttpStandIn&) = delete;

  // Answers `method` requests for `path`; anything unlisted gets a 404.
  void On(const std::string& method, const std::string& path, Reply reply);
  void On(const std::string& method, const std::string& path, Handler handler);

  // "http://127.0.0.1:PORT"
  std::string address() const;
  std::vector<Received> received() const;
  // Waits until `count` requests have arrived; false after `seconds`.
  bool WaitForRequests(size_t count, double seconds) const;

  // An address on 127.0.0.1 where nothing listens (connections are refused).
  static std::string ClosedAddress();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace wv::test
