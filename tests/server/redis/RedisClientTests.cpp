// The Redis client and subscriber against a redis-server of the test's own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "server/redis/RedisClient.h"
#include "server/redis/RedisSubscriber.h"
#include "support/RedisProcess.h"

namespace wv {
namespace {

// A fresh redis-server and a connected client are set up for each test. The first two tests check
// replies by type and value, including a pipeline with one bad command and a script the server has
// forgotten. The others kill the server under a live client, and listen with a subscriber while
// the client publishes.
class RedisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string err;
    ASSERT_TRUE(redis.Start(err)) << err;
    ASSERT_TRUE(client.Connect(redis.address(), 500, err)) << err;
  }
  // Declared before the client, so the client is destroyed while the server object still exists.
  test::RedisProcess redis;
  RedisClient client;
};

TEST_F(RedisTest, CommandsPipelinesAndBinaryValues) {
  // The explicit length keeps the zero byte and what follows it: a, NUL, b, CR and LF make five
  // bytes. Without it the string would end after the a.
  std::string binary("a\0b\r\n", 5);
  EXPECT_EQ(client.Command({"SET", "k", binary}).text(), "OK");
  EXPECT_EQ(client.Command({"GET", "k"}).str, binary);
  EXPECT_TRUE(client.Command({"GET", "missing"}).isNil());
  // HSET answers with the number of fields it added, here two.
  EXPECT_EQ(client.Command({"HSET", "h", "a", "1", "b", "2"}).integer, 2);
  auto pairs = client.Command({"HGETALL", "h"}).pairs();
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0], (std::pair<std::string, std::string>{"a", "1"}));

  // A missing key counts as 0, so n goes to 1 and then to 5. The unknown last command gets an
  // error reply in its own place and leaves the three before it intact.
  auto replies = client.Pipeline({{"INCR", "n"}, {"INCRBY", "n", "4"}, {"GET", "n"}, {"NOSUCHCOMMAND"}});
  ASSERT_EQ(replies.size(), 4u);
  EXPECT_EQ(replies[0].integer, 1);
  EXPECT_EQ(replies[1].integer, 5);
  // GET answers with text, so the number has to be parsed, unlike the integer replies of INCR and
  // INCRBY.
  EXPECT_EQ(replies[2].asInt(), 5);
  EXPECT_EQ(replies[3].type, RedisReply::Type::Error);
  EXPECT_TRUE(client.connected()) << "an error reply keeps the connection";
}

TEST_F(RedisTest, ScriptsRunByHashAndReloadWhenForgotten) {
  RedisScript add("return redis.call('INCRBY', KEYS[1], ARGV[1])");
  EXPECT_EQ(client.Eval(add, {"x"}, {"3"}).integer, 3);
  EXPECT_EQ(client.Eval(add, {"x"}, {"4"}).integer, 7);
  // This empties the server's script cache, so the hash the client knows no longer finds the
  // script.
  ASSERT_EQ(client.Command({"SCRIPT", "FLUSH"}).text(), "OK");
  // The sum goes from 7 to exactly 8, so the reload ran the script once and not twice.
  EXPECT_EQ(client.Eval(add, {"x"}, {"1"}).integer, 8);
}

TEST_F(RedisTest, ALostServerFailsCommandsWithoutHanging) {
  redis.Kill();
  auto start = std::chrono::steady_clock::now();
  RedisReply r = client.Command({"PING"});
  EXPECT_EQ(r.type, RedisReply::Type::None);
  EXPECT_FALSE(client.connected());
  // The second command meets a connection already known to be lost; both together must stay under
  // the three seconds.
  EXPECT_FALSE(client.Command({"PING"}).ok());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  std::string err;
  RedisClient other;
  EXPECT_FALSE(other.Connect("127.0.0.1:notaport", 100, err));
}

TEST_F(RedisTest, SubscriberHearsPublishedMessages) {
  // Nothing in this test services the subscriber, so its callback runs on another thread and the
  // list needs the mutex. Both are declared before the subscriber and so outlive it.
  std::mutex m;
  std::vector<std::string> got;
  RedisSubscriber sub;
  std::string err;
  ASSERT_TRUE(sub.Start("127.0.0.1", redis.port(), {"chan"}, [&](const std::string& ch, const std::string& msg) {
    std::lock_guard lock(m);
    got.push_back(ch + ":" + msg);
  }, err)) << err;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  // Redis does not keep published messages for later subscribers, so publishing before the
  // subscription stands would lose them.
  while (!sub.subscribed() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_TRUE(sub.subscribed());
  // PUBLISH answers with the number of subscribers reached.
  EXPECT_EQ(client.Command({"PUBLISH", "chan", "one"}).integer, 1);
  client.Command({"PUBLISH", "other", "ignored"});
  client.Command({"PUBLISH", "chan", "two"});
  // Runs on what is left of the same three seconds. If time runs out the loop just ends, and the
  // comparison below shows what did arrive.
  while (std::chrono::steady_clock::now() < deadline) {
    {
      // The inner block releases the lock before the sleep, so the callback can add messages
      // meanwhile.
      std::lock_guard lock(m);
      if (got.size() >= 2) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::lock_guard lock(m);
  EXPECT_EQ(got, (std::vector<std::string>{"chan:one", "chan:two"}));
}

}  // namespace
}  // namespace wv
