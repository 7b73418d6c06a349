#pragma once
// The table of commands (client to server) and calls (server to client) by
// component type and fixed 32-bit id. Each module registers its own in its
// Register...Types function:
//   NetCalls::Command(1796074810, "CmdSetReady", &LobbyNetworkPlayer::RunCmdSetReady);
// A handler decodes every argument with NetCodec and runs the member
// function only when the arguments decode exactly (nothing missing, nothing
// left over); otherwise the message is refused.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>

#include "netlayer/NetCodec.h"
#include "netlayer/NetReader.h"

namespace wv {

class NetworkBehaviour;

enum class NetCallKind { Command, Rpc };

struct NetCallInfo {
  NetCallKind kind = NetCallKind::Command;
  int32_t id = 0;
  std::string name;
  // Decodes the arguments and runs the call; the reader's error tells why it did not.
  std::function<bool(NetworkBehaviour& target, NetReader& args)> invoke;
};

class NetCalls {
 public:
  template <class T, class... A>
  static void Command(int32_t id, std::string name, void (T::*fn)(A...)) {
    add(typeid(T), make<T, A...>(NetCallKind::Command, id, std::move(name), fn));
  }
  template <class T, class... A>
  static void Rpc(int32_t id, std::string name, void (T::*fn)(A...)) {
    add(typeid(T), make<T, A...>(NetCallKind::Rpc, id, std::move(name), fn));
  }
  // The call `id` of the behaviour's type (or one of its registered bases).
  static const NetCallInfo* Find(const NetworkBehaviour& target, int32_t id);
  // The call `id` of any registered type (for naming refused messages in logs).
  static const NetCallInfo* FindAnywhere(int32_t id);

 private:
  template <class T, class... A>
  static NetCallInfo make(NetCallKind kind, int32_t id, std::string name, void (T::*fn)(A...)) {
    NetCallInfo info;
    info.kind = kind;
    info.id = id;
    info.name = std::move(name);
    info.invoke = [fn](NetworkBehaviour& target, NetReader& r) -> bool {
      // Braced initialisation reads the arguments left to right.
      std::tuple<std::decay_t<A>...> args{NetCodec<std::decay_t<A>>::Read(r)...};
      if (!r.Finish()) return false;
      T* self = dynamic_cast<T*>(&target);
      if (!self) return false;
      std::apply([&](auto&... a) { (self->*fn)(a...); }, args);
      return true;
    };
    return info;
  }
  static void add(std::type_index type, NetCallInfo info);
  static std::map<std::type_index, std::map<int32_t, NetCallInfo>>& table();
};

}  // namespace wv
