#pragma once
// The matchmaker's requests without the HTTP around them: each JSON body is
// checked field by field and answered exactly once with a JSON object that
// carries "success" and "info" (and the operation's own fields), plus the
// HTTP status to send it with.
//
//   POST /v1/match/create      name, size, advertise, password, publicAddress, privateAddress,
//                              eloScore, domain, hostPort  -> networkId, nodeId, address, port, token
//   POST /v1/match/list        page, pageSize, nameFilter, filterOutPrivate, eloScore, domain -> matches
//   POST /v1/match/join        networkId, password, publicAddress, privateAddress, eloScore, domain
//                              -> networkId, nodeId, address, port, token
//   POST /v1/match/destroy     networkId, domain, token (the host's)
//   POST /v1/match/drop        networkId, nodeId, domain, token (the node's or the host's)
//   POST /v1/match/attributes  networkId, advertise, domain, token (the host's)
//   POST /v1/match/heartbeat   networkId, token (the host's), currentSize
#include <cstddef>
#include <functional>
#include <string>

#include "server/matchmaker/MatchStore.h"
#include "server/matchmaker/RateLimiter.h"

namespace wv::mm {

struct CoreRequest {
  std::string method = "POST";
  std::string path;
  std::string body;
  std::string remoteAddress;  // who sent it, as the socket saw it
  std::string localAddress;   // the address it reached this service at
};

struct CoreResponse {
  int status = 200;
  std::string body;  // JSON
};

struct CoreOptions {
  size_t maxBodyBytes = 16 * 1024;
  double requestsPerSecond = 20;  // per address
};

class MatchmakerCore {
 public:
  MatchmakerCore(MatchStore& store, CoreOptions options, std::function<double()> clock);
  CoreResponse Handle(const CoreRequest& request);
  // One line per request goes here (the server logs it).
  std::function<void(const std::string&)> log;

 private:
  MatchStore& store_;
  CoreOptions options_;
  std::function<double()> clock_;
  RateLimiter limiter_;
};

// The answer for a failure the HTTP layer itself reports (an oversized body ...).
std::string FailureBody(const std::string& info);

}  // namespace wv::mm
