// Several matchmakers sharing their matches in one Redis (a redis-server of
// the test's own): what one lists another joins, full matches stay full
// across them, only the host may end its match, a silent host's match
// expires, and a Redis that goes away makes answers fail instead of lie.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

#include "server/matchmaker/MatchmakerCore.h"
#include "server/matchmaker/RedisMatchStore.h"
#include "support/RedisProcess.h"

namespace wv::mm {
namespace {

using json = nlohmann::json;

// Two matchmaker cores run in one process, each over its own store and its own connection, and
// both stores use one key prefix in one Redis. What a test does through one core can therefore
// reach the other only through Redis. Tests send JSON operations with Call and check the answer's
// fields and status, often creating through A and acting through B. The expiry test waits in real
// time, and the last test stops Redis after the stores have connected.
class SharedMatches : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // A skip in SetUp also keeps the test body from running, so the cores that are still null are
    // not touched.
    if (!redis.Start(error)) GTEST_SKIP() << "no redis-server: " << error;
    // Both stores get this same string; with different prefixes the two cores would not see each
    // other's matches.
    prefix = "wvmm-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed());
    // Each store opens its own connection. A failed assertion here leaves SetUp, and the test body
    // does not run.
    for (auto* s : {&a, &b}) {
      *s = std::make_unique<RedisMatchStore>(prefix, 0.8);
      ASSERT_TRUE((*s)->Connect(redis.address(), error)) << error;
    }
    // The callback returns 0.0 on every call, so nothing a core derives from it moves forward; the
    // expiry test passes real time with Sleep instead.
    coreA = std::make_unique<MatchmakerCore>(*a, CoreOptions{16 * 1024, 0}, [] { return 0.0; });
    coreB = std::make_unique<MatchmakerCore>(*b, CoreOptions{16 * 1024, 0}, [] { return 0.0; });
  }
  // Builds a request for /v1/match/ plus the operation and hands it straight to the core, with no
  // network between. The status is copied out only when a pointer is given. An answer that is not
  // JSON makes the parse throw, which fails the test.
  static json Call(MatchmakerCore& core, const std::string& op, const json& body, int* status = nullptr) {
    CoreRequest r;
    r.path = "/v1/match/" + op;
    r.body = body.dump();
    // Every request comes from this address, which is why a joiner is later told that the host is
    // at 10.0.0.5.
    r.remoteAddress = "10.0.0.5";
    CoreResponse answer = core.Handle(r);
    if (status) *status = answer.status;
    return json::parse(answer.body);
  }
  static void Sleep(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

  // Members are destroyed in reverse order: first the cores, which were built on the stores, then
  // the stores, and last the server they are connected to.
  test::RedisProcess redis;
  std::string prefix;
  std::unique_ptr<RedisMatchStore> a, b;
  std::unique_ptr<MatchmakerCore> coreA, coreB;
};

TEST_F(SharedMatches, WhatOneMatchmakerCreatedAnotherListsAndJoinsUntilItIsFull) {
  json created = Call(*coreA, "create", {{"name", "|DM| Shared"}, {"size", 2}, {"hostPort", 7001}});
  ASSERT_TRUE(created["success"]) << created.dump();
  json listed = Call(*coreB, "list", {{"pageSize", 6}});
  ASSERT_EQ(listed["matches"].size(), 1u);
  EXPECT_EQ(listed["matches"][0]["name"], "|DM| Shared");
  // The host counts as a member from the start, so one join fills this match of size 2.
  EXPECT_EQ(listed["matches"][0]["currentSize"], 1);
  json joined = Call(*coreB, "join", {{"networkId", created["networkId"]}});
  ASSERT_TRUE(joined["success"]) << joined.dump();
  EXPECT_EQ(joined["address"], "10.0.0.5");
  EXPECT_EQ(joined["port"], 7001);
  EXPECT_EQ(joined["nodeId"], 2);
  int status = 0;
  // The second seat was taken through B, so A can only know of it from Redis.
  EXPECT_EQ(Call(*coreA, "join", {{"networkId", created["networkId"]}}, &status)["info"], "Match is full");
  EXPECT_EQ(status, 409);
  EXPECT_EQ(Call(*coreA, "list", json::object())["matches"][0]["currentSize"], 2);
  // The joiner leaves through the other matchmaker; there is room again.
  EXPECT_TRUE(Call(*coreA, "drop", {{"networkId", created["networkId"]}, {"nodeId", 2},
                                    {"token", joined["token"]}})["success"]);
  // The drop brought the count from 2 back to 1, so this join fits again.
  EXPECT_TRUE(Call(*coreA, "join", {{"networkId", created["networkId"]}})["success"]);
}

TEST_F(SharedMatches, OnlyTheHostEndsOrUnlistsItsMatchWhicheverMatchmakerItAsks) {
  json created = Call(*coreA, "create", {{"name", "mine"}, {"hostPort", 7001}});
  json id = created["networkId"];
  // One body serves all three operations. The match exists and only the token is wrong, so the
  // expected status is 403 and not that of a missing match.
  for (const char* op : {"destroy", "attributes", "heartbeat"}) {
    int status = 0;
    EXPECT_FALSE(Call(*coreB, op, {{"networkId", id}, {"advertise", false}, {"token", "guess"}}, &status)["success"]);
    EXPECT_EQ(status, 403) << op;
  }
  // The token was handed out by A and is accepted by B.
  EXPECT_TRUE(Call(*coreB, "attributes", {{"networkId", id}, {"advertise", false}, {"token", created["token"]}})["success"]);
  // Unlisting only hides the match: it still exists, as the destroy that follows succeeds.
  EXPECT_TRUE(Call(*coreA, "list", json::object())["matches"].empty());
  EXPECT_TRUE(Call(*coreB, "destroy", {{"networkId", id}, {"token", created["token"]}})["success"]);
  EXPECT_EQ(Call(*coreA, "join", {{"networkId", id}})["info"], "No such match");
  EXPECT_EQ(a->count(), 0u);
}

TEST_F(SharedMatches, ASilentHostsMatchExpiresEverywhereAndHeartbeatsKeepOneAlive) {
  json kept = Call(*coreA, "create", {{"name", "kept"}, {"hostPort", 1}});
  json silent = Call(*coreA, "create", {{"name", "silent"}, {"hostPort", 1}});
  // Four waits of 0.3 make 1.2 seconds, longer than the 0.8 given to the stores, while each single
  // gap is shorter. The match without heartbeats runs out and the other stays.
  for (int i = 0; i < 4; ++i) {
    Sleep(0.3);
    ASSERT_TRUE(Call(*coreB, "heartbeat", {{"networkId", kept["networkId"]}, {"token", kept["token"]},
                                           {"currentSize", 3}})["success"]);
  }
  json listed = Call(*coreB, "list", json::object());
  ASSERT_EQ(listed["matches"].size(), 1u);
  EXPECT_EQ(listed["matches"][0]["name"], "kept");
  // The size came with the heartbeats sent through B; the match was created without one.
  EXPECT_EQ(listed["matches"][0]["currentSize"], 3);
  EXPECT_EQ(Call(*coreA, "join", {{"networkId", silent["networkId"]}})["info"], "No such match");
  EXPECT_EQ(b->count(), 1u);
}

TEST_F(SharedMatches, WithoutRedisEveryAnswerSaysTheStorageIsUnavailable) {
  json created = Call(*coreA, "create", {{"name", "x"}, {"hostPort", 1}});
  redis.Stop();
  // The body holds fields for all four operations, including the id and token of a match that did
  // exist, so the lost storage is what each answer has to report.
  for (const char* op : {"create", "list", "join", "destroy"}) {
    int status = 0;
    json answer = Call(*coreA, op, {{"name", "y"}, {"hostPort", 1}, {"networkId", created["networkId"]},
                                    {"token", created["token"]}}, &status);
    EXPECT_FALSE(answer["success"]) << op;
    EXPECT_EQ(answer["info"], "Match storage unavailable") << op;
    EXPECT_EQ(status, 503) << op;
  }
}

}  // namespace
}  // namespace wv::mm
