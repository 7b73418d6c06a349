#include "server/matchmaker/MatchmakerServer.h"

#include <httplib.h>

#include <chrono>

namespace wv::mm {
namespace {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

MatchmakerServer::MatchmakerServer(MatchStore& store, ServerOptions options, Log log)
    : store_(store), options_(std::move(options)), log_(std::move(log)), start_(SteadySeconds()) {}

MatchmakerServer::~MatchmakerServer() { Stop(); }

double MatchmakerServer::now() const { return SteadySeconds() - start_; }

bool MatchmakerServer::Start(std::string& error) {
  if (running_) return true;
  http_ = std::make_unique<httplib::Server>();
  core_ = std::make_unique<MatchmakerCore>(store_, options_.core, [this] { return now(); });
  core_->log = log_;
  http_->set_payload_max_length(options_.core.maxBodyBytes);
  http_->set_read_timeout(5, 0);
  http_->set_write_timeout(5, 0);
  http_->set_keep_alive_max_count(1000);
  // Idle keep-alive connections close soon, so a stop never waits long on them.
  http_->set_keep_alive_timeout(1);
  // Answers go out at once (their header and body are separate writes).
  http_->set_tcp_nodelay(true);
  auto handle = [this](const httplib::Request& req, httplib::Response& res) {
    CoreRequest r;
    r.method = req.method;
    r.path = req.path;
    r.body = req.body;
    r.remoteAddress = req.remote_addr;
    r.localAddress = req.local_addr;
    CoreResponse answer = core_->Handle(r);
    res.status = answer.status;
    res.set_content(answer.body, "application/json");
  };
  http_->Post(".*", handle);
  http_->Get(".*", handle);
  // What httplib refuses itself (too large, malformed) still gets one JSON answer.
  http_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    std::string info = res.status == 413   ? "Request too large"
                       : res.status == 400 ? "Bad request"
                                           : "HTTP " + std::to_string(res.status);
    res.set_content(FailureBody(info), "application/json");
  });
  if (options_.port == 0) {
    int p = http_->bind_to_any_port(options_.bindAddress.c_str());
    if (p <= 0) {
      error = "cannot listen on " + options_.bindAddress;
      return false;
    }
    port_ = static_cast<uint16_t>(p);
  } else {
    if (!http_->bind_to_port(options_.bindAddress.c_str(), options_.port)) {
      error = "cannot listen on " + options_.bindAddress + ":" + std::to_string(options_.port);
      return false;
    }
    port_ = options_.port;
  }
  if (options_.beacon) {
    std::string beaconError;
    if (!beacon_.Start(port_, port_, beaconError) && log_) log_("LAN beacon off: " + beaconError);
  }
  running_ = true;
  stopping_ = false;
  listened_ = false;
  thread_ = std::thread([this] {
    http_->listen_after_bind();
    listened_ = true;
  });
  sweeper_ = std::thread([this] {
    while (!stopping_) {
      store_.Expire(now());
      for (int i = 0; i < 10 && !stopping_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  return true;
}

void MatchmakerServer::Stop() {
  if (!running_) return;
  stopping_ = true;
  // A stop before the listening loop runs would be lost (the loop would then wait on
  // its socket for good), so it waits for the loop to be running or over.
  while (!http_->is_running() && !listened_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  http_->stop();
  if (thread_.joinable()) thread_.join();
  if (sweeper_.joinable()) sweeper_.join();
  beacon_.Stop();
  running_ = false;
}

}  // namespace wv::mm
