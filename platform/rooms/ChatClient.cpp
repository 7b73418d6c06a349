/*
 * Runs a chat session over its own ENet connection. Connect picks an address and opens the socket,
 * but the session is usable only after the transport connects, a Hello goes out and the server
 * answers with Welcome. Service has to be called regularly: it pumps the connection, and incoming
 * events become state changes and listener calls from there. Outgoing requests share one send path
 * that refuses them outside the Connected state.
 */
#include "rooms/ChatClient.h"

#include "core/Log.h"
#include "rooms/EnetConnection.h"
#include "rooms/LocalRoomHost.h"
#include "rooms/PropertyRules.h"
#include "rooms/Protocol.h"
#include "rooms/RoomClient.h"

namespace wv {

using namespace wire;

// Session state behind ChatClient. The listener is a borrowed pointer, so its owner must keep it
// alive or replace it through SetListener.
class ChatClientImpl {
 public:
  ChatCallbacks* listener = nullptr;
  ChatState state = ChatState::Disconnected;
  std::string userId, nick;
  std::unique_ptr<EnetConnection> conn;
  // Remembers why the server refused, until the Disconnected event that reports it.
  DisconnectCause cause = DisconnectCause::None;
  // Set by the Disconnected event and consumed by ChatClient::Service, which then releases the
  // connection.
  bool drop = false;

  void setState(ChatState s) {
    if (s == state) return;
    state = s;
    if (listener) listener->OnChatStateChange(s);
  }

  void debug(int level, const std::string& text) {
    if (listener) listener->DebugReturn(level, text);
  }

  bool send(const ClientMessage& m) {
    // A connected transport is not enough: before Welcome the state is still Connecting and
    // requests return false.
    if (!conn || !conn->connected() || state != ChatState::Connected) return false;
    auto bytes = Encode(m);
    return conn->Send(bytes, kReliableChannel, true);
  }

  void onEvent(const EnetConnection::Event& ev) {
    switch (ev.kind) {
      case EnetConnection::Kind::Connected: {
        // Hello goes straight to the connection, because send() would refuse it while the state is
        // Connecting.
        Hello h;
        h.role = Role::Chat;
        h.userId = userId;
        h.nickName = nick;
        // Uses the main room client's version when there is one, so both clients present the same
        // version; otherwise the settings default applies.
        if (RoomClient* rc = RoomClient::Main()) h.appVersion = rc->settings().appVersion;
        else h.appVersion = RoomClientSettings{}.appVersion;
        auto bytes = Encode(ClientMessage(h));
        conn->Send(bytes, kReliableChannel, true);
        break;
      }
      case EnetConnection::Kind::Received: {
        std::string err;
        auto m = DecodeServer(ev.bytes, err);
        if (!m) {
          // An undecodable message is reported and skipped; the connection stays up.
          debug(2, "chat: refused a message from the server: " + err);
          return;
        }
        if (std::get_if<Welcome>(&*m)) {
          setState(ChatState::Connected);
          if (listener) listener->OnChatConnected();
        } else if (auto* r = std::get_if<Refused>(&*m)) {
          // Only stored here: the listener hears of the cause when the connection closes.
          cause = r->cause;
          debug(1, std::string("chat: the server refused the connection (") + DisconnectCauseName(r->cause) +
                       "): " + r->text);
        } else if (auto* c = std::get_if<ChatMessage>(&*m)) {
          if (listener) listener->OnPrivateMessage(c->from, c->text, c->channel);
        } else if (auto* s = std::get_if<ChatStatusUpdate>(&*m)) {
          if (listener) listener->OnStatusUpdate(s->user, s->status, s->hasMessage, s->message);
        } else if (auto* f = std::get_if<Refusal>(&*m)) {
          debug(2, std::string("chat: the server refused ") + MsgTypeName(f->request) + ": " +
                       ErrorCodeName(f->cause));
        }
        break;
      }
      case EnetConnection::Kind::Disconnected: {
        // This runs inside conn->Service, so destroying the connection here would free the object
        // whose method is still on the stack.
        drop = true;
        DisconnectCause c = cause;
        // The first match wins: a disconnect asked for by this client, then a nonzero code from
        // the peer no higher than ServerFull, then the cause kept from Refused. With none of
        // these, the state decides: a failure while Connecting is ExceptionOnConnect, and a later
        // one is ServerTimeout.
        if (state == ChatState::Disconnecting) c = DisconnectCause::DisconnectByClient;
        else if (ev.data != 0 && ev.data <= static_cast<uint32_t>(DisconnectCause::ServerFull))
          c = static_cast<DisconnectCause>(ev.data);
        else if (c == DisconnectCause::None)
          c = state == ChatState::Connecting ? DisconnectCause::ExceptionOnConnect : DisconnectCause::ServerTimeout;
        setState(ChatState::Disconnected);
        if (listener) listener->OnChatDisconnected(c);
        break;
      }
    }
  }
};

ChatClient::ChatClient(ChatCallbacks* listener) : impl_(std::make_unique<ChatClientImpl>()) {
  impl_->listener = listener;
}

ChatClient::~ChatClient() = default;

void ChatClient::SetListener(ChatCallbacks* listener) { impl_->listener = listener; }

bool ChatClient::Connect(const std::string& userId, const std::string& nickName, const std::string& address) {
  // A new attempt must wait until the previous session is fully Disconnected, not merely
  // Disconnecting.
  if (impl_->state != ChatState::Disconnected) return false;
  if (!PropertyRules::IsValidUserId(userId)) {
    impl_->debug(1, "chat: a user id is needed to connect");
    return false;
  }
  std::string target = address;
  RoomClient* rc = RoomClient::Main();
  if (target.empty()) {
    // Without a main room client the settings are loaded directly. An empty chatServer falls back
    // to the room server.
    RoomClientSettings s = rc ? rc->settings() : RoomClientSettings::FromSettings();
    target = s.chatServer.empty() ? s.server : s.chatServer;
    if (target == "local") {
      std::string err;
      // The in-process host supplies the address to dial; an empty result means it could not
      // start.
      target = EnsureLocalRoomHost(s.localPort, err);
      if (target.empty()) {
        impl_->debug(1, "chat: cannot start the in-process server: " + err);
        return false;
      }
    }
  }
  std::string host, err;
  uint16_t port = 0;
  if (!ParseHostPort(target, host, port)) {
    impl_->debug(1, "chat: \"" + target + "\" is not HOST:PORT");
    return false;
  }
  float timeout = rc ? rc->settings().timeoutSeconds : 10.0f;
  // The timeout setting is in seconds and ENet wants milliseconds: 10.0 becomes 10000.
  impl_->conn = EnetConnection::Open(host, port, static_cast<uint32_t>(timeout * 1000), err);
  if (!impl_->conn) {
    impl_->debug(1, "chat: cannot connect to " + target + ": " + err);
    return false;
  }
  impl_->userId = userId;
  impl_->nick = nickName;
  // Clears the last session's refusal so it cannot be reported for this one.
  impl_->cause = DisconnectCause::None;
  impl_->setState(ChatState::Connecting);
  // True means only that the attempt began; success or failure arrives later through Service.
  return true;
}

void ChatClient::Disconnect() {
  if (impl_->state == ChatState::Disconnected) return;
  // On a live connection the close is asynchronous: the state stays Disconnecting until Service
  // delivers the final event. Before the transport is up there is no one to tell, so the
  // connection is dropped and the listener is called at once.
  if (impl_->conn && impl_->conn->connected()) {
    impl_->setState(ChatState::Disconnecting);
    impl_->conn->Disconnect();
  } else {
    impl_->conn.reset();
    impl_->setState(ChatState::Disconnected);
    if (impl_->listener) impl_->listener->OnChatDisconnected(DisconnectCause::DisconnectByClient);
  }
}

ChatState ChatClient::state() const { return impl_->state; }
bool ChatClient::canChat() const { return impl_->state == ChatState::Connected; }
const std::string& ChatClient::userId() const { return impl_->userId; }

bool ChatClient::SendPrivateMessage(const std::string& targetUserId, const std::string& message) {
  // The limit counts bytes, not characters, and a message of exactly kMaxChat bytes passes.
  if (message.size() > Limits::kMaxChat || !PropertyRules::IsValidUserId(targetUserId)) return false;
  return impl_->send(ChatSend{targetUserId, message});
}

bool ChatClient::SetOnlineStatus(int status, const std::string& message) {
  if (status < 0 || status > 255) return false;
  return impl_->send(wire::ChatStatus{status, message});
}

bool ChatClient::AddFriends(const std::vector<std::string>& userIds) {
  // Adding and removing use the same message; the flag tells them apart.
  return impl_->send(ChatFriends{true, userIds});
}

bool ChatClient::RemoveFriends(const std::vector<std::string>& userIds) {
  return impl_->send(ChatFriends{false, userIds});
}

void ChatClient::Service() {
  if (!impl_->conn) return;
  impl_->conn->Service([this](const EnetConnection::Event& ev) { impl_->onEvent(ev); });
  if (impl_->drop) {
    impl_->drop = false;
    // Safe to release now that the connection's own Service has returned.
    impl_->conn.reset();
  }
  // Pushes out whatever was queued, including replies from handlers, without waiting for the next
  // call.
  if (impl_->conn) impl_->conn->Flush();
}

}  // namespace wv
