#include <gtest/gtest.h>

#include <optional>

#include "core/SceneObject.h"
#include "core/Settings.h"
#include "profile/CountriesFlags.h"
#include "profile/RosterTypes.h"
#include "support/HttpStandIn.h"
#include "support/TestWorld.h"
#include "web/WebService.h"

namespace wv::test {
namespace {

// Has no behaviour of its own; it only serves as the owner a lookup is tied to.
class Asker : public Component {};

// What one lookup reported. No location together with networkError false means that an answer came
// but could not be used.
struct Outcome {
  int calls = 0;
  std::optional<LocationData> location;
  bool networkError = false;
};

class Geolocation : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRosterTypes();
    TypeRegistry::Get().ComponentType<Asker>("Asker");
    // The trailing slash must not double up: the first test expects the server to see "/json".
    Settings::Set("geolocation.address", server.address() + "/");
    RegisterWebServices(world.engine());
    ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Menu", "components": [{"$type": "Asker"}]}]})"));
    owner = SceneObject::Find("Menu")->GetComponent<Asker>();
  }
  void TearDown() override { Settings::Clear(); }

  Outcome Ask() {
    Outcome out;
    CountriesFlags::GetLocation(owner, [&out](const LocationData* location, bool isNetworkError) {
      ++out.calls;
      // Copied inside the callback, so the result does not depend on how long the pointer stays
      // valid.
      if (location) out.location = *location;
      out.networkError = isNetworkError;
    });
    EXPECT_TRUE(world.StepUntil([&] { return out.calls > 0; }));
    // Ten more frames give a second, unwanted call the chance to happen before the count is
    // checked.
    world.Step(10);
    EXPECT_EQ(out.calls, 1);
    return out;
  }

  // Declared before the world, so it is still there while the engine shuts down.
  HttpStandIn server;
  TestWorld world;
  Asker* owner = nullptr;
};

TEST_F(Geolocation, AnswersAreReadIntoLocationData) {
  server.On("GET", "/json", {200, R"({"status":"success","country":"Germany","countryCode":"DE",
      "region":"BE","regionName":"Berlin","city":"Berlin","zip":"10115","lat":52.52,"lon":13.405,
      "timezone":"Europe/Berlin","isp":"Net","org":"Org","as":"AS3320 Net","query":"198.51.100.7"})"});
  Outcome out = Ask();
  ASSERT_TRUE(out.location);
  EXPECT_FALSE(out.networkError);
  EXPECT_EQ(out.location->countryCode, "DE");
  EXPECT_EQ(out.location->country, "Germany");
  // The answer holds lat and lon as JSON numbers, yet they arrive as text with the digits
  // unchanged.
  EXPECT_EQ(out.location->lat, "52.52");
  EXPECT_EQ(out.location->lon, "13.405");
  EXPECT_EQ(out.location->query, "198.51.100.7");
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].path, "/json");
  EXPECT_TRUE(world.log().Lines(LogType::Warning).empty());
}

TEST_F(Geolocation, AnErrorStatusIsReadLikeAnyOtherAnswer) {
  // The status is not what decides: a 429 with a usable body still gives a location.
  server.On("GET", "/json", {429, R"({"countryCode":"FR","status":"success"})"});
  Outcome out = Ask();
  ASSERT_TRUE(out.location);
  EXPECT_FALSE(out.networkError);
  EXPECT_EQ(out.location->countryCode, "FR");
}

TEST_F(Geolocation, UnusableAnswersGiveNoLocationAndSayWhy) {
  struct Case {
    int status;
    const char* body;
    const char* warning;
  };
  // A missing, a null and an empty countryCode share one warning, while one of the wrong type is
  // named with its own reason. That last row, like the syntax errors, fixes only the start of the
  // text.
  const Case cases[] = {
      {503, "<html>Service Unavailable</html>", "Geolocation answer not used: JSON syntax error"},
      {200, "", "Geolocation answer not used: JSON syntax error"},
      {200, R"(["DE"])", "Geolocation answer not used: expected a JSON object"},
      {200, R"({"status":"fail","message":"private range","query":"10.0.0.1"})",
       "Geolocation answer not used: the answer has no countryCode"},
      {200, R"({"countryCode":null})", "Geolocation answer not used: the answer has no countryCode"},
      {200, R"({"countryCode":""})", "Geolocation answer not used: the answer has no countryCode"},
      {200, R"({"countryCode":{"code":"DE"}})", "Geolocation answer not used: countryCode: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // Cleared for each row, so the single warning expected below belongs to this lookup.
    world.log().Clear();
    // Sets the same path again in each round; the lookup must get the latest reply.
    server.On("GET", "/json", {c.status, c.body});
    Outcome out = Ask();
    EXPECT_FALSE(out.location);
    EXPECT_FALSE(out.networkError);
    auto warnings = world.log().Lines(LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind(c.warning, 0), 0u) << warnings[0];
  }
}

TEST_F(Geolocation, NetworkErrorsAreReportedAsSuch) {
  // The first address refuses the connection. The second is empty, which is reported as a network
  // error as well.
  const std::pair<std::string, std::string> cases[] = {
      {HttpStandIn::ClosedAddress(), "Error While Sending: "},
      {"", "Error While Sending: no geolocation address is set"},
  };
  for (const auto& [address, warning] : cases) {
    SCOPED_TRACE(address);
    world.log().Clear();
    Settings::Set("geolocation.address", address);
    Outcome out = Ask();
    EXPECT_FALSE(out.location);
    EXPECT_TRUE(out.networkError);
    auto warnings = world.log().Lines(LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind(warning, 0), 0u) << warnings[0];
    // The first row expects nothing beyond the prefix, so this makes sure that a reason follows
    // it.
    EXPECT_GT(warnings[0].size(), std::string("Error While Sending: ").size());
  }
}

TEST_F(Geolocation, NoCallbackOnceTheOwnerIsGone) {
  server.On("GET", "/json", {200, R"({"countryCode":"DE"})", "application/json", 300});
  int calls = 0;
  CountriesFlags::GetLocation(owner, [&](const LocationData*, bool) { ++calls; });
  // The request has to be on its way before the owner is destroyed, otherwise the test would only
  // show a lookup that never started.
  ASSERT_TRUE(server.WaitForRequests(1, 5));
  Destroy(owner->gameObject());
  world.Step();
  auto* web = world.engine().GetService<WebService>();
  // Waits until the transfer is over. Without this, a count of zero could simply mean that the
  // answer had not come yet.
  ASSERT_TRUE(world.StepUntil([&] { return web->inFlight() == 0; }));
  world.Step(10);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace wv::test
