#pragma once
// The matchmaker connection of the host/client layer: create, list, join,
// destroy, drop and set-attributes over HTTP + JSON, each answered exactly
// once through its callback on the main thread (a failure with the reason
// when the service cannot be reached or does not answer in time). A host's
// created match is kept alive with heartbeats (with its player count) until
// it is destroyed or the matchmaker stops; stopping drops unanswered callbacks.
//
// The address comes from the setting `matchmaker.address`: "http://HOST:PORT"
// for a running wreckvale-matchmaker, or "local" (the default) for the one
// games run among themselves: a matchmaker found on the LAN or this machine,
// else one this game starts in-process.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Value.h"
#include "netlayer/MatchTypes.h"

namespace wv {

class WebRequest;
class LanProbe;

class Matchmaker {
 public:
  using BasicCallback = std::function<void(bool success, const std::string& extendedInfo)>;
  using MatchCallback = std::function<void(bool success, const std::string& extendedInfo, const MatchInfo& info)>;
  // `matches` is null when the answer carried no list (a failure, or a success without one).
  using ListCallback =
      std::function<void(bool success, const std::string& extendedInfo, const std::vector<MatchInfoSnapshot>* matches)>;

  // `address` as the setting takes it; empty: the setting.
  explicit Matchmaker(std::string address = {});
  ~Matchmaker();
  Matchmaker(const Matchmaker&) = delete;
  Matchmaker& operator=(const Matchmaker&) = delete;

  void CreateMatch(const std::string& matchName, uint32_t matchSize, bool matchAdvertise,
                   const std::string& matchPassword, const std::string& publicClientAddress,
                   const std::string& privateClientAddress, int eloScoreForMatch, int requestDomain,
                   MatchCallback callback);
  void ListMatches(int startPageNumber, int resultPageSize, const std::string& matchNameFilter,
                   bool filterOutPrivateMatchesFromResults, int eloScoreTarget, int requestDomain,
                   ListCallback callback);
  void JoinMatch(uint64_t networkId, const std::string& matchPassword, const std::string& publicClientAddress,
                 const std::string& privateClientAddress, int eloScoreForClient, int requestDomain,
                 MatchCallback callback);
  void DestroyMatch(uint64_t networkId, int requestDomain, BasicCallback callback);
  void DropConnection(uint64_t networkId, uint64_t droppedNodeId, int requestDomain, BasicCallback callback);
  void SetMatchAttributes(uint64_t networkId, bool isListed, int requestDomain, BasicCallback callback);

  // The service's base address once known ("" while it is being found).
  const std::string& baseAddress() const { return base_; }
  // Requests sent and not yet answered.
  size_t pending() const { return pending_; }
  // Per frame: finds the service, sends heartbeats, times out requests.
  void Update();
  // Called when the service says the match this peer hosts is gone (it
  // expired or was destroyed behind the host's back).
  std::function<void(const std::string& info)> onConnectionDropped;

 private:
  struct Request {
    std::string path;
    Value body;
    std::function<void(bool ok, const Value& answer, const std::string& info)> done;
  };
  void send(const std::string& path, Value body,
            std::function<void(bool ok, const Value& answer, const std::string& info)> done);
  void dispatch(Request req);
  void resolve();
  void resolved(std::string base);

  std::string setting_;
  std::string base_;
  bool resolving_ = false;
  std::unique_ptr<LanProbe> probe_;
  double probeUntil_ = 0;
  std::vector<Request> waiting_;  // sent before the service was found
  std::vector<std::function<void()>> later_;  // answers made here, given on the next Update
  std::map<std::pair<uint64_t, uint64_t>, std::string> joined_;  // (match, node) -> its token
  size_t pending_ = 0;
  std::shared_ptr<bool> alive_;
  double timeoutSeconds_ = 8;

  // The match this peer hosts, kept alive by heartbeats.
  uint64_t hostedId_ = 0;
  std::string hostedToken_;
  double nextHeartbeat_ = 0;
  double heartbeatSeconds_ = 2;
  bool heartbeatInFlight_ = false;
};

// The in-process matchmaker that "local" falls back to. The game's executable
// installs one (the service lives with the servers); without it "local"
// finds only a matchmaker that runs elsewhere on the LAN or machine.
class LocalMatchmakerHost {
 public:
  virtual ~LocalMatchmakerHost() = default;
  // Serves on `bindAddress`:`port`; false with `error` (say, the port is taken).
  virtual bool Start(const std::string& bindAddress, uint16_t port, std::string& error) = 0;
  virtual bool running() const = 0;
  virtual uint16_t port() const = 0;
};

void InstallLocalMatchmakerHost(std::unique_ptr<LocalMatchmakerHost> host);
LocalMatchmakerHost* GetLocalMatchmakerHost();

}  // namespace wv
