#pragma once
// The matchmaker a game runs for itself and the games around it (the
// setting matchmaker.address = "local"): matches in memory, served over
// HTTP with the LAN beacon on.
#include <memory>
#include <string>

#include "netlayer/Matchmaker.h"
#include "server/matchmaker/MatchmakerServer.h"
#include "server/matchmaker/MemoryMatchStore.h"

namespace wv::mm {

class InProcessMatchmaker : public LocalMatchmakerHost {
 public:
  bool Start(const std::string& bindAddress, uint16_t port, std::string& error) override;
  bool running() const override { return server_ && server_->running(); }
  uint16_t port() const override { return server_ ? server_->port() : 0; }

 private:
  MemoryMatchStore store_;
  std::unique_ptr<MatchmakerServer> server_;
};

}  // namespace wv::mm
