/*
 * Ties the room and chat clients to the engine's frame. Each frame begins by servicing both
 * clients and ends by sending due states, and pacing is checked again after each step because
 * either can change the connection state. After OnShutdown both frame hooks do nothing.
 */
#include "rooms/RoomService.h"

#include "core/Time.h"
#include "core/TypeRegistry.h"
#include "rooms/CountdownTimer.h"
#include "rooms/NetworkView.h"
#include "rooms/RoomClientImpl.h"
#include "ui/Text.h"

namespace wv {

namespace {
RoomService* g_service = nullptr;
}

RoomService::RoomService(RoomClientSettings settings)
    : client_(std::make_unique<RoomClient>(std::move(settings))), chat_(std::make_unique<ChatClient>()) {
  RoomClient::SetMain(client_.get());
}

RoomService::~RoomService() {
  if (g_service == this) g_service = nullptr;
  // Clears the main client only if it is still this one, so another service's client stays
  // registered.
  if (RoomClient::Main() == client_.get()) RoomClient::SetMain(nullptr);
}

// pacingHeld_ pairs each hold with one release, however often this runs. Offline mode does not
// count as online, but a connected chat alone does.
void RoomService::updatePacing() {
  Engine* e = Engine::Current();
  if (!e) return;
  bool online = !client_->offlineMode() && client_->state() != ClientState::Disconnected;
  online = online || chat_->state() != ChatState::Disconnected;
  if (online && !pacingHeld_) {
    e->HoldRealtimePacing();
    pacingHeld_ = true;
  } else if (!online && pacingHeld_) {
    e->ReleaseRealtimePacing();
    pacingHeld_ = false;
  }
}

void RoomService::OnFrameBegin() {
  if (shutDown_) return;
  client_->impl().OnFrame();
  client_->Service();
  chat_->Service();
  updatePacing();
}

void RoomService::OnEndOfFrame() {
  if (shutDown_) return;
  client_->SendStates(client_->impl().LocalTime());
  updatePacing();
}

// Ends the hold on object events now that the scene they belong to is loaded.
void RoomService::OnSceneLoaded(Scene&) { client_->SetObjectEventsHeld(false); }

// Runs once; later calls return at the flag.
void RoomService::OnShutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  client_->Disconnect();
  chat_->Disconnect();
  // Let the goodbyes leave before the sockets close.
  client_->Service();
  chat_->Service();
  // Released here because the frame hooks no longer call updatePacing.
  if (pacingHeld_)
    if (Engine* e = Engine::Current()) e->ReleaseRealtimePacing();
  pacingHeld_ = false;
}

RoomService* InstallRoomService(Engine& engine) {
  // A second call returns the installed service, so an engine gets one at most.
  if (auto* s = engine.GetService<RoomService>()) return s;
  auto svc = std::make_unique<RoomService>();
  // Taken before the move, which leaves svc empty.
  RoomService* raw = svc.get();
  engine.AddService(std::move(svc));
  g_service = raw;
  return raw;
}

RoomService* GetRoomService() {
  Engine* e = Engine::Current();
  return e ? e->GetService<RoomService>() : nullptr;
}

void RegisterRoomsTypes() {
  auto& types = TypeRegistry::Get();
  types.ComponentType<NetworkView>("NetworkView")
      .field("sceneViewId", &NetworkView::sceneViewId)
      .field("observed", &NetworkView::observed);
  types.ComponentType<CountdownTimer>("CountdownTimer")
      .field("countdown", &CountdownTimer::countdown)
      .field("countdownText", &CountdownTimer::countdownText);
}

}  // namespace wv
