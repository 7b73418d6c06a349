#include <gtest/gtest.h>

#include <thread>

#include "core/Settings.h"
#include "support/HttpStandIn.h"
#include "support/TestWorld.h"
#include "web/WebRequest.h"
#include "web/WebService.h"

namespace wv::test {
namespace {

class WebRequests : public ::testing::Test {
 protected:
  void SetUp() override { RegisterWebServices(world.engine()); }
  void TearDown() override { Settings::Clear(); }

  // Sends and steps frames until the request is done.
  void Run(const std::shared_ptr<WebRequest>& req) {
    req->Send();
    // A failed assertion leaves only this helper, so the calling test still runs its own checks.
    ASSERT_TRUE(world.StepUntil([&] { return req->isDone(); })) << req->url();
  }

  // Declared before the world and so destroyed after it: the engine and its transfers are gone
  // before the server they talk to.
  HttpStandIn server;
  TestWorld world;
};

TEST_F(WebRequests, GetDeliversTheAnswerOnTheMainThreadDuringAFrame) {
  server.On("GET", "/json", {200, R"({"countryCode":"DE"})"});
  auto req = WebRequest::Get(server.address() + "/json");
  std::thread::id calledOn;
  int calls = 0;
  req->Send([&](WebRequest& r) {
    ++calls;
    calledOn = std::this_thread::get_id();
    EXPECT_TRUE(r.succeeded());
  });
  // However long the worker takes, nothing is delivered outside a frame.
  ASSERT_TRUE(server.WaitForRequests(1, 5));
  // The server having seen the request does not mean the answer is back. The pause gives the
  // worker time to finish, so a delivery outside a frame would show up in the two checks below.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(req->isDone());
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(world.StepUntil([&] { return req->isDone(); }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(calledOn, std::this_thread::get_id());
  EXPECT_EQ(req->responseCode(), 200);
  EXPECT_EQ(req->text(), R"({"countryCode":"DE"})");
  EXPECT_TRUE(req->error().empty());
  EXPECT_EQ(world.engine().GetService<WebService>()->inFlight(), 0u);
  // More frames after the end must not run the callback a second time.
  world.Step(3);
  EXPECT_EQ(calls, 1);
}

TEST_F(WebRequests, FailuresAreReportedClearly) {
  server.On("GET", "/missing", {404, "no such page", "text/plain"});
  server.On("GET", "/slow", {200, "late", "text/plain", 3000});
  server.On("GET", "/big", {200, std::string(4096, 'x'), "text/plain"});
  struct Case {
    const char* what;
    std::shared_ptr<WebRequest> req;
    // Exactly one of the two is set in each row. An answer over the size limit counts as a network
    // error although its status, 200, is kept.
    bool network, http;
    long status;
    // An empty part matches any message, so such rows rest on the check that the error is not
    // empty.
    std::string errorPart;
    std::string body;
  };
  auto slow = WebRequest::Get(server.address() + "/slow");
  slow->SetTimeout(0.2);
  auto big = WebRequest::Get(server.address() + "/big");
  // The body is 4096 bytes, four times this limit; none of it is left in text() afterwards.
  big->SetMaxResponseBytes(1024);
  auto badHeader = WebRequest::Get(server.address() + "/missing");
  // Sent as it stands, the value would end its own line and start a second header. The request has
  // to fail with status 0, before any answer.
  badHeader->SetHeader("X-Name", "a\r\nX-Injected: 1");
  std::vector<Case> cases = {
      {"refused connection", WebRequest::Get(HttpStandIn::ClosedAddress() + "/json"), true, false, 0, "", ""},
      {"error status", WebRequest::Get(server.address() + "/missing"), false, true, 404, "HTTP error 404",
       "no such page"},
      {"timeout", slow, true, false, 0, "imed out", ""},
      {"answer too large", big, true, false, 200, "larger than 1024 bytes", ""},
      {"scheme not allowed", WebRequest::Get("file:///etc/passwd"), true, false, 0, "", ""},
      {"line break in a header", badHeader, true, false, 0, "invalid header", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    Run(c.req);
    EXPECT_EQ(c.req->isNetworkError(), c.network);
    EXPECT_EQ(c.req->isHttpError(), c.http);
    EXPECT_FALSE(c.req->succeeded());
    EXPECT_EQ(c.req->responseCode(), c.status);
    EXPECT_FALSE(c.req->error().empty());
    EXPECT_NE(c.req->error().find(c.errorPart), std::string::npos) << c.req->error();
    EXPECT_EQ(c.req->text(), c.body);
  }
  // The header with a line break never reached the server.
  for (auto& r : server.received()) EXPECT_EQ(r.headers.count("X-Injected"), 0u);
}

TEST_F(WebRequests, PostSendsAndReceivesBytesUnchanged) {
  // The explicit length keeps the zero byte and what follows it; built from the literal alone, the
  // string would end after "a".
  std::string payload("a\0b\xff\x01", 5);
  server.On("POST", "/upload", [&](const HttpStandIn::Received& r) {
    HttpStandIn::Reply reply;
    // The reply is the 5 bytes received plus 2 more, which gives the 7 counted below.
    reply.body = r.body + std::string("\0!", 2);
    reply.contentType = "application/octet-stream";
    return reply;
  });
  auto req = WebRequest::Post(server.address() + "/upload", payload, "application/octet-stream");
  Run(req);
  ASSERT_TRUE(req->succeeded()) << req->error();
  auto got = server.received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].body, payload);
  EXPECT_EQ(got[0].headers["Content-Type"], "application/octet-stream");
  ASSERT_EQ(req->bytes().size(), 7u);
  EXPECT_EQ(req->bytes()[1], 0);
  // This holds only if bytes() yields unsigned values; a signed char would compare as -1.
  EXPECT_EQ(req->bytes()[3], 0xff);
  EXPECT_EQ(req->text().substr(5), std::string("\0!", 2));
}

class Fetcher : public Component {
 public:
  std::string url, answer;
  bool finished = false;
  Routine Fetch() {
    auto req = WebRequest::Get(url);
    req->Send();
    co_await req->Completion();
    answer = req->text();
    // Set last, so whoever sees it true can already read the answer.
    finished = true;
  }
};

TEST_F(WebRequests, RoutinesAwaitCompletion) {
  // The scene text names the type, so it has to be registered before the load.
  TypeRegistry::Get().ComponentType<Fetcher>("Fetcher");
  server.On("GET", "/feed", {200, "feed text", "text/plain"});
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "F", "components": [{"$type": "Fetcher"}]}]})"));
  auto* f = SceneObject::Find("F")->GetComponent<Fetcher>();
  f->url = server.address() + "/feed";
  f->StartCoroutine(f->Fetch());
  ASSERT_TRUE(world.StepUntil([&] { return f->finished; }));
  EXPECT_EQ(f->answer, "feed text");
}

TEST_F(WebRequests, AbortEndsARunningRequestAsCancelled) {
  server.On("GET", "/slow", {200, "late", "text/plain", 3000});
  auto req = WebRequest::Get(server.address() + "/slow");
  req->Send();
  // Makes sure the abort meets a transfer that has reached the server, not one still waiting to
  // start.
  ASSERT_TRUE(server.WaitForRequests(1, 5));
  req->Abort();
  ASSERT_TRUE(world.StepUntil([&] { return req->isDone(); }, 2));
  EXPECT_TRUE(req->isNetworkError());
  EXPECT_EQ(req->error(), "cancelled");
}

TEST(WebRequestsWithoutService, EndAtOnceWithANetworkError) {
  TestWorld world;
  auto req = WebRequest::Get("http://127.0.0.1:1/json");
  bool called = false;
  // No frame is stepped here: Send itself runs the callback before it returns.
  req->Send([&](WebRequest&) { called = true; });
  EXPECT_TRUE(called);
  EXPECT_TRUE(req->isNetworkError());
  EXPECT_EQ(req->error(), "no web service is running");
}

TEST(WebRequestsAtShutdown, AnEngineStopsWithRequestsInFlight) {
  HttpStandIn server;
  server.On("GET", "/slow", {200, "late", "text/plain", 10000});
  bool called = false;
  // Held outside the block so that the request can still be examined once its engine is gone.
  std::shared_ptr<WebRequest> req;
  auto start = std::chrono::steady_clock::now();
  {
    TestWorld world;
    RegisterWebServices(world.engine());
    req = WebRequest::Get(server.address() + "/slow");
    req->Send([&](WebRequest&) { called = true; });
    ASSERT_TRUE(server.WaitForRequests(1, 5));
  }
  // The transfer is dropped, not waited for, and its callback never runs.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(called);
  // A dropped request is not marked done either, so code that polls isDone() after the engine has
  // stopped would wait in vain.
  EXPECT_FALSE(req->isDone());
}

}  // namespace
}  // namespace wv::test
