/*
 * Follows analytics events from CustomEvent to a file of JSON lines and, when a collector address
 * is set, on to batches posted over HTTP. The file tests read the lines back and check how a full
 * file is rotated. The collector tests step the world frame by frame while a test server records
 * the requests, which shows when batches leave and what happens when one fails. The last test
 * works on a collector alone and fills its queue past the limit.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "analytics/AnalyticsService.h"
#include "core/Settings.h"
#include "core/Value.h"
#include "support/HttpStandIn.h"
#include "support/TestWorld.h"
#include "web/WebService.h"

namespace wv::test {
namespace {

// A line that does not parse fails the test, but its value is still added, so the size of the
// result matches the number of lines. A file that cannot be opened gives an empty list.
std::vector<Value> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<Value> out;
  std::string line;
  while (std::getline(in, line)) {
    auto r = ParseJson(line);
    EXPECT_TRUE(r.ok) << line;
    out.push_back(r.value);
  }
  return out;
}

std::vector<std::string> Names(const Value& array) {
  std::vector<std::string> out;
  for (auto& e : array.asArray()) out.push_back(e.getString("name"));
  return out;
}

TEST(Analytics, EventsAreAppendedAsJsonLinesInTheDataFolder) {
  // Declared outside the block so the file can be read after the world and its service are gone.
  std::string path;
  {
    TestWorld world;
    // Refused because no service is registered yet; the event must not turn up later either, which
    // the count of three lines confirms.
    EXPECT_EQ(Analytics::CustomEvent("early"), AnalyticsResult::NotInitialized);
    RegisterAnalyticsService(world.engine());
    path = world.engine().GetService<AnalyticsService>()->filePath();
    EXPECT_EQ(path, world.dataDir() + "/analytics.jsonl");
    EXPECT_EQ(Analytics::CustomEvent("Rate Us"), AnalyticsResult::Ok);
    EXPECT_EQ(Analytics::CustomEvent("level_start", {{"level_index", "3"}, {"WinOrLoose", "Lost"}}),
              AnalyticsResult::Ok);
    // An empty name is accepted. The line breaks in the key and the value must be escaped, or one
    // event would spread over several lines of the file.
    EXPECT_EQ(Analytics::CustomEvent("", {{"line\nbreak", "\"quoted\"\n"}}), AnalyticsResult::Ok);
  }
  auto lines = ReadLines(path);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].getString("name"), "Rate Us");
  // An event without parameters still carries an empty object.
  EXPECT_EQ(lines[0]["params"], Value::MakeObject());
  EXPECT_EQ(lines[1].getString("name"), "level_start");
  EXPECT_EQ(lines[1]["params"].getString("level_index"), "3");
  EXPECT_EQ(lines[1]["params"].getString("WinOrLoose"), "Lost");
  EXPECT_EQ(lines[2]["params"].getString("line\nbreak"), "\"quoted\"\n");
  std::string time = lines[0].getString("time");
  // 10 characters of date, the T at index 10, 12 of time with milliseconds, and the Z make 24.
  ASSERT_EQ(time.size(), 24u) << time;  // 2024-05-01T12:34:56.789Z
  EXPECT_EQ(time[10], 'T');
  EXPECT_EQ(time.back(), 'Z');
}

// The limit is 100 bytes and the file starts with 91. Adding the 41 bytes of 'a' would make 132,
// so the old file moves aside. 'a' and 'b' then take 82, and 'c' would make 123, so the file moves
// again and replaces the earlier ".1".
TEST(Analytics, AFullFileIsMovedAsideAndANewOneStarted) {
  std::string dir = TempDir("analytics-rotate");
  std::string path = dir + "/events.jsonl";
  std::ofstream(path) << std::string(90, 'o') << "\n";
  {
    // Lives in its own block so that the sink is gone before the files are read.
    AnalyticsFileSink sink(path, 100);
    EXPECT_TRUE(sink.Append(std::string(40, 'a')));
    EXPECT_TRUE(sink.Append(std::string(40, 'b')));
    EXPECT_TRUE(sink.Append(std::string(40, 'c')));
  }
  std::stringstream older, newer;
  older << std::ifstream(path + ".1").rdbuf();
  newer << std::ifstream(path).rdbuf();
  // The older file went aside with the first line, then 'a' and 'b' filled the
  // new one and went aside in turn when 'c' came.
  EXPECT_EQ(older.str(), std::string(40, 'a') + "\n" + std::string(40, 'b') + "\n");
  EXPECT_EQ(newer.str(), std::string(40, 'c') + "\n");
  // A missing folder is not created: Append reports failure through its result.
  AnalyticsFileSink unwritable(dir + "/no/such/folder/events.jsonl");
  EXPECT_FALSE(unwritable.Append("{}"));
}

class AnalyticsCollecting : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings are written before the service is registered. A batch is two events, and a lone
    // event waits up to one second.
    Settings::Set("analytics.collectorAddress", server.address() + "/collect");
    Settings::Set("analytics.batchSize", 2);
    Settings::Set("analytics.flushSeconds", 1.0);
    RegisterWebServices(world.engine());
    RegisterAnalyticsService(world.engine());
    service = world.engine().GetService<AnalyticsService>();
  }
  void TearDown() override { Settings::Clear(); }

  // Parses the body of each request received so far, in order of arrival.
  std::vector<Value> Batches() {
    std::vector<Value> out;
    for (auto& r : server.received()) out.push_back(ParseJson(r.body).value);
    return out;
  }

  // Declared before the world and so destroyed after it: the server is still there while the
  // services shut down.
  HttpStandIn server;
  TestWorld world;
  AnalyticsService* service = nullptr;
};

TEST_F(AnalyticsCollecting, FullBatchesGoAtOnceAndTheRestAfterTheInterval) {
  server.On("POST", "/collect", {200, "{}"});
  Analytics::CustomEvent("MainMenuPlay");
  world.Step(6);  // 0.1 s: one event waits
  EXPECT_TRUE(server.received().empty());
  // The second event completes a batch of two and sends it; the third is left to wait for the
  // interval.
  Analytics::CustomEvent("FB");
  Analytics::CustomEvent("Leaderboard");
  // Waits for the collector too, because the server has the request before the collector has dealt
  // with the reply.
  ASSERT_TRUE(world.StepUntil([&] { return server.received().size() == 1 && !service->collector()->sending(); }));
  auto got = server.received();
  EXPECT_EQ(got[0].headers["Content-Type"], "application/json");
  EXPECT_EQ(Names(Batches()[0]), (std::vector<std::string>{"MainMenuPlay", "FB"}));
  // The last event goes alone once it has waited the flush interval.
  world.Step(30);
  EXPECT_EQ(server.received().size(), 1u);
  ASSERT_TRUE(world.StepUntil([&] { return server.received().size() == 2; }));
  EXPECT_EQ(Names(Batches()[1]), (std::vector<std::string>{"Leaderboard"}));
}

TEST_F(AnalyticsCollecting, AFailedBatchIsSentAgainLaterAndCallersSeeNothing) {
  int calls = 0;
  // The first request is answered with 503 and later ones with 200.
  server.On("POST", "/collect", [&](const HttpStandIn::Received&) {
    return ++calls == 1 ? HttpStandIn::Reply{503, "busy", "text/plain"} : HttpStandIn::Reply{200, "{}"};
  });
  EXPECT_EQ(Analytics::CustomEvent("PauseExit"), AnalyticsResult::Ok);
  EXPECT_EQ(Analytics::CustomEvent("PauseRetry"), AnalyticsResult::Ok);
  ASSERT_TRUE(world.StepUntil([&] { return server.received().size() == 1 && !service->collector()->sending(); }))
      << server.received().size();
  // A failed batch stays in the queue, so both events still count.
  EXPECT_EQ(service->collector()->queued(), 2u);
  world.Step(30);  // half the interval: no second try yet
  EXPECT_EQ(server.received().size(), 1u);
  ASSERT_TRUE(world.StepUntil([&] { return server.received().size() == 2 && !service->collector()->sending(); }));
  auto batches = Batches();
  // The retry must carry the same events in the same order.
  EXPECT_EQ(Names(batches[0]), Names(batches[1]));
  EXPECT_EQ(Names(batches[1]), (std::vector<std::string>{"PauseExit", "PauseRetry"}));
  EXPECT_EQ(service->collector()->queued(), 0u);
  // A failed delivery is not logged either.
  EXPECT_TRUE(world.log().entries().empty());
  // The file has them once each, whatever the collector did.
  EXPECT_EQ(ReadLines(service->filePath()).size(), 2u);
}

TEST(AnalyticsCollector, KeepsAtMostTheQueueLimit) {
  TestWorld world;
  AnalyticsCollector::Options options;
  options.address = HttpStandIn::ClosedAddress();
  options.batchSize = 2;
  options.maxQueued = 3;
  AnalyticsCollector collector(options);
  // Five events against a limit of 3 leave 3 queued and 2 counted as dropped. No frame is stepped,
  // so the limit has to be applied in Add itself.
  for (int i = 0; i < 5; ++i) collector.Add("{\"n\":" + std::to_string(i) + "}", 0);
  EXPECT_EQ(collector.queued(), 3u);
  EXPECT_EQ(collector.dropped(), 2u);
}

}  // namespace
}  // namespace wv::test
