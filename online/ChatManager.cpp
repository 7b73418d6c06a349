/*
 * Sends room invitations as private chat messages and turns incoming ones into a popup. Awake
 * fetches the client, OnEnable registers this object as its listener, and ConnectChat then logs in
 * under the profile's id. Without a room service the client stays null and the steps that need it
 * do nothing.
 */
#include "online/ChatManager.h"

#include <vector>

#include "core/Log.h"
#include "online/InvitationHandler.h"
#include "online/RoomIdentity.h"
#include "profile/MultiPlayerGame.h"
#include "profile/StringBuilding.h"
#include "rooms/RoomService.h"
#include "rooms/RoomTypes.h"

namespace wv {
namespace {

constexpr size_t kMaxShownText = 120;

// Empty fields are kept: "a;;b" gives three fields, and "" gives one empty field.
std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t cut = text.find(';', start);
    fields.push_back(text.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) break;
    start = cut + 1;
  }
  return fields;
}

}  // namespace

std::string CleanInvitationText(std::string_view text) {
  std::string out = StringBuilding::StripMarkup(text);
  // Runs after the markup step, so the result holds no ';' whatever that step returns.
  std::erase(out, ';');
  return out;
}

std::string ChatManager::UserName() const { return EnsureProfileUserId(); }

void ChatManager::Awake() {
  if (RoomService* service = GetRoomService()) chatClient = &service->chat();
}

void ChatManager::OnEnable() {
  if (chatClient) chatClient->SetListener(this);
}

void ChatManager::OnDisable() {
  if (chatClient) chatClient->SetListener(nullptr);
}

void ChatManager::ConnectChat() {
  // Any state but Disconnected returns here, so a repeated call does not start a second
  // connection.
  if (!chatClient || chatClient->state() != ChatState::Disconnected) return;
  std::string id = UserName();
  if (id.empty()) return;
  chatClient->Connect(id, MultiPlayerGame::getPlayerName(), chatAppSettings);
}

void ChatManager::DisconnectChat() {
  if (chatClient) chatClient->Disconnect();
}

void ChatManager::challengeFriend(std::string id, std::string message, std::string roomName) {
  if (!chatClient || !chatClient->canChat()) return;
  // The parts are joined as given. A ';' inside roomName would shift the fields the receiver
  // splits out, so callers must pass a name without one, as CleanInvitationText produces.
  chatClient->SendPrivateMessage(id, kInviteMarker + ";" + roomName + ";" + message);
}

void ChatManager::OnPrivateMessage(const std::string& sender, const std::string& message,
                                   const std::string& channelName) {
  (void)channelName;
  if (sender == UserName() || message.find(kInviteMarker) == std::string::npos) return;
  std::vector<std::string> fields = SplitFields(message);
  if (fields.size() < 3) return;
  const std::string& room = fields[1];
  // The text comes from another player: it is shown without its markup.
  std::string text = StringBuilding::StripMarkup(fields[2]);
  // The limit is in bytes, so the cut can split a character. If a 3-byte one starts at byte 118,
  // only 2 of its bytes remain; 2 is less than 3, and the text shrinks to 118 bytes.
  if (text.size() > kMaxShownText) {
    text.resize(kMaxShownText);
    // Not in the middle of a character: a last character cut short goes.
    size_t last = text.size() - 1;
    while (last > 0 && (static_cast<unsigned char>(text[last]) & 0xC0) == 0x80) --last;
    unsigned char lead = static_cast<unsigned char>(text[last]);
    size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (text.size() - last < len) text.resize(last);
  }
  if (invitationHandler) invitationHandler->ShowMessage(text, room);
  Debug::Log(kInviteMarker + " " + message + "  " + sender + " room: " + room);
}

void ChatManager::OnChatConnected() {
  if (chatClient) chatClient->SetOnlineStatus(ChatUserStatus::Online);
}

void ChatManager::DebugReturn(int level, const std::string& message) {
  if (level == 1) Debug::LogError(message);
  else if (level == 2) Debug::LogWarning(message);
  else Debug::Log(message);
}

}  // namespace wv
