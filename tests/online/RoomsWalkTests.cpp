// The autopilot's "rooms" walk, as the game runs it: two headless games
// against one room server (wreckvale-roomd, as a process) meet in one room
// and go into its arena together.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "LobbyFixture.h"

// POSIX leaves this declaration to the program; passing it to posix_spawn gives the children this
// process's environment.
extern char** environ;

namespace wv::test {
namespace {

// Start fills pid and outFile; status and out mean nothing until Finish has run.
struct GameRun {
  pid_t pid = -1;
  std::string outFile;
  int status = -1;
  std::string out;
};

// Returns without waiting, so two games can run at once. Each name gets its own data directory,
// and output goes to a file, so no reader has to drain a pipe while the game runs.
GameRun Start(const std::string& name, const std::string& server, double seconds) {
  GameRun r;
  r.outFile = TempDir("walk-" + name) + "/out.txt";
  std::string data = TempDir("walk-data-" + name);
  std::vector<std::string> args = {std::string(WV_BINARY_DIR) + "/app/wreckvale", "--headless", "--autopilot",
                                   "--walk", "rooms", "--seconds", std::to_string(seconds), "--data-dir", data,
                                   "--set", "rooms.server=" + server, "--set", "network.reachability=lan",
                                   "--set", "ads.network.fill=never", "--set", "ads.video.fill=never"};
  // These pointers lead into the strings of args, which must stay unchanged until posix_spawn
  // returns.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, r.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  EXPECT_EQ(posix_spawn(&r.pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  return r;
}

// Waits for the run (killing exactly it after `limit` seconds) and reads its output.
void Finish(GameRun& r, double limit) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
  int st = 0;
  // With WNOHANG, 0 means still running; the pid (ended and reaped) or -1 (error) ends the loop.
  while (waitpid(r.pid, &st, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(r.pid, SIGKILL);
      waitpid(r.pid, &st, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // A run killed at the deadline did not exit by itself, so it yields -1 and fails the test's
  // check for 0.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::ifstream in(r.outFile);
  r.out.assign((std::istreambuf_iterator<char>(in)), {});
}

// Returns the first capture group of each match in output order, so front() is the earliest report
// and back() the latest. The pattern must have a group.
std::vector<std::string> Matches(const std::string& out, const std::regex& re) {
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), re); it != std::sregex_iterator(); ++it)
    found.push_back((*it)[1]);
  return found;
}

// A wreckvale-roomd of the test's own on a free port; its address once it listens.
struct RoomServerProcess {
  pid_t pid = -1;
  std::string address, logFile;

  RoomServerProcess() {
    logFile = TempDir("walk-roomd") + "/roomd.log";
    // Port 0 lets the system pick a free port, so the real address has to be read from the log.
    std::vector<std::string> args = {std::string(WV_BINARY_DIR) + "/app/wreckvale-roomd", "--port", "0"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    std::regex started("\"event\":\"server.started\".*\"address\":\"([^\"]+)\"");
    // Polls for up to 200 x 25 ms, about 5 s, rereading the log from its start. The pattern needs
    // the closing quote, so a half-written address is not taken. On timeout address stays empty,
    // which the test asserts on.
    for (int i = 0; i < 200 && pid > 0 && address.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      std::ifstream in(logFile);
      std::string line;
      std::smatch m;
      while (std::getline(in, line))
        if (std::regex_search(line, m, started)) address = m[1];
    }
  }
  // Stops exactly this server (a clean shutdown, as SIGTERM asks for).
  ~RoomServerProcess() {
    // A pid of -1 passed to kill would signal every process this user may signal.
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int st = 0;
    // Allows about 15 s (300 x 50 ms) for the shutdown.
    for (int i = 0; i < 300 && waitpid(pid, &st, WNOHANG) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // If the loop already reaped the server, this call returns -1 rather than 0, and the kill is
    // skipped.
    if (waitpid(pid, &st, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &st, 0);
    }
  }
};

}  // namespace

TEST(RoomsWalk, TwoGamesMeetInOneRoomAndLoadItsArena) {
  RoomServerProcess roomd;
  ASSERT_FALSE(roomd.address.empty()) << "wreckvale-roomd did not start (log: " << roomd.logFile << ")";
  const std::string& server = roomd.address;
  const double seconds = 30;
  // Both games start before either is waited for; they can only meet while their runs overlap.
  GameRun a = Start("a", server, seconds), b = Start("b", server, seconds);
  Finish(a, seconds + 30);
  // This limit counts from the end of the first wait, not from the game's start.
  Finish(b, seconds + 30);
  for (GameRun* r : {&a, &b}) {
    SCOPED_TRACE(r->out);
    EXPECT_EQ(r->status, 0);
    EXPECT_EQ(r->out.find("stopped"), std::string::npos);
  }
  std::regex together("autopilot: room (.+) players 2\n"), scene("autopilot: scene (.+)\n");
  std::vector<std::string> roomA = Matches(a.out, together), roomB = Matches(b.out, together);
  ASSERT_FALSE(roomA.empty()) << a.out;
  ASSERT_FALSE(roomB.empty()) << b.out;
  // The last report counts, since a game may name more than one room before it settles.
  EXPECT_EQ(roomA.back(), roomB.back());
  std::vector<std::string> scenesA = Matches(a.out, scene), scenesB = Matches(b.out, scene);
  // Two scenes are the least a run can show: the menu first, then an arena.
  ASSERT_GE(scenesA.size(), 2u) << a.out;
  ASSERT_GE(scenesB.size(), 2u) << b.out;
  EXPECT_EQ(scenesA.front(), "UIScene");
  EXPECT_EQ(scenesA.back(), scenesB.back());
  EXPECT_NE(std::find(kRoomArenas.begin(), kRoomArenas.end(), scenesA.back()), kRoomArenas.end()) << scenesA.back();
  // The arena line comes after the room line.
  EXPECT_LT(a.out.find("autopilot: room " + roomA.back() + " players 2"),
            a.out.find("autopilot: scene " + scenesA.back()));
}

}  // namespace wv::test
