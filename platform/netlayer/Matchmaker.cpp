/*
 * Each operation builds a JSON body and gives it to send, which counts it as pending and either
 * parks it while the service address is being found or posts it at once. dispatch turns the HTTP
 * outcome into a flag, a parsed answer and a text, from which the operation's own lambda makes the
 * arguments of the caller's callback. Update has to run regularly, because it delivers the
 * failures made locally, drives the address search and sends the heartbeats of the hosted match.
 * The shared alive_ flag keeps late answers from touching a destroyed object.
 */
#include "netlayer/Matchmaker.h"

#include <cmath>

#include "core/Log.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "core/Time.h"
#include "netlayer/LanProbe.h"
#include "netlayer/NetLayer.h"
#include "netlayer/NetlayerModule.h"
#include "web/WebRequest.h"

namespace wv {
namespace {

// The function-local static is made on first use, so a host can be installed at any point of
// start-up; it is null until then.
std::unique_ptr<LocalMatchmakerHost>& LocalHost() {
  static std::unique_ptr<LocalMatchmakerHost> host;
  return host;
}

// A missing key or a value that is not a number gives the fallback, and a fraction is cut toward
// zero, so 3.7 reads as 3.
int64_t IntOf(const Value& v, std::string_view key, int64_t fallback = 0) {
  const Value* f = v.find(key);
  if (!f || !f->isNumber()) return fallback;
  if (f->isInt()) return f->asInt();
  double d = f->asNumber();
  return std::isfinite(d) ? static_cast<int64_t>(d) : fallback;
}

std::string TextOf(const Value& v, std::string_view key) {
  const Value* f = v.find(key);
  return f && f->isString() ? f->asString() : std::string();
}

// Missing fields come out as zero or empty instead of failing, so the callers check the ones they
// cannot do without. A port outside 1 to 65535 becomes 0, as 70000 does. The domain is the one
// requested, not one read from the answer.
MatchInfo MatchInfoOf(const Value& v, int domain) {
  MatchInfo m;
  m.networkId = static_cast<uint64_t>(IntOf(v, "networkId"));
  m.nodeId = static_cast<uint64_t>(IntOf(v, "nodeId"));
  m.address = TextOf(v, "address");
  int64_t port = IntOf(v, "port");
  m.port = port > 0 && port <= 65535 ? static_cast<uint16_t>(port) : 0;
  m.accessToken = TextOf(v, "token");
  m.domain = domain;
  return m;
}

double Now() { return Time::realtimeSinceStartup(); }

}  // namespace

// Installing takes ownership and destroys an earlier host, so a pointer from
// GetLocalMatchmakerHost must not be kept across this call.
void InstallLocalMatchmakerHost(std::unique_ptr<LocalMatchmakerHost> host) { LocalHost() = std::move(host); }
LocalMatchmakerHost* GetLocalMatchmakerHost() { return LocalHost().get(); }

// The address is settled last: resolve either finishes at once or leaves resolving_ set, and then
// requests queue up until Update has found the service.
Matchmaker::Matchmaker(std::string address) : setting_(std::move(address)), alive_(std::make_shared<bool>(true)) {
  if (setting_.empty()) setting_ = Settings::GetString("matchmaker.address", "local");
  timeoutSeconds_ = PositiveSetting("matchmaker.timeoutSeconds", 8);
  heartbeatSeconds_ = PositiveSetting("matchmaker.heartbeatSeconds", 2);
  resolve();
}

// The request lambdas hold this flag weakly. Once it is false or gone they return before they use
// the captured this pointer.
Matchmaker::~Matchmaker() { *alive_ = false; }

void Matchmaker::resolve() {
  if (setting_ != "local") {
    std::string base = setting_;
    while (!base.empty() && base.back() == '/') base.pop_back();
    resolved(base);
    return;
  }
  uint16_t port = PortSetting("matchmaker.localPort", 7778);
  LocalMatchmakerHost* host = GetLocalMatchmakerHost();
  // A host already running in this process is used straight away, without a probe or a wait.
  if (host && host->running()) {
    resolved("http://127.0.0.1:" + Str(static_cast<int>(host->port())));
    return;
  }
  // Another game may already serve one on this machine or the LAN.
  resolving_ = true;
  // With discovery off probe_ stays null, and the deadline alone moves Update on to the local
  // host.
  if (Settings::GetBool("matchmaker.lanDiscovery", true)) probe_ = std::make_unique<LanProbe>(port);
  probeUntil_ = Now() + Settings::GetFloat("matchmaker.discoverySeconds", 0.3f);
}

void Matchmaker::resolved(std::string base) {
  resolving_ = false;
  probe_.reset();
  base_ = std::move(base);
  Debug::Log("Matchmaker at " + base_);
  std::vector<Request> waiting;
  // Requests made before the address was known go out now in the order they were made. resolving_
  // is already false, so a new one is dispatched directly and not parked again.
  waiting.swap(waiting_);
  for (Request& r : waiting) dispatch(std::move(r));
}

void Matchmaker::Update() {
  // The list is swapped out before it runs because a callback may call CreateMatch again and push
  // to later_, which would invalidate the loop. Such an entry waits for the next Update.
  std::vector<std::function<void()>> later;
  later.swap(later_);
  for (auto& f : later) f();
  if (resolving_) {
    std::string address;
    uint16_t httpPort = 0;
    if (probe_ && probe_->Poll(address, httpPort)) {
      resolved("http://" + address + ":" + Str(static_cast<int>(httpPort)));
    } else if (Now() >= probeUntil_) {
      // Nobody answered: serve one here. A taken port means a game on this machine has one.
      uint16_t port = PortSetting("matchmaker.localPort", 7778);
      LocalMatchmakerHost* host = GetLocalMatchmakerHost();
      std::string error;
      // The search ends here whichever branch is taken, since both call resolved. If nothing
      // listens at the assumed address, the queued requests come back as failures and do not wait
      // for ever.
      if (host && (host->running() ||
                   host->Start(Settings::GetString("matchmaker.localBind", "0.0.0.0"), port, error))) {
        resolved("http://127.0.0.1:" + Str(static_cast<int>(host->port())));
      } else {
        if (host) Debug::Log("Matchmaker not started here (" + error + "); using the one on this machine.");
        resolved("http://127.0.0.1:" + Str(static_cast<int>(port)));
      }
    }
  }
  // One heartbeat is in flight at a time, so a slow service does not collect a backlog. The next
  // time is set before sending, which means a failed heartbeat is tried again at the normal
  // interval and not on the next frame.
  if (hostedId_ && !heartbeatInFlight_ && Now() >= nextHeartbeat_ && !base_.empty()) {
    nextHeartbeat_ = Now() + heartbeatSeconds_;
    heartbeatInFlight_ = true;
    Value body = Value::MakeObject();
    body["networkId"] = Value(static_cast<int64_t>(hostedId_));
    body["token"] = Value(hostedToken_);
    NetLayer* layer = NetLayer::Get();
    // Without an active server the match is reported with a size of 1.
    body["currentSize"] = Value(layer && layer->serverActive() ? layer->playerCount() : 1);
    std::weak_ptr<bool> alive = alive_;
    send("/v1/match/heartbeat", std::move(body), [this, alive](bool ok, const Value&, const std::string& info) {
      if (alive.expired() || !*alive.lock()) return;
      // This is cleared before the result is looked at, because a failure that left it set would
      // stop all later heartbeats.
      heartbeatInFlight_ = false;
      if (ok) return;
      Debug::LogWarning("Matchmaker heartbeat failed: " + info);
      // Only this exact text ends the hosting; after other failures, such as a timeout, the
      // heartbeats go on. The id is zeroed first, so the handler runs with the heartbeats already
      // stopped.
      if (info == "No such match") {
        hostedId_ = 0;
        if (onConnectionDropped) onConnectionDropped(info);
      }
    });
  }
}

void Matchmaker::send(const std::string& path, Value body,
                      std::function<void(bool ok, const Value& answer, const std::string& info)> done) {
  Request r{path, std::move(body), std::move(done)};
  // The count goes up here for parked and dispatched requests alike, so dispatch must not raise it
  // again when resolved sends the parked ones.
  ++pending_;
  if (resolving_) {
    waiting_.push_back(std::move(r));
    return;
  }
  dispatch(std::move(r));
}

void Matchmaker::dispatch(Request r) {
  auto req = WebRequest::Post(base_ + r.path, ToJson(r.body));
  req->SetTimeout(timeoutSeconds_);
  // The limit is 1,048,576 bytes, which bounds the memory one answer can take.
  req->SetMaxResponseBytes(1u << 20);
  std::weak_ptr<bool> alive = alive_;
  auto done = std::move(r.done);
  req->Send([this, alive, done](WebRequest& w) {
    auto a = alive.lock();
    if (!a || !*a) return;  // stopped: its answers are dropped
    // Every path below ends in one call of done, and the request is already off the count when
    // that callback reads pending().
    --pending_;
    if (w.isNetworkError()) return done(false, Value(), "Matchmaker not reachable: " + w.error());
    JsonParseResult parsed = ParseJson(w.text());
    if (!parsed.ok || !parsed.value.isObject()) return done(false, Value(), "Matchmaker answer is not JSON");
    const Value& v = parsed.value;
    const Value* success = v.find("success");
    std::string info = TextOf(v, "info");
    // The flag has to be present and a boolean. An answer without it counts as a failure even if
    // the rest looks usable, though the parsed object is still passed on.
    if (!success || !success->isBool()) return done(false, v, "Matchmaker answer without a success flag");
    done(success->asBool(), v, info);
  });
}

// ---------------------------------------------------------------- operations

void Matchmaker::CreateMatch(const std::string& matchName, uint32_t matchSize, bool matchAdvertise,
                             const std::string& matchPassword, const std::string& publicClientAddress,
                             const std::string& privateClientAddress, int eloScoreForMatch, int requestDomain,
                             MatchCallback callback) {
  // The game port is bound now so the matchmaker can hand it to joiners.
  uint16_t port = 0;
  // Without a net layer the port stays 0 and the match is still requested, with hostPort 0 in the
  // body.
  if (NetLayer* layer = NetLayer::Get()) {
    NetServerOptions options;
    options.bindAddress = Settings::GetString("net.bindAddress", "0.0.0.0");
    options.port = PortSetting("net.hostPort", 0);
    options.maxConnections = static_cast<int>(matchSize);
    std::string error;
    // A server that is already active keeps its port and the options are not used. Otherwise
    // PrepareServer returns the port it opened, with 0 meaning failure and the reason in error.
    port = layer->serverActive() ? layer->serverPort() : layer->PrepareServer(options, error);
    if (port == 0) {
      // Answered on a later frame like any other, never from inside the call.
      ++pending_;
      // Capturing this without the alive_ check is enough here, because later_ is a member that
      // only Update runs, so the entry is discarded together with the object.
      later_.push_back([this, callback, error] {
        --pending_;
        callback(false, "Cannot open the game port: " + error, MatchInfo{});
      });
      return;
    }
  }
  Value body = Value::MakeObject();
  body["name"] = Value(matchName);
  body["size"] = Value(static_cast<int64_t>(matchSize));
  body["advertise"] = Value(matchAdvertise);
  body["password"] = Value(matchPassword);
  body["publicAddress"] = Value(publicClientAddress);
  body["privateAddress"] = Value(privateClientAddress);
  body["eloScore"] = Value(eloScoreForMatch);
  body["domain"] = Value(requestDomain);
  body["hostPort"] = Value(static_cast<int>(port));
  send("/v1/match/create", std::move(body),
       [this, callback, requestDomain](bool ok, const Value& answer, const std::string& info) {
         MatchInfo m = ok ? MatchInfoOf(answer, requestDomain) : MatchInfo{};
         // Zero has to be refused, since hostedId_ uses it to say that no match is hosted.
         if (ok && m.networkId == 0) {
           callback(false, "Matchmaker answer without a match", MatchInfo{});
           return;
         }
         if (ok) {
           // The id and token are stored before the callback, so the callback can already destroy
           // or change the match with the right token. One match is tracked, and a later
           // successful create takes its place. With the default interval of 2 seconds, a match
           // created at 10.0 sends its first heartbeat at about 12.0.
           hostedId_ = m.networkId;
           hostedToken_ = m.accessToken;
           nextHeartbeat_ = Now() + heartbeatSeconds_;
         }
         callback(ok, info, m);
       });
}

void Matchmaker::ListMatches(int startPageNumber, int resultPageSize, const std::string& matchNameFilter,
                             bool filterOutPrivateMatchesFromResults, int eloScoreTarget, int requestDomain,
                             ListCallback callback) {
  Value body = Value::MakeObject();
  body["page"] = Value(startPageNumber);
  body["pageSize"] = Value(resultPageSize);
  body["nameFilter"] = Value(matchNameFilter);
  body["filterOutPrivate"] = Value(filterOutPrivateMatchesFromResults);
  body["eloScore"] = Value(eloScoreTarget);
  body["domain"] = Value(requestDomain);
  send("/v1/match/list", std::move(body), [callback](bool ok, const Value& answer, const std::string& info) {
    const Value* list = ok ? answer.find("matches") : nullptr;
    if (!list || !list->isArray()) {
      callback(ok, info, nullptr);
      return;
    }
    std::vector<MatchInfoSnapshot> out;
    for (const Value& m : list->asArray()) {
      // A malformed entry, or one without a match id, is left out and does not fail the whole
      // list.
      if (!m.isObject()) continue;
      MatchInfoSnapshot s;
      s.networkId = static_cast<uint64_t>(IntOf(m, "networkId"));
      s.hostNodeId = static_cast<uint64_t>(IntOf(m, "hostNodeId"));
      s.name = TextOf(m, "name");
      s.currentSize = static_cast<int>(IntOf(m, "currentSize"));
      s.maxSize = static_cast<int>(IntOf(m, "maxSize"));
      const Value* p = m.find("isPrivate");
      s.isPrivate = p && p->isBool() && p->asBool();
      s.domain = static_cast<int>(IntOf(m, "domain"));
      if (s.networkId != 0) out.push_back(std::move(s));
    }
    // The vector is local, so the pointer is good only during the callback and a caller that wants
    // to keep the matches has to copy them. A list without entries arrives as a pointer to an
    // empty vector, not as null.
    callback(ok, info, &out);
  });
}

void Matchmaker::JoinMatch(uint64_t networkId, const std::string& matchPassword, const std::string& publicClientAddress,
                           const std::string& privateClientAddress, int eloScoreForClient, int requestDomain,
                           MatchCallback callback) {
  Value body = Value::MakeObject();
  body["networkId"] = Value(static_cast<int64_t>(networkId));
  body["password"] = Value(matchPassword);
  body["publicAddress"] = Value(publicClientAddress);
  body["privateAddress"] = Value(privateClientAddress);
  body["eloScore"] = Value(eloScoreForClient);
  body["domain"] = Value(requestDomain);
  send("/v1/match/join", std::move(body),
       [this, callback, requestDomain](bool ok, const Value& answer, const std::string& info) {
    MatchInfo m = ok ? MatchInfoOf(answer, requestDomain) : MatchInfo{};
    // The joiner connects with this address and port, so a success that lacks either is turned
    // into a failure before a token is stored.
    if (ok && (m.address.empty() || m.port == 0)) {
      callback(false, "Matchmaker answer without the host's address", MatchInfo{});
      return;
    }
    // The key uses the ids from the answer, so DropConnection finds the token only when it is
    // given that same pair.
    if (ok) joined_[{m.networkId, m.nodeId}] = m.accessToken;
    callback(ok, info, m);
  });
}

void Matchmaker::DestroyMatch(uint64_t networkId, int requestDomain, BasicCallback callback) {
  Value body = Value::MakeObject();
  body["networkId"] = Value(static_cast<int64_t>(networkId));
  body["domain"] = Value(requestDomain);
  // The token must be read before the next step zeroes hostedId_, or the comparison would fail and
  // an empty token would be sent. A match this peer does not host gets an empty token too.
  body["token"] = Value(networkId == hostedId_ ? hostedToken_ : std::string());
  // This happens without waiting for the answer, so the heartbeats stay off even if the destroy
  // fails.
  if (networkId == hostedId_) hostedId_ = 0;  // no more heartbeats for it
  send("/v1/match/destroy", std::move(body),
       [callback](bool ok, const Value&, const std::string& info) { callback(ok, info); });
}

void Matchmaker::DropConnection(uint64_t networkId, uint64_t droppedNodeId, int requestDomain, BasicCallback callback) {
  Value body = Value::MakeObject();
  body["networkId"] = Value(static_cast<int64_t>(networkId));
  body["nodeId"] = Value(static_cast<int64_t>(droppedNodeId));
  body["domain"] = Value(requestDomain);
  auto joined = joined_.find({networkId, droppedNodeId});
  body["token"] = Value(joined == joined_.end() ? std::string() : joined->second);
  // The token is already copied into the body, and erasing it makes the iterator invalid. It is
  // used up whatever the answer says: a second drop of the same pair sends an empty token.
  if (joined != joined_.end()) joined_.erase(joined);
  send("/v1/match/drop", std::move(body),
       [callback](bool ok, const Value&, const std::string& info) { callback(ok, info); });
}

void Matchmaker::SetMatchAttributes(uint64_t networkId, bool isListed, int requestDomain, BasicCallback callback) {
  Value body = Value::MakeObject();
  body["networkId"] = Value(static_cast<int64_t>(networkId));
  body["advertise"] = Value(isListed);
  body["domain"] = Value(requestDomain);
  // Only the host's token is known for this. Unlisting leaves hostedId_ alone, so the heartbeats
  // continue.
  body["token"] = Value(networkId == hostedId_ ? hostedToken_ : std::string());
  send("/v1/match/attributes", std::move(body),
       [callback](bool ok, const Value&, const std::string& info) { callback(ok, info); });
}

}  // namespace wv
