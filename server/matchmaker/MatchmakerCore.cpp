/*
 * Turns one matchmaking request into a status and a JSON answer, without touching sockets itself.
 * Handle checks rate, size, path, method and JSON in that order, then picks the operation from the
 * last part of the path. Each operation reads its fields through the typed readers, which throw
 * BadRequest on a bad value, calls the match store, and maps the store's result to an HTTP status.
 * Tokens handed out by create and join are what later requests present to act on a match.
 */
#include "server/matchmaker/MatchmakerCore.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdint>
#include <limits>
#include <optional>

namespace wv::mm {
namespace {

using json = nlohmann::json;

// Thrown by the field readers and caught in Handle, where info becomes the text of a 400 answer.
struct BadRequest {
  std::string info;
};

// Builds the shape shared by Handle's answers: the fields in extra plus success and info, which
// overwrite entries of the same name in extra.
CoreResponse Answer(int status, bool success, const std::string& info, json extra = json::object()) {
  extra["success"] = success;
  extra["info"] = info;
  // The info may quote the request's own bytes (a parse error): never let them make the answer invalid.
  return {status, extra.dump(-1, ' ', false, json::error_handler_t::replace)};
}

// Typed fields with defaults; a present field of the wrong type is a bad request.
int64_t IntField(const json& body, const char* key, int64_t fallback, int64_t lo, int64_t hi) {
  // A missing field and an explicit null both give the fallback, which is not checked against lo
  // and hi.
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return fallback;
  // A number written with a fraction is refused even when it is whole: 4 passes, 4.0 does not.
  if (!it->is_number_integer() && !it->is_number_unsigned()) throw BadRequest{std::string(key) + " must be an integer"};
  int64_t v;
  if (it->is_number_unsigned()) {
    uint64_t u = it->get<uint64_t>();
    // Without this check the cast below would turn a huge value negative: 18446744073709551615
    // would become -1 and could pass a range that allows negatives.
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) throw BadRequest{std::string(key) + " is out of range"};
    v = static_cast<int64_t>(u);
  } else {
    v = it->get<int64_t>();
  }
  if (v < lo || v > hi) throw BadRequest{std::string(key) + " is out of range"};
  return v;
}

bool BoolField(const json& body, const char* key, bool fallback) {
  auto it = body.find(key);
  if (it == body.end() || it->is_null()) return fallback;
  if (!it->is_boolean()) throw BadRequest{std::string(key) + " must be true or false"};
  return it->get<bool>();
}

std::string TextField(const json& body, const char* key, size_t maxBytes) {
  auto it = body.find(key);
  // Missing text reads as empty, so callers cannot tell it from an empty string.
  if (it == body.end() || it->is_null()) return {};
  if (!it->is_string()) throw BadRequest{std::string(key) + " must be text"};
  std::string s = it->get<std::string>();
  // The limit counts UTF-8 bytes, so a name with accented letters reaches it in fewer characters.
  if (s.size() > maxBytes) throw BadRequest{std::string(key) + " is too long"};
  return s;
}

// An address a client announces for itself: a host name or an IP literal, nothing else.
std::string AddressField(const json& body, const char* key) {
  // Empty text passes the loop and means that no address was announced; the colon is allowed for
  // IPv6 literals.
  std::string s = TextField(body, key, 64);
  for (char c : s)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == ':' || c == '-'))
      throw BadRequest{std::string(key) + " is not an address"};
  return s;
}

bool IsLoopback(const std::string& address) {
  // The last form is how an IPv6 socket reports an IPv4 loopback peer.
  return address.rfind("127.", 0) == 0 || address == "::1" || address == "::ffff:127.0.0.1";
}

// The address a joiner should use for the host: the one the host announced,
// else the one it was seen at; a host seen on loopback shares this service's
// machine, so a joiner from elsewhere reaches it where it reached the service.
std::string HostAddressFor(const MatchRecord& m, const CoreRequest& joiner) {
  // A joiner that is itself on loopback keeps the loopback address, since it shares the machine
  // with the host.
  if (IsLoopback(m.hostAddress) && !IsLoopback(joiner.remoteAddress) && !joiner.localAddress.empty())
    return joiner.localAddress;
  return m.hostAddress;
}

json MatchJson(const MatchRecord& m) {
  // Listings show a password only as isPrivate and leave out the host's token and address; a
  // joiner gets the address from its join answer.
  return json{{"networkId", m.networkId}, {"name", m.name},           {"currentSize", m.currentSize},
              {"maxSize", m.maxSize},     {"isPrivate", !m.password.empty()}, {"hostNodeId", m.hostNodeId},
              {"domain", m.domain}};
}

// The text in done is used for Ok alone; the other results have fixed texts.
CoreResponse StatusAnswer(StoreStatus s, const char* done) {
  switch (s) {
    case StoreStatus::Ok: return Answer(200, true, done);
    case StoreStatus::NoSuchMatch: return Answer(404, false, "No such match");
    case StoreStatus::NotAllowed: return Answer(403, false, "Not allowed for this match");
    case StoreStatus::Unavailable: return Answer(503, false, "Match storage unavailable");
  }
  // Reached only by a value outside the enumeration.
  return Answer(500, false, "Unknown result");
}

}  // namespace

std::string FailureBody(const std::string& info) {
  // Has the same fields and the same replacement of invalid UTF-8 as Answer, but returns just the
  // body, for a caller that sets the status itself.
  return json{{"success", false}, {"info", info}}.dump(-1, ' ', false, json::error_handler_t::replace);
}

// MatchStore is abstract and is held by reference, so the store must outlive this object.
MatchmakerCore::MatchmakerCore(MatchStore& store, CoreOptions options, std::function<double()> clock)
    : store_(store), options_(options), clock_(std::move(clock)), limiter_(options.requestsPerSecond) {}

CoreResponse MatchmakerCore::Handle(const CoreRequest& req) {
  // One clock reading serves the whole request, so the limiter and the store see the same time.
  const double now = clock_();
  auto say = [&](const std::string& what) {
    if (log) log(req.remoteAddress + " " + req.path + ": " + what);
  };
  // Runs before all other checks, so malformed requests count toward the sender's rate too.
  if (!limiter_.Allow(req.remoteAddress, now)) {
    say("rate limited");
    return Answer(429, false, "Too many requests");
  }
  // A body of exactly maxBodyBytes is still accepted; the check precedes parsing so that an
  // oversized body costs no parse.
  if (req.body.size() > options_.maxBodyBytes) {
    say("request too large");
    return Answer(413, false, "Request too large");
  }
  const std::string prefix = "/v1/match/";
  // Searching from position 0 only makes this a starts-with test.
  if (req.path.rfind(prefix, 0) != 0) return Answer(404, false, "Unknown request " + req.path);
  const std::string op = req.path.substr(prefix.size());
  if (req.method != "POST") return Answer(405, false, "Requests are POSTs");
  json body;
  try {
    body = json::parse(req.body);
  } catch (const json::exception& e) {
    say("not JSON");
    return Answer(400, false, std::string("Request is not JSON: ") + e.what());
  }
  // The readers find no keys in an array or a number, so without this check every field would
  // silently take its default.
  if (!body.is_object()) return Answer(400, false, "Request must be a JSON object");

  try {
    if (op == "create") {
      MatchRecord m;
      m.name = TextField(body, "name", 100);
      // The range is enforced before the narrowing cast, so the value always fits an int; a size
      // of 65 is refused, not clamped.
      m.maxSize = static_cast<int>(IntField(body, "size", 4, 1, 64));
      m.advertise = BoolField(body, "advertise", true);
      m.password = TextField(body, "password", 64);
      std::string publicAddress = AddressField(body, "publicAddress");
      // Validated for type, length and characters, but the value is not kept.
      AddressField(body, "privateAddress");
      m.eloScore = static_cast<int>(IntField(body, "eloScore", 0, INT32_MIN, INT32_MAX));
      m.domain = static_cast<int>(IntField(body, "domain", 0, INT32_MIN, INT32_MAX));
      m.hostPort = static_cast<uint16_t>(IntField(body, "hostPort", 0, 0, 65535));
      // A missing port reads as 0 and is refused just like an explicit 0.
      if (m.hostPort == 0) throw BadRequest{"hostPort is required"};
      // An announced address wins over the one the request came from.
      m.hostAddress = publicAddress.empty() ? req.remoteAddress : publicAddress;
      // Must be set before Create, which stores the record with it; the host needs this token to
      // destroy, list or unlist the match and to send heartbeats.
      m.hostToken = NewToken();
      // Create fills in networkId and hostNodeId, so the log line and the answer must come after
      // it.
      if (!store_.Create(m, now)) return Answer(503, false, "Match storage unavailable");
      say("created match " + std::to_string(m.networkId) + " \"" + m.name + "\" of " + std::to_string(m.maxSize) +
          " at " + m.hostAddress + ":" + std::to_string(m.hostPort));
      return Answer(200, true, "Match created",
                    json{{"networkId", m.networkId}, {"nodeId", m.hostNodeId}, {"address", m.hostAddress},
                         {"port", m.hostPort}, {"token", m.hostToken}});
    }
    if (op == "list") {
      ListQuery q;
      q.page = static_cast<int>(IntField(body, "page", 0, 0, 100000));
      // A page size of 101 is a bad request, not cut to 100.
      q.pageSize = static_cast<int>(IntField(body, "pageSize", 20, 1, 100));
      q.nameFilter = TextField(body, "nameFilter", 100);
      q.filterOutPrivate = BoolField(body, "filterOutPrivate", false);
      // Read only to reject a wrong type or range; the query does not use it.
      IntField(body, "eloScore", 0, INT32_MIN, INT32_MAX);
      q.domain = static_cast<int>(IntField(body, "domain", 0, INT32_MIN, INT32_MAX));
      std::vector<MatchRecord> page;
      if (!store_.List(q, now, page)) return Answer(503, false, "Match storage unavailable");
      json matches = json::array();
      for (const MatchRecord& m : page) matches.push_back(MatchJson(m));
      return Answer(200, true, "", json{{"matches", std::move(matches)}});
    }
    if (op == "join") {
      // The upper bound keeps ids within the signed range that IntField returns; a missing id
      // becomes 0.
      uint64_t id = static_cast<uint64_t>(IntField(body, "networkId", 0, 0, INT64_MAX));
      std::string password = TextField(body, "password", 64);
      AddressField(body, "publicAddress");
      AddressField(body, "privateAddress");
      IntField(body, "eloScore", 0, INT32_MIN, INT32_MAX);
      int domain = static_cast<int>(IntField(body, "domain", 0, INT32_MIN, INT32_MAX));
      // The store checks and reserves the place in one atomic step, so two joiners cannot both
      // take the last one.
      JoinResult r = store_.Join(id, domain, password, now);
      switch (r.status) {
        case JoinResult::Status::NoSuchMatch: return Answer(404, false, "No such match");
        case JoinResult::Status::WrongPassword: return Answer(403, false, "Wrong password");
        case JoinResult::Status::Unavailable: return Answer(503, false, "Match storage unavailable");
        case JoinResult::Status::Full:
          say("match " + std::to_string(id) + " is full");
          return Answer(409, false, "Match is full");
        case JoinResult::Status::Joined: break;
      }
      // Chosen per joiner, so the same match can be answered with different addresses.
      std::string address = HostAddressFor(r.match, req);
      say("joined match " + std::to_string(id) + " as node " + std::to_string(r.nodeId));
      // The token is the node's own, which lets it drop itself later; the host's token is not sent
      // to joiners.
      return Answer(200, true, "Match joined",
                    json{{"networkId", id}, {"nodeId", r.nodeId}, {"address", address}, {"port", r.match.hostPort},
                         {"token", r.nodeToken}});
    }
    if (op == "destroy") {
      uint64_t id = static_cast<uint64_t>(IntField(body, "networkId", 0, 0, INT64_MAX));
      int domain = static_cast<int>(IntField(body, "domain", 0, INT32_MIN, INT32_MAX));
      StoreStatus s = store_.Destroy(id, domain, TextField(body, "token", 64));
      // The log says refused for every result but Ok, storage failure included; the answer's
      // status tells them apart.
      say("destroy match " + std::to_string(id) + (s == StoreStatus::Ok ? "" : " refused"));
      return StatusAnswer(s, "Match destroyed");
    }
    if (op == "drop") {
      uint64_t id = static_cast<uint64_t>(IntField(body, "networkId", 0, 0, INT64_MAX));
      uint64_t node = static_cast<uint64_t>(IntField(body, "nodeId", 0, 0, INT64_MAX));
      int domain = static_cast<int>(IntField(body, "domain", 0, INT32_MIN, INT32_MAX));
      // Either the host's token or the node's own is accepted here.
      StoreStatus s = store_.Drop(id, node, domain, TextField(body, "token", 64));
      say("drop node " + std::to_string(node) + " of match " + std::to_string(id) +
          (s == StoreStatus::Ok ? "" : " refused"));
      return StatusAnswer(s, "Connection dropped");
    }
    if (op == "attributes") {
      uint64_t id = static_cast<uint64_t>(IntField(body, "networkId", 0, 0, INT64_MAX));
      // Leaving the flag out lists the match.
      bool advertise = BoolField(body, "advertise", true);
      int domain = static_cast<int>(IntField(body, "domain", 0, INT32_MIN, INT32_MAX));
      StoreStatus s = store_.SetAdvertise(id, advertise, domain, TextField(body, "token", 64));
      say(std::string(advertise ? "list" : "unlist") + " match " + std::to_string(id) +
          (s == StoreStatus::Ok ? "" : " refused"));
      return StatusAnswer(s, advertise ? "Match listed" : "Match unlisted");
    }
    if (op == "heartbeat") {
      uint64_t id = static_cast<uint64_t>(IntField(body, "networkId", 0, 0, INT64_MAX));
      // A missing size reads as 0, which tells the store to keep the size it has.
      int size = static_cast<int>(IntField(body, "currentSize", 0, 0, 64));
      return StatusAnswer(store_.Heartbeat(id, TextField(body, "token", 64), size, now), "");
    }
  } catch (const BadRequest& bad) {
    say("bad request: " + bad.info);
    // Fields are read before the store is called, so a bad request changes no match.
    return Answer(400, false, bad.info);
  } catch (const json::exception& e) {
    return Answer(400, false, std::string("Bad request: ") + e.what());
  }
  // Reached when the operation matches no branch, and so only after the body has parsed as an
  // object.
  return Answer(404, false, "Unknown request " + req.path);
}

}  // namespace wv::mm
