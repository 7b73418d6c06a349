#pragma once
// What the matchmaker answers with: a match this peer created or joined, and
// one entry of a match list.
#include <cstdint>
#include <string>

namespace wv {

struct MatchInfo {
  uint64_t networkId = 0;  // the match
  uint64_t nodeId = 0;     // this peer in it
  std::string address;     // the host, as the matchmaker saw it
  uint16_t port = 0;       // the host's game port
  std::string accessToken; // proves this peer's place (the host's, or a joiner's)
  int domain = 0;
};

struct MatchInfoSnapshot {
  uint64_t networkId = 0;
  uint64_t hostNodeId = 0;
  std::string name;
  int currentSize = 0;
  int maxSize = 0;
  bool isPrivate = false;  // has a password
  int domain = 0;
};

}  // namespace wv
