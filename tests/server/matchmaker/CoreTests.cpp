// The matchmaker's requests without HTTP: each operation, its checks, the
// host's address as seen, full matches, expiry and the per-address limit.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/matchmaker/MatchmakerCore.h"
#include "server/matchmaker/MemoryMatchStore.h"

namespace wv::mm {
namespace {

using json = nlohmann::json;

// Sends requests straight to the core, with the caller's address given as plain text. The clock is
// the variable now, so heartbeat expiry and request budgets move on only when a test adds to it.
class Core : public ::testing::Test {
 protected:
  json Call(const std::string& op, const json& body, const std::string& from = "10.0.0.5", int* status = nullptr) {
    return CallText(op, body.dump(), from, status);
  }
  json CallText(const std::string& op, const std::string& body, const std::string& from = "10.0.0.5",
                int* status = nullptr) {
    CoreRequest r;
    r.path = "/v1/match/" + op;
    r.body = body;
    // The remote address is where the caller appears to come from, and the local one is where it
    // reached the service. The core needs both to tell a joiner where a host is.
    r.remoteAddress = from;
    r.localAddress = "192.168.1.2";
    CoreResponse a = core.Handle(r);
    if (status) *status = a.status;
    json j = json::parse(a.body);
    // Every answer says whether it worked and why.
    EXPECT_TRUE(j.contains("success") && j["success"].is_boolean()) << a.body;
    EXPECT_TRUE(j.contains("info") && j["info"].is_string()) << a.body;
    return j;
  }
  // Stops short of asserting: a failed create is reported with its full answer and the test goes
  // on.
  json Create(const std::string& name, int size = 4, const std::string& from = "10.0.0.5") {
    json a = Call("create", {{"name", name}, {"size", size}, {"hostPort", 7000}, {"advertise", true}}, from);
    EXPECT_TRUE(a["success"]) << a.dump();
    return a;
  }

  // The clock function reads this member through the captured pointer, and the core refers to the
  // store, so both are declared before the core.
  double now = 100;
  MemoryMatchStore store{6};
  // The second option is the request budget for each address, and 0 leaves it off: the paging test
  // sends 16 requests from one address while the clock stands still.
  MatchmakerCore core{store, CoreOptions{16 * 1024, 0}, [this] { return now; }};
};

TEST_F(Core, ACreatedMatchIsListedAndJoinedAtTheHostsAddressAsSeen) {
  json created = Create("|DM| Bob");
  // The request gave a port but no address, so the service fills in the address the host was seen
  // at.
  EXPECT_EQ(created["address"], "10.0.0.5");
  EXPECT_EQ(created["port"], 7000);
  EXPECT_EQ(created["token"].get<std::string>().size(), 32u);
  json list = Call("list", {{"page", 0}, {"pageSize", 20}});
  ASSERT_EQ(list["matches"].size(), 1u);
  json m = list["matches"][0];
  EXPECT_EQ(m["name"], "|DM| Bob");
  // The host counts as the first player, so the join further down brings the size to 2.
  EXPECT_EQ(m["currentSize"], 1);
  EXPECT_EQ(m["maxSize"], 4);
  EXPECT_EQ(m["networkId"], created["networkId"]);
  json joined = Call("join", {{"networkId", created["networkId"]}}, "10.0.0.9");
  ASSERT_TRUE(joined["success"]);
  EXPECT_EQ(joined["address"], "10.0.0.5");
  EXPECT_EQ(joined["port"], 7000);
  // Each participant has a node ID of its own, which a later drop uses to say who leaves.
  EXPECT_NE(joined["nodeId"], created["nodeId"]);
  EXPECT_EQ(Call("list", json::object())["matches"][0]["currentSize"], 2);
}

TEST_F(Core, AHostOnThisMachineIsReachedWhereTheJoinerReachedTheService) {
  json created = Create("local host", 4, "127.0.0.1");
  json fromLan = Call("join", {{"networkId", created["networkId"]}}, "192.168.1.7");
  EXPECT_EQ(fromLan["address"], "192.168.1.2");
  json fromHere = Call("join", {{"networkId", created["networkId"]}}, "127.0.0.1");
  EXPECT_EQ(fromHere["address"], "127.0.0.1");
}

TEST_F(Core, AFullMatchRefusesJoinsUntilSomeoneDrops) {
  json created = Create("pair", 2);
  // With size 2, the host and this joiner fill the match.
  json first = Call("join", {{"networkId", created["networkId"]}});
  ASSERT_TRUE(first["success"]);
  int status = 0;
  json second = Call("join", {{"networkId", created["networkId"]}}, "10.0.0.6", &status);
  EXPECT_FALSE(second["success"]);
  EXPECT_EQ(second["info"], "Match is full");
  EXPECT_EQ(status, 409);
  // Only the joiner itself (or the host) may drop it.
  json stranger = Call("drop", {{"networkId", created["networkId"]}, {"nodeId", first["nodeId"]}, {"token", "nope"}});
  // The node ID is right but the token is not, so the drop is refused.
  EXPECT_FALSE(stranger["success"]);
  json dropped = Call("drop", {{"networkId", created["networkId"]}, {"nodeId", first["nodeId"]}, {"token", first["token"]}});
  EXPECT_TRUE(dropped["success"]);
  // The place freed by the drop can be taken again.
  EXPECT_TRUE(Call("join", {{"networkId", created["networkId"]}})["success"]);
}

TEST_F(Core, OnlyTheHostDestroysAndUnlistsItsMatch) {
  json created = Create("mine");
  json id = created["networkId"];
  // Both operations get the same body, sent from the host's own address with a wrong token: the
  // token decides, not the address.
  for (const char* op : {"destroy", "attributes"}) {
    int status = 0;
    json a = Call(op, {{"networkId", id}, {"advertise", false}, {"token", "0123"}}, "10.0.0.5", &status);
    EXPECT_FALSE(a["success"]) << op;
    EXPECT_EQ(status, 403) << op;
  }
  EXPECT_TRUE(Call("attributes", {{"networkId", id}, {"advertise", false}, {"token", created["token"]}})["success"]);
  // Unlisting hides the match from lists but does not end it, as the join and the later relisting
  // show.
  EXPECT_TRUE(Call("list", json::object())["matches"].empty());
  // Unlisted, it can still be joined by id.
  EXPECT_TRUE(Call("join", {{"networkId", id}})["success"]);
  EXPECT_TRUE(Call("attributes", {{"networkId", id}, {"advertise", true}, {"token", created["token"]}})["success"]);
  EXPECT_EQ(Call("list", json::object())["matches"].size(), 1u);
  EXPECT_TRUE(Call("destroy", {{"networkId", id}, {"token", created["token"]}})["success"]);
  EXPECT_TRUE(Call("list", json::object())["matches"].empty());
  int status = 0;
  // After the destroy, the ID that could be joined a moment ago is unknown.
  EXPECT_EQ(Call("join", {{"networkId", id}}, "10.0.0.9", &status)["info"], "No such match");
  EXPECT_EQ(status, 404);
}

TEST_F(Core, ListsComeInPagesWithAFilterPrivacyAndDomains) {
  // The seven rooms get IDs 1 to 7 and the private match 8, as the password check at the end
  // relies on. The last match is in domain 3 and so stays out of lists that name no domain.
  for (int i = 0; i < 7; ++i) Create("|DM| room" + std::to_string(i));
  Call("create", {{"name", "secret"}, {"hostPort", 1}, {"password", "pw"}});
  Call("create", {{"name", "elsewhere"}, {"hostPort", 1}, {"domain", 3}});
  auto names = [&](const json& query) {
    std::vector<std::string> out;
    json answer = Call("list", query);
    for (auto& m : answer["matches"]) out.push_back(m["name"]);
    return out;
  };
  EXPECT_EQ(names({{"page", 0}, {"pageSize", 3}}), (std::vector<std::string>{"|DM| room0", "|DM| room1", "|DM| room2"}));
  // Pages count from 0, so page 2 of size 3 starts at the seventh entry. Eight matches are in the
  // default domain, which leaves two for this page.
  EXPECT_EQ(names({{"page", 2}, {"pageSize", 3}}), (std::vector<std::string>{"|DM| room6", "secret"}));
  // A page past the end is an empty list and not an error.
  EXPECT_TRUE(names({{"page", 9}, {"pageSize", 3}}).empty());
  // The filter ignores case and matches anywhere in the name.
  EXPECT_EQ(names({{"nameFilter", "ROOM5"}}), (std::vector<std::string>{"|DM| room5"}));
  // Of the eight matches in the default domain, only the one with a password drops out.
  EXPECT_EQ(names({{"filterOutPrivate", true}}).size(), 7u);
  EXPECT_EQ(names({{"domain", 3}}), (std::vector<std::string>{"elsewhere"}));
  json wrongPassword = Call("join", {{"networkId", 8}, {"password", "x"}});
  EXPECT_EQ(wrongPassword["info"], "Wrong password");
}

TEST_F(Core, AHostThatStopsItsHeartbeatsLosesItsMatch) {
  json a = Create("alive"), b = Create("silent");
  for (int s = 0; s < 5; ++s) {
    // The clock goes from 100 to 110 in steps of 2, each well inside the 6-second expiry. The
    // silent match was last heard of at 100, so it is gone by the end.
    now += 2;
    EXPECT_TRUE(Call("heartbeat", {{"networkId", a["networkId"]}, {"token", a["token"]}, {"currentSize", 3}})["success"]);
  }
  json list = Call("list", json::object());
  ASSERT_EQ(list["matches"].size(), 1u);
  EXPECT_EQ(list["matches"][0]["name"], "alive");
  EXPECT_EQ(list["matches"][0]["currentSize"], 3);  // as the host counts
  // A valid token of another match gives no right to this one.
  EXPECT_FALSE(Call("heartbeat", {{"networkId", a["networkId"]}, {"token", b["token"]}})["success"]);
}

TEST_F(Core, BadRequestsGetOneAnswerSayingWhy) {
  struct Case {
    std::string op, body, info;
  };
  // Each request has one fault, so the expected message does not depend on the order in which the
  // core makes its checks.
  const Case cases[] = {
      {"create", "{\"name\": 5, \"hostPort\": 1}", "name must be text"},
      {"create", "{\"name\": \"x\"}", "hostPort is required"},
      {"create", "{\"name\": \"x\", \"hostPort\": 70000}", "hostPort is out of range"},
      {"create", "{\"name\": \"x\", \"hostPort\": 1, \"size\": 0}", "size is out of range"},
      {"create", "{\"name\": \"x\", \"hostPort\": 1, \"publicAddress\": \"a b\"}", "publicAddress is not an address"},
      {"create", "{\"name\": \"" + std::string(101, 'n') + "\", \"hostPort\": 1}", "name is too long"},
      {"list", "{\"pageSize\": 0}", "pageSize is out of range"},
      {"list", "{\"page\": -1}", "page is out of range"},
      {"list", "{\"filterOutPrivate\": 1}", "filterOutPrivate must be true or false"},
      {"join", "{\"networkId\": \"7\"}", "networkId must be an integer"},
      {"join", "{\"networkId\": 1.5}", "networkId must be an integer"},
      {"list", "[1, 2]", "Request must be a JSON object"},
      {"teleport", "{}", "Unknown request /v1/match/teleport"},
  };
  for (const Case& c : cases) {
    int status = 0;
    json a = CallText(c.op, c.body, "10.0.0.5", &status);
    EXPECT_FALSE(a["success"]) << c.op << " " << c.body;
    EXPECT_EQ(a["info"], c.info) << c.op << " " << c.body;
    // Only the error range is required here, since a malformed field and an unknown operation need
    // not share a status.
    EXPECT_GE(status, 400);
  }
  int status = 0;
  json notJson = CallText("list", "{\"page\":", "10.0.0.5", &status);
  // Only the start is compared, because the rest is the parser's own wording.
  EXPECT_EQ(notJson["info"].get<std::string>().rfind("Request is not JSON", 0), 0u);
  EXPECT_EQ(status, 400);
  // A parse error that quotes bytes which are not UTF-8 still answers with valid JSON.
  json quoted = CallText("list", "{\"page\": \xff\xfe", "10.0.0.5", &status);
  // CallText has already parsed this answer, so raw bytes copied into it would have failed there.
  EXPECT_EQ(quoted["info"].get<std::string>().rfind("Request is not JSON", 0), 0u);
  // 17 KiB of spaces is over the 16 KiB limit and is not JSON either. The answer shows that the
  // size is checked before the text is parsed.
  json large = CallText("list", std::string(17 * 1024, ' '), "10.0.0.5", &status);
  EXPECT_EQ(large["info"], "Request too large");
  EXPECT_EQ(status, 413);
}

TEST_F(Core, EachAddressHasARequestBudget) {
  // A second core on the same store and clock, with a budget of 5 requests a second for each
  // address.
  MatchmakerCore limited{store, CoreOptions{16 * 1024, 5}, [this] { return now; }};
  auto list = [&](const std::string& from) {
    CoreRequest r;
    r.path = "/v1/match/list";
    r.body = "{}";
    r.remoteAddress = from;
    return limited.Handle(r).status;
  };
  int allowed = 0;
  // The clock stands still, so nothing is refilled between the 30 tries, and just the burst of
  // twice the rate gets through.
  for (int i = 0; i < 30; ++i) allowed += list("10.0.0.1") == 200;
  EXPECT_EQ(allowed, 10);                // the burst
  EXPECT_EQ(list("10.0.0.1"), 429);
  EXPECT_EQ(list("10.0.0.2"), 200);      // others are not held up
  // One second brings back 5 requests, not the full burst of 10.
  now += 1;
  allowed = 0;
  for (int i = 0; i < 30; ++i) allowed += list("10.0.0.1") == 200;
  EXPECT_EQ(allowed, 5);                 // a second's worth
}

}  // namespace
}  // namespace wv::mm
