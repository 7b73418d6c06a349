// The country-flag picker sample: the list, the chosen flag on a picture and
// on a mesh, and the device's country from the geolocation service.
#include <gtest/gtest.h>

#include "core/SceneObject.h"
#include "core/Settings.h"
#include "online/Example.h"
#include "online/OnlineModule.h"
#include "profile/CountriesFlags.h"
#include "profile/CountriesNames.h"
#include "profile/RosterTypes.h"
#include "render/Renderer.h"
#include "support/HttpStandIn.h"
#include "support/TestWorld.h"
#include "ui/Ui.h"
#include "web/WebService.h"

namespace wv::test {
namespace {

// Flag3D stands outside the canvas as a root object, since it is a mesh and not a piece of UI. The
// Example component names its targets by path from a root, so renaming an object here means
// changing the matching path too.
const char* kPicker = R"({"objects": [
  {"name": "Flag3D", "components": [{"$type": "MeshHolder", "mesh": "builtin/plane"},
                                    {"$type": "MeshRenderer"}]},
  {"name": "Canvas", "components": [{"$type": "Canvas"}], "children": [
    {"name": "Flag", "components": [{"$type": "RectLayout"}, {"$type": "Image"}]},
    {"name": "Name", "components": [{"$type": "RectLayout"}, {"$type": "Text"}]},
    {"name": "List", "components": [{"$type": "RectLayout"}, {"$type": "Image"}, {"$type": "Dropdown"}]},
    {"name": "Locate", "components": [{"$type": "RectLayout"}, {"$type": "Image"}, {"$type": "Button"}]},
    {"name": "Picker", "components": [{"$type": "Example", "Flag": "Canvas/Flag", "_3DFlag": "Flag3D",
      "CountryName": "Canvas/Name", "CountryList": "Canvas/List", "GetLocation": "Canvas/Locate"}]}]}]})";

class FlagPicker : public ::testing::Test {
 protected:
  // The types are registered before the load because the scene text names its components by type.
  // The first test reads the filled list at once, so the picker gets its two frames here.
  void SetUp() override {
    RegisterRenderTypes();
    RegisterUiTypes();
    RegisterRosterTypes();
    RegisterOnlineTypes();
    InstallRenderer(world.engine(), RenderOptions{});
    InstallUi(world.engine());
    RegisterWebServices(world.engine());
    ASSERT_TRUE(world.Load(kPicker));
    world.Step(2);
    picker = SceneObject::Find("Canvas/Picker")->GetComponent<Example>();
  }
  // Settings outlive the fixture, so the geolocation address one test sets would otherwise reach
  // the next.
  void TearDown() override { Settings::Clear(); }
  std::string Shown() const { return picker->CountryName->text; }

  HttpStandIn geo;  // outlives the world, whose requests may keep a connection to it
  TestWorld world;
  Example* picker = nullptr;
};

}  // namespace

// Option i of the list stands for CountriesNames value i, so the index found for the code "DE" can
// be handed straight to the dropdown.
TEST_F(FlagPicker, ShowsTheChosenCountryOnThePictureAndTheMesh) {
  ASSERT_EQ(picker->CountryList->options.size(), static_cast<size_t>(kCountriesCount));
  std::string first = CountriesFlags::CodeOf(static_cast<CountriesNames>(0));
  EXPECT_EQ(Shown(), CountriesFlags::GetNameOfCountry(first) + ", " + first);
  // Stays -1 when no country has the code, and the assertion after the loop then ends the test
  // before the value is used as an index.
  int germany = -1;
  for (int i = 0; i < kCountriesCount; ++i)
    if (CountriesFlags::CodeOf(static_cast<CountriesNames>(i)) == "DE") germany = i;
  ASSERT_GE(germany, 0);
  picker->CountryList->SetValue(germany);
  world.Step(1);
  EXPECT_EQ(Shown(), CountriesFlags::GetNameOfCountry("DE") + ", DE");
  AssetRef<Sprite> flag = CountriesFlags::LoadFlag("DE");
  EXPECT_EQ(picker->Flag->sprite.name(), flag.name());
  ASSERT_NE(picker->_3DFlag->drawMaterial(), nullptr);
  EXPECT_EQ(picker->_3DFlag->drawMaterial()->texture, flag->texture);
}

// The second request fails after the first has shown France, which proves that a failure is logged
// and leaves the last country in place.
TEST_F(FlagPicker, TheLocationButtonShowsTheDevicesCountryOrSaysWhyNot) {
  geo.On("GET", "/json", {200, R"({"status":"success","countryCode":"FR"})"});
  Settings::Set("geolocation.address", geo.address() + "/");
  picker->OnGetLocation();
  const std::string france = CountriesFlags::GetNameOfCountry("FR");
  ASSERT_TRUE(world.StepUntil([&] { return Shown() == france + ", FR"; }));
  // The list must have moved to France as well; checking the label alone would miss a selection
  // left behind.
  EXPECT_EQ(picker->CountryList->options[static_cast<size_t>(picker->CountryList->value)].text, france);

  Settings::Set("geolocation.address", HttpStandIn::ClosedAddress());
  picker->OnGetLocation();
  ASSERT_TRUE(world.StepUntil([&] { return world.log().Contains("You must be connected to internet"); }));
  EXPECT_EQ(Shown(), france + ", FR");
}

}  // namespace wv::test
