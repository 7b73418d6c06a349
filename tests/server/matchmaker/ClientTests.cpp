// The game's matchmaker connection against a real wreckvale-matchmaker
// service on 127.0.0.1: every answer once, heartbeats, a host that goes
// silent, failures, and finding the service the games run among themselves.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>

#include "core/Settings.h"
#include "netlayer/Matchmaker.h"
#include "netlayer/NetLayer.h"
#include "netlayer/NetlayerModule.h"
#include "server/matchmaker/InProcessMatchmaker.h"
#include "server/matchmaker/MatchmakerServer.h"
#include "server/matchmaker/MemoryMatchStore.h"
#include "support/HttpStandIn.h"
#include "support/TestWorld.h"
#include "web/WebService.h"

namespace wv::mm {
namespace {

// Runs the client and a real service in one process. Callbacks are awaited with Until, which keeps
// stepping the world and the client while the service answers over a loopback connection.
class MatchmakerClient : public ::testing::Test {
 protected:
  MatchmakerClient() {
    RegisterWebServices(world.engine());
    layer = InstallNetlayer(world.engine());
  }
  // Settings are shared by the whole process, so clearing them keeps one test's timeouts and ports
  // out of the next. The game server is stopped because creating a match binds its port.
  ~MatchmakerClient() override {
    layer->StopServer();
    Settings::Clear();
  }
  // The expiry is in seconds without a heartbeat. The address is built after Start because it
  // needs the port the service really listens on.
  std::string Serve(double expiry = 6) {
    store = std::make_unique<MemoryMatchStore>(expiry);
    server = std::make_unique<MatchmakerServer>(*store, ServerOptions{});
    std::string error;
    EXPECT_TRUE(server->Start(error)) << error;
    return "http://127.0.0.1:" + std::to_string(server->port());
  }
  // Returns false when the time runs out, so callers wrap it in ASSERT_TRUE to stop before using
  // results that never came. The condition is tested before the deadline, so one that already
  // holds succeeds without a step.
  bool Until(const std::function<bool()>& done, double seconds = 5) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      world.Step();
      // The client may have been reset by the test to play a host that is gone; the world goes on
      // without it.
      if (mm) mm->Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  // Members are destroyed from the bottom up: the client goes before the service it talks to, the
  // service before the store it refers to, and the world last.
  test::TestWorld world;
  NetLayer* layer = nullptr;
  std::unique_ptr<MemoryMatchStore> store;
  std::unique_ptr<MatchmakerServer> server;
  std::unique_ptr<Matchmaker> mm;
};

TEST_F(MatchmakerClient, EachOperationIsAnsweredOnceWithTheHostsPortAndAddress) {
  mm = std::make_unique<Matchmaker>(Serve());
  int creates = 0, lists = 0, joins = 0, drops = 0, listed = 0, destroys = 0;
  MatchInfo hosted, joined;
  mm->CreateMatch("|DM| Ann", 4, true, "", "", "", 0, 0, [&](bool ok, const std::string& info, const MatchInfo& m) {
    ++creates;
    EXPECT_TRUE(ok) << info;
    hosted = m;
  });
  ASSERT_TRUE(Until([&] { return creates == 1; }));
  // The game port was bound for the create, and that is what joiners get.
  EXPECT_NE(layer->serverPort(), 0);
  EXPECT_EQ(hosted.port, layer->serverPort());
  std::vector<MatchInfoSnapshot> found;
  mm->ListMatches(0, 6, "", false, 0, 0, [&](bool ok, const std::string&, const std::vector<MatchInfoSnapshot>* l) {
    ++lists;
    EXPECT_TRUE(ok);
    // An ASSERT inside a callback returns from that callback alone, which here keeps a null list
    // from being read on the next line.
    ASSERT_NE(l, nullptr);
    found = *l;
  });
  ASSERT_TRUE(Until([&] { return lists == 1; }));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].name, "|DM| Ann");
  EXPECT_EQ(found[0].networkId, hosted.networkId);
  mm->JoinMatch(hosted.networkId, "", "", "", 0, 0, [&](bool ok, const std::string& info, const MatchInfo& m) {
    ++joins;
    EXPECT_TRUE(ok) << info;
    joined = m;
  });
  ASSERT_TRUE(Until([&] { return joins == 1; }));
  EXPECT_EQ(joined.address, "127.0.0.1");
  EXPECT_EQ(joined.port, hosted.port);
  mm->DropConnection(joined.networkId, joined.nodeId, 0, [&](bool ok, const std::string& info) {
    ++drops;
    EXPECT_TRUE(ok) << info;
  });
  mm->SetMatchAttributes(hosted.networkId, false, 0, [&](bool ok, const std::string& info) {
    ++listed;
    EXPECT_TRUE(ok) << info;
  });
  // Requests in flight together may arrive in any order, so the destroy waits for them.
  ASSERT_TRUE(Until([&] { return drops && listed; }));
  mm->DestroyMatch(hosted.networkId, 0, [&](bool ok, const std::string& info) {
    ++destroys;
    EXPECT_TRUE(ok) << info;
  });
  ASSERT_TRUE(Until([&] { return destroys == 1; }));
  // Ten more steps give a second answer the chance to show up. The sum must still be 6, one for
  // each operation.
  world.Step(10);
  EXPECT_EQ(creates + lists + joins + drops + listed + destroys, 6);
  EXPECT_EQ(mm->pending(), 0u);
  EXPECT_EQ(store->count(), 0u);
}

TEST_F(MatchmakerClient, HeartbeatsKeepAHostsMatchAndItGoesWhenTheyStop) {
  // Set before the client is made. A beat each 0.1 s against an expiry of 0.6 s leaves room for
  // several late beats before the match is lost.
  Settings::Set("matchmaker.heartbeatSeconds", Value(0.1));
  mm = std::make_unique<Matchmaker>(Serve(0.6));
  bool created = false;
  mm->CreateMatch("kept", 4, true, "", "", "", 0, 0, [&](bool ok, const std::string&, const MatchInfo&) {
    created = ok;
  });
  ASSERT_TRUE(Until([&] { return created; }));
  // Waits through Until instead of sleeping, because the client sends heartbeats only while it is
  // being updated. The condition ends the wait after s seconds, and the extra second is just a
  // margin.
  auto pause = [&](double s) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(s);
    Until([&] { return std::chrono::steady_clock::now() > end; }, s + 1);
  };
  pause(1.2);  // twice the expiry
  EXPECT_EQ(store->count(), 1u);
  // Without a client no more beats are sent, and the next pause of 1.2 s is well past the 0.6 s
  // expiry.
  mm.reset();  // the host is gone
  pause(1.2);
  EXPECT_EQ(store->count(), 0u);
}

TEST_F(MatchmakerClient, AServiceThatCannotBeReachedOrDoesNotAnswerInTimeIsAFailureOnce) {
  Settings::Set("matchmaker.timeoutSeconds", Value(0.5));
  test::HttpStandIn slow;
  // The reply is a well-formed success held back for 3000 ms, so only the 0.5 s timeout can turn
  // it into a failure.
  slow.On("POST", "/v1/match/list", test::HttpStandIn::Reply{200, "{\"success\":true,\"info\":\"\",\"matches\":[]}",
                                                              "application/json", 3000});
  for (std::string address : {test::HttpStandIn::ClosedAddress(), slow.address()}) {
    mm = std::make_unique<Matchmaker>(address);
    int answers = 0;
    std::string why;
    mm->ListMatches(0, 6, "", false, 0, 0, [&](bool ok, const std::string& info, const std::vector<MatchInfoSnapshot>* l) {
      ++answers;
      EXPECT_FALSE(ok);
      EXPECT_EQ(l, nullptr);
      why = info;
    });
    ASSERT_TRUE(Until([&] { return answers > 0; }));
    // Further steps would reveal a second callback for the same request.
    world.Step(5);
    EXPECT_EQ(answers, 1) << address;
    // rfind from position 0 tests how the text starts, so the message may go on with details of
    // the cause.
    EXPECT_EQ(why.rfind("Matchmaker not reachable", 0), 0u) << why;
  }
}

TEST_F(MatchmakerClient, AStoppedMatchmakerCallsNothingBack) {
  mm = std::make_unique<Matchmaker>(Serve());
  int answers = 0;
  mm->ListMatches(0, 6, "", false, 0, 0, [&](bool, const std::string&, const std::vector<MatchInfoSnapshot>*) {
    ++answers;
  });
  // The client goes away with its request still under way. The steps and the pause below give a
  // late answer time to arrive, and it must not reach the callback.
  mm.reset();
  world.Step(30);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  world.Step(30);
  EXPECT_EQ(answers, 0);
}

TEST_F(MatchmakerClient, LocalFindsAGameServingOnTheLanElseServesOneInProcess) {
  // Nobody serves yet: this game starts the in-process one on the local port.
  InstallLocalMatchmakerHost(std::make_unique<InProcessMatchmaker>());
  // Port 0 lets the system pick a free port, so the test can't clash with a service already
  // running; the real port is then read from the host.
  Settings::Set("matchmaker.localPort", Value(0));
  Settings::Set("matchmaker.localBind", Value("127.0.0.1"));
  mm = std::make_unique<Matchmaker>("local");
  // The address stays empty until the look-up for a local service has ended, so it marks the
  // moment the client is ready.
  ASSERT_TRUE(Until([&] { return !mm->baseAddress().empty(); }));
  LocalMatchmakerHost* host = GetLocalMatchmakerHost();
  ASSERT_TRUE(host->running());
  EXPECT_EQ(mm->baseAddress(), "http://127.0.0.1:" + std::to_string(host->port()));
  bool listed = false;
  mm->ListMatches(0, 6, "", false, 0, 0, [&](bool ok, const std::string&, const std::vector<MatchInfoSnapshot>*) {
    listed = ok;
  });
  ASSERT_TRUE(Until([&] { return listed; }));
  // Removing the in-process host leaves the next look-up nothing of its own to start, so an
  // address can come only from the other service.
  InstallLocalMatchmakerHost(nullptr);

  // Another game's service with the beacon on answers the look-up.
  MemoryMatchStore other;
  ServerOptions o;
  o.beacon = true;
  MatchmakerServer beaconed(other, o);
  std::string error;
  ASSERT_TRUE(beaconed.Start(error)) << error;
  // The look-up now asks on the port where the other service listens.
  Settings::Set("matchmaker.localPort", Value(static_cast<int>(beaconed.port())));
  mm = std::make_unique<Matchmaker>("local");
  ASSERT_TRUE(Until([&] { return !mm->baseAddress().empty(); }));
  // Only the port is compared, because the test does not fix which of the machine's addresses the
  // answer gives.
  EXPECT_NE(mm->baseAddress().find(":" + std::to_string(beaconed.port())), std::string::npos) << mm->baseAddress();
}

TEST(MatchmakerService, AServiceStoppedRightAfterItStartsStops) {
  // A game that quits at once stops the service it has just started; the stop must not
  // be lost on a listening loop that was not running yet.
  auto cycles = std::async(std::launch::async, [] {
    MemoryMatchStore store(6);
    for (int i = 0; i < 200; ++i) {
      // The service is destroyed at the end of each pass, directly after Start. Repeating this 200
      // times gives the stop many chances to come before the listening loop runs.
      MatchmakerServer server(store, ServerOptions{});
      std::string error;
      if (!server.Start(error)) return false;
    }
    return true;
  });
  // A future from std::async waits for its thread when it is destroyed, so returning from the test
  // would hang as well. The time limit turns that hang into a reported failure.
  if (cycles.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "a stop did not end the service";
    std::_Exit(1);  // the stuck thread cannot be joined
  }
  EXPECT_TRUE(cycles.get());
}

}  // namespace
}  // namespace wv::mm
