#pragma once
// Helpers of the room-service network tests: a server on 127.0.0.1, clients
// pumped together until a condition holds (bounded in time), and a raw peer
// that speaks the protocol by hand (forged and broken messages).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "rooms/EnetConnection.h"
#include "rooms/Protocol.h"
#include "rooms/RoomClient.h"
#include "server/rooms/RoomServer.h"
#include "server/rooms/ServerLog.h"

namespace wv::test {

inline RoomServerConfig LoopbackConfig() {
  RoomServerConfig c;
  c.bindHost = "127.0.0.1";
  c.port = 0;
  c.clientTimeoutSeconds = 5;
  return c;
}

inline std::unique_ptr<RoomServer> StartServer(RoomServerConfig cfg = LoopbackConfig()) {
  ServerLog::SetMinimumLevel(ServerLog::Level::Error);
  auto s = std::make_unique<RoomServer>(cfg);
  std::string err;
  EXPECT_TRUE(s->StartThread(err)) << err;
  return s;
}

inline RoomClientSettings ClientSettings(const std::string& address) {
  RoomClientSettings s;
  s.server = address;
  s.appVersion = "1";
  s.timeoutSeconds = 5;
  return s;
}

// Services every client (and the extra work) until `done` holds or
// `seconds` of wall-clock time pass.
inline bool PumpUntil(const std::vector<RoomClient*>& clients, const std::function<bool()>& done,
                      double seconds = 5) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (true) {
    for (auto* c : clients) c->Service();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Services for a while (to show that something does not happen).
inline void PumpFor(const std::vector<RoomClient*>& clients, double seconds) {
  PumpUntil(clients, [] { return false; }, seconds);
}

// A peer that sends protocol messages (or any bytes) and collects what comes back.
class RawPeer {
 public:
  // From `localPort` (0: any) on this machine.
  uint16_t localPort = 0;
  bool Connect(const std::string& address, double seconds = 3) {
    std::string host, err;
    uint16_t port = 0;
    if (!ParseHostPort(address, host, port)) return false;
    conn_ = EnetConnection::Open(host, port, 3000, err, localPort);
    if (!conn_) return false;
    return Until([&] { return conn_->connected(); }, seconds);
  }
  // Connects and says hello; true once welcomed.
  bool Hello(const std::string& address, wire::Role role = wire::Role::Lobby, const std::string& userId = "",
             const std::string& ticket = "") {
    if (!Connect(address)) return false;
    wire::Hello h;
    h.role = role;
    h.appVersion = "1";
    h.userId = userId;
    h.nickName = "raw";
    h.ticket = ticket;
    Send(h);
    return Until([&] { return Find<wire::Welcome>() != nullptr; });
  }
  void Send(const wire::ClientMessage& m, bool reliable = true) {
    auto bytes = wire::Encode(m);
    SendBytes(bytes, reliable);
  }
  void SendBytes(std::span<const uint8_t> bytes, bool reliable = true) {
    conn_->Send(bytes, reliable ? wire::kReliableChannel : wire::kUnreliableChannel, reliable);
    conn_->Flush();
  }
  void Service() {
    if (!conn_) return;
    conn_->Service([&](const EnetConnection::Event& ev) {
      if (ev.kind == EnetConnection::Kind::Received) {
        std::string err;
        if (auto m = wire::DecodeServer(ev.bytes, err)) received.push_back(*m);
      } else if (ev.kind == EnetConnection::Kind::Disconnected) {
        disconnected = true;
        disconnectData = ev.data;
      }
    });
  }
  bool Until(const std::function<bool()>& done, double seconds = 3) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Service();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  template <class T>
  const T* Find() const {
    for (auto& m : received)
      if (auto* t = std::get_if<T>(&m)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T> All() const {
    std::vector<T> out;
    for (auto& m : received)
      if (auto* t = std::get_if<T>(&m)) out.push_back(*t);
    return out;
  }

  // Gone without a word, as a crashed client.
  void Crash() {
    if (conn_) conn_->Abandon();
    conn_.reset();
  }

  std::vector<wire::ServerMessage> received;
  bool disconnected = false;
  uint32_t disconnectData = 0;

 private:
  std::unique_ptr<EnetConnection> conn_;
};

}  // namespace wv::test
