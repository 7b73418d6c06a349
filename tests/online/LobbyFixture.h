#pragma once
// The real menu scene "UIScene" with the room service, headless, for the
// room lobby's tests. The room-match arenas are small stand-ins (so loads
// finish at once); a test can bring more peers into the same service with
// Peer (a bare room client the fixture services with every frame).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/SceneObject.h"
#include "menus/MainMenuManager.h"
#include "online/MultiLobbyPanel.h"
#include "profile/PlayerDataSerializeable.h"
#include "rooms/ChatClient.h"
#include "rooms/RoomClient.h"
#include "support/TestWorld.h"

namespace wv::test {

// The object at `path` from a root object, shown or not (tests/menus).
SceneObject* FindAny(const std::string& path);

// The in-process room server the tests share ("127.0.0.1:PORT"), started on
// first use; "" with `error` when it cannot start.
std::string StartTestRoomServer(std::string& error);

// The arenas of the lobby's rotation, in order.
extern const std::vector<std::string> kRoomArenas;

// Another player of the same service: a room client of its own, with what it heard.
struct Peer : RoomCallbacks {
  explicit Peer(const std::string& nickName);
  ~Peer() override;
  RoomClient client;
  ChatClient chat;
  std::vector<std::string> heard;  // notices, in order ("joined", "left", "props 2 IsPlayerReady"...)
  std::vector<FriendInfo> friends;
  bool joined = false;

  void OnJoinedRoom() override { joined = true, heard.push_back("joined"); }
  void OnLeftRoom() override { joined = false, heard.push_back("left"); }
  void OnCreateRoomFailed(ErrorCode c, const std::string&) override { heard.push_back(std::string("create failed ") + ErrorCodeName(c)); }
  void OnJoinRoomFailed(ErrorCode c, const std::string&) override { heard.push_back(std::string("join failed ") + ErrorCodeName(c)); }
  void OnFriendListUpdate(const std::vector<FriendInfo>& f) override { friends = f; }
  bool Ready(bool ready);
};

class LobbyScene : public ::testing::Test {
 protected:
  LobbyScene();
  ~LobbyScene() override;
  void SetUp() override;

  MainMenuManager& menu() const { return *MainMenuManager::Instance; }
  MultiLobbyPanel& lobby() const { return *MultiLobbyPanel::Find(); }
  RoomClient& rooms() const { return *RoomClient::Main(); }
  PlayerDataSerializeable& profile() const;

  // A new peer connected to the same service (online tests), serviced with every frame.
  Peer& AddPeer(const std::string& nickName);
  void RemovePeer(Peer& peer);

  // Frames of 1/60 s (game time), servicing the peers.
  void Step(int frames = 1);
  void Wait(float seconds) { Step(static_cast<int>(seconds * 60 + 0.5f)); }
  // Steps until `done` (real seconds at most); false on time-out.
  bool StepUntil(const std::function<bool()>& done, double realSeconds = 10);

  void Click(const std::string& path);
  bool Shown(const std::string& path) const;
  std::string TextOf(const std::string& path) const;
  bool ActiveScene(const std::string& name);
  std::string ActiveSceneName();
  MenuNames Panel() const { return menu().currentMenuName; }
  // The rows shown under a parent (by path), in order, by their name texts.
  std::vector<std::string> RowNames(const std::string& parentPath, const std::string& nameChild) const;

  // Quick match from the online menu, and the room the lobby ends in.
  void EnterOnlineMenu();
  bool QuickMatch();

  TestWorld world;
  std::vector<std::unique_ptr<Peer>> peers;
};

}  // namespace wv::test
