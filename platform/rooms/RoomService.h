#pragma once
// The room service in the engine: it owns the game's RoomClient (and its chat
// client), services both at the start of every frame so every notice arrives
// on the main thread, sends due state streams after the frame's updates,
// holds object events while a synchronised scene loads, and holds the
// engine's real-time pacing while the client is in an online session
// (connecting, connected or in a room), since peers and timeouts run on the
// wall clock.
#include <memory>

#include "core/Engine.h"
#include "rooms/ChatClient.h"
#include "rooms/RoomClient.h"

namespace wv {

class RoomService : public EngineService {
 public:
  explicit RoomService(RoomClientSettings settings = RoomClientSettings::FromSettings());
  ~RoomService() override;

  RoomClient& client() { return *client_; }
  ChatClient& chat() { return *chat_; }

  void OnFrameBegin() override;
  void OnEndOfFrame() override;
  void OnSceneLoaded(Scene& scene) override;
  void OnShutdown() override;

 private:
  void updatePacing();
  std::unique_ptr<RoomClient> client_;
  std::unique_ptr<ChatClient> chat_;
  bool pacingHeld_ = false;
  bool shutDown_ = false;
};

// Installs the room service into an engine (once) and makes its client
// RoomClient::Main().
RoomService* InstallRoomService(Engine& engine);
// The engine's room service, or null.
RoomService* GetRoomService();

// Registers NetworkView and CountdownTimer.
void RegisterRoomsTypes();

}  // namespace wv
