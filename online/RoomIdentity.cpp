#include "online/RoomIdentity.h"

#include "profile/MultiPlayerGame.h"
#include "profile/PlayerDataController.h"
#include "profile/ProfileRecords.h"
#include "rooms/PropertyRules.h"
#include "rooms/RoomClient.h"

namespace wv {

std::string EnsureProfileUserId() {
  PlayerDataSerializeable* p = Profile();
  if (!p) return {};
  // A missing id, or one a peer would refuse, is replaced by a new one.
  if (!p->userId || !PropertyRules::IsValidUserId(*p->userId)) {
    p->userId = RoomClient::MakeUserId();
    SaveProfile();
  }
  return *p->userId;
}

void ApplyRoomIdentity(RoomClient& client) {
  std::string id = EnsureProfileUserId();
  if (!id.empty() && client.userId() != id) client.SetUserId(id);
  std::string name = MultiPlayerGame::getPlayerName();
  if (!name.empty()) client.SetNickName(name);
}

}  // namespace wv
