#pragma once
// Pieces the room-service tests share: a component with remote-call
// handlers, and a template of a networked object made in code.
#include <memory>
#include <string>
#include <vector>

#include "core/Assets.h"
#include "core/Component.h"
#include "core/Template.h"
#include "core/TypeRegistry.h"
#include "core/Value.h"
#include "rooms/NetworkView.h"
#include "rooms/RoomService.h"

namespace wv::test {

// Records the calls it receives, and streams a number as its state.
class RpcProbe : public Component, public NetworkStateSync {
 public:
  std::vector<std::string> calls;
  float state = 0;
  int statesRead = 0;

  void Hit(float damage, RoomPlayer by, MessageInfo info) {
    calls.push_back("Hit " + std::to_string(static_cast<int>(damage)) + " by " + std::to_string(by.actorNumber()) +
                    " from " + std::to_string(info.sender.actorNumber()));
  }
  void Ping() { calls.push_back("Ping"); }
  void Say(std::string text) { calls.push_back("Say " + text); }

  void WriteState(StateWriter& out) override { out.WriteFloat(state); }
  void ReadState(StateReader& in, const MessageInfo&) override {
    state = in.ReadFloat();
    ++statesRead;
  }
};

inline void RegisterRoomTestTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterRoomsTypes();
  TypeRegistry::Get()
      .ComponentType<RpcProbe>("RpcProbe")
      .method("Hit", &RpcProbe::Hit)
      .method("Ping", &RpcProbe::Ping)
      .method("Say", &RpcProbe::Say);
}

// "TestCar": a root with an RpcProbe and a NetworkView.
inline void AddTestCarTemplate() {
  auto parsed = ParseJson(R"({"name": "TestCar", "components": [{"$type": "RpcProbe"}, {"$type": "NetworkView"}]})");
  Assets::Add<Template>("TestCar", std::make_shared<Template>("TestCar", parsed.value, "TestCar.json"));
}

}  // namespace wv::test
