// wreckvale-roomd as a process: one process with every tier, and two that
// share one directory in a Redis of the test's own.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "server/rooms/RoomNet.h"
#include "support/RedisProcess.h"
#include "support/RoomRecorder.h"
#include "support/TestWorld.h"

namespace wv {
namespace {

// A roomd child; SIGKILL on destruction if still running.
class Roomd {
 public:
  bool Start(std::vector<std::string> args) {
    port_ = test::FreeUdpPort();
    args.insert(args.begin(), {"--bind", "127.0.0.1", "--port", std::to_string(port_)});
    log_ = test::TempDir("roomd-" + std::to_string(port_)) + "/stderr.log";
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
      int fd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) dup2(fd, 2);
      std::vector<char*> argv = {const_cast<char*>(WV_ROOMD)};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(WV_ROOMD, argv.data());
      _exit(127);
    }
    // Up once it logs that it started.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Log().find("server.started") != std::string::npos) return true;
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  ~Roomd() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  void Signal(int sig) { kill(pid_, sig); }
  // The exit status, or -1 when it did not end within `seconds`.
  int Wait(double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  std::string Log() const {
    std::ifstream f(log_);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string log_;
};

std::string HttpGet(int port, const std::string& path) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  std::string body;
  timeval tv{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    std::string req = "GET " + path + " HTTP/1.0\r\nHost: localhost\r\n\r\n";
    if (write(fd, req.data(), req.size()) == static_cast<ssize_t>(req.size())) {
      char buf[4096];
      ssize_t n;
      while ((n = read(fd, buf, sizeof buf)) > 0) body.append(buf, static_cast<size_t>(n));
    }
  }
  close(fd);
  return body;
}

TEST(RoomdProcessTest, OneProcessServesEveryTierReportsMetricsAndDrainsOnSigterm) {
  int metricsPort = test::FreeTcpPort();
  Roomd roomd;
  ASSERT_TRUE(roomd.Start({"--id", "solo", "--metrics", "127.0.0.1:" + std::to_string(metricsPort),
                           "--drain-seconds", "1"}))
      << roomd.Log();
  RoomClient a(test::ClientSettings(roomd.address())), b(test::ClientSettings(roomd.address()));
  test::RoomRecorder ra(a), rb(b);
  ASSERT_TRUE(a.ConnectUsingSettings());
  ASSERT_TRUE(b.ConnectUsingSettings());
  ASSERT_TRUE(test::PumpUntil({&a, &b}, [&] { return a.isConnectedAndReady() && b.isConnectedAndReady(); }));
  ASSERT_TRUE(a.CreateRoom("Proc"));
  ASSERT_TRUE(test::PumpUntil({&a, &b}, [&] { return a.inRoom(); }));
  a.localPlayer().SetCustomProperties({{"score", 1}});  // refused, and counted
  ASSERT_TRUE(test::PumpUntil({&a, &b}, [&] { return ra.Count("Refused"); }));

  std::string page = HttpGet(metricsPort, "/metrics");
  EXPECT_NE(page.find("wv_rooms_rooms{server=\"solo\"} 1"), std::string::npos) << page;
  EXPECT_NE(page.find("wv_rooms_refusals_total{server=\"solo\",cause=\"ScoreDirect\"} 1"), std::string::npos);
  EXPECT_NE(page.find("wv_rooms_messages_in_total"), std::string::npos);
  // The loop counts its passes and the datagrams under the messages.
  for (const char* counter : {"wv_rooms_datagrams_in_total", "wv_rooms_datagrams_out_total", "wv_rooms_passes_total"}) {
    std::string key = std::string(counter) + "{server=\"solo\"} ";
    size_t at = page.find(key);
    ASSERT_NE(at, std::string::npos) << counter;
    EXPECT_GT(std::atof(page.c_str() + at + key.size()), 0) << counter;
  }
  EXPECT_NE(roomd.Log().find("\"event\":\"room.created\""), std::string::npos);

  // SIGTERM: the lobby client goes at once, the room's member when the drain ends.
  roomd.Signal(SIGTERM);
  ASSERT_TRUE(test::PumpUntil({&a, &b}, [&] { return rb.lastCause != DisconnectCause::None; }));
  EXPECT_EQ(rb.lastCause, DisconnectCause::ServerShutdown);
  EXPECT_TRUE(a.inRoom()) << "rooms play on while the server drains";
  ASSERT_TRUE(test::PumpUntil({&a, &b}, [&] { return ra.lastCause != DisconnectCause::None; }, 5));
  EXPECT_EQ(ra.lastCause, DisconnectCause::ServerShutdown);
  EXPECT_EQ(roomd.Wait(5), 0);
  EXPECT_NE(roomd.Log().find("server.stopped"), std::string::npos);
}

TEST(RoomdProcessTest, RefusesNumbersOutsideTheirRange) {
  struct Case {
    const char* flag;
    const char* value;
    const char* complaint;
  };
  const Case cases[] = {
      {"--tick-ms", "-1", "--tick-ms needs a number from 0 to 50"},
      {"--tick-ms", "51", "--tick-ms needs a number from 0 to 50"},
      {"--tick-ms", "0.5ms", "--tick-ms needs a number from 0 to 50"},
      {"--tick-ms", "", "--tick-ms needs a number from 0 to 50"},
      {"--tick-ms", "nan", "--tick-ms needs a number from 0 to 50"},
      {"--drain-seconds", "", "--drain-seconds needs a number from 0 to 3600"},
      {"--drain-seconds", "nan", "--drain-seconds needs a number from 0 to 3600"},
  };
  for (const Case& c : cases) {
    Roomd roomd;
    EXPECT_FALSE(roomd.Start({c.flag, c.value})) << c.flag << " " << c.value;
    EXPECT_NE(roomd.Log().find(c.complaint), std::string::npos) << c.flag << " " << c.value << ": " << roomd.Log();
  }
  Roomd fine;
  EXPECT_TRUE(fine.Start({"--tick-ms", "0", "--drain-seconds", "0.5"})) << fine.Log();
}

TEST(RoomdProcessTest, TwoProcessesShareOneDirectoryInRedis) {
  test::RedisProcess redis;
  std::string err;
  ASSERT_TRUE(redis.Start(err)) << err;
  // "lobby" matches and lists; "game" holds the rooms.
  Roomd lobby, game;
  ASSERT_TRUE(lobby.Start({"--id", "lobby", "--roles", "lobby,chat", "--redis", redis.address()})) << lobby.Log();
  ASSERT_TRUE(game.Start({"--id", "game", "--roles", "game", "--redis", redis.address()})) << game.Log();

  RoomClient a(test::ClientSettings(lobby.address())), b(test::ClientSettings(lobby.address()));
  a.SetUserId("user-a");
  b.SetUserId("user-b");
  test::RoomRecorder ra(a), rb(b);
  ASSERT_TRUE(a.ConnectUsingSettings());
  ASSERT_TRUE(b.ConnectUsingSettings());
  ASSERT_TRUE(test::PumpUntil({&a, &b}, [&] { return a.isConnectedAndReady() && b.isConnectedAndReady(); }));
  ASSERT_TRUE(b.JoinLobby());
  RoomOptions o;
  o.maxPlayers = 4;
  o.customRoomProperties.Set("gameType", 1);
  o.customRoomPropertiesForLobby = {"gameType"};
  ASSERT_TRUE(a.CreateRoom("Shared", o));
  // The client moves to the game process with its seat ticket.
  ASSERT_TRUE(test::PumpUntil({&a, &b}, [&] { return a.inRoom(); }));
  EXPECT_NE(game.Log().find("\"room\":\"Shared\""), std::string::npos);
  // The lobby process lists the game process's room and matches into it.
  ASSERT_TRUE(test::PumpUntil({&a, &b}, [&] { return rb.Has("RoomList Shared(1/4)"); }));
  ASSERT_TRUE(b.JoinRandomRoom({{"gameType", 1}}, 4));
  ASSERT_TRUE(test::PumpUntil({&a, &b}, [&] { return b.inRoom() && a.currentRoom()->playerCount() == 2; }));
  EXPECT_EQ(b.currentRoom()->name(), "Shared");
  // Friends are found across processes.
  RoomClient c(test::ClientSettings(lobby.address()));
  test::RoomRecorder rc(c);
  ASSERT_TRUE(c.ConnectUsingSettings());
  ASSERT_TRUE(test::PumpUntil({&a, &b, &c}, [&] { return c.isConnectedAndReady(); }));
  ASSERT_TRUE(c.FindFriends({"user-a", "user-x"}));
  ASSERT_TRUE(test::PumpUntil({&a, &b, &c}, [&] { return rc.Count("FriendList"); }));
  EXPECT_TRUE(rc.lastFriends[0].isInRoom);
  EXPECT_EQ(rc.lastFriends[0].room, "Shared");
  EXPECT_FALSE(rc.lastFriends[1].isOnline);
  // Leaving the room brings the client back to the lobby process.
  ASSERT_TRUE(b.LeaveRoom());
  ASSERT_TRUE(test::PumpUntil({&a, &b, &c}, [&] { return b.state() == ClientState::ConnectedToMaster; }));
  EXPECT_EQ(rb.lines.back(), "ConnectedToMaster");

  // The game process dies: its rooms leave the directory, creates find no server...
  ASSERT_TRUE(c.JoinLobby());
  ASSERT_TRUE(test::PumpUntil({&a, &c}, [&] { return rc.Has("RoomList Shared(1/4)"); }));
  game.Signal(SIGKILL);
  ASSERT_NE(game.Wait(2), -1);
  ASSERT_TRUE(test::PumpUntil({&c}, [&] { return rc.Has("RoomList Shared(1/4,removed)"); }, 5));
  ASSERT_TRUE(c.JoinRoom("Shared"));
  ASSERT_TRUE(test::PumpUntil({&c}, [&] { return rc.Count("JoinRoomFailed"); }));
  EXPECT_EQ(rc.lastFailure, ErrorCode::RoomNotFound);
  // ...until another game process comes; new rooms go there.
  Roomd survivor;
  ASSERT_TRUE(survivor.Start({"--id", "survivor", "--roles", "game", "--redis", redis.address()}));
  ASSERT_TRUE(test::PumpUntil({&c}, [&] { return c.isConnectedAndReady(); }));
  bool created = test::PumpUntil({&c}, [&] {
    if (c.inRoom()) return true;
    if (c.isConnectedAndReady() && c.state() != ClientState::Joining) c.CreateRoom("After");
    return false;
  }, 5);
  EXPECT_TRUE(created);
  EXPECT_NE(survivor.Log().find("\"room\":\"After\""), std::string::npos);
}

}  // namespace
}  // namespace wv
