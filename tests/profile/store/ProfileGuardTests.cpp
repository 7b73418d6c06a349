// The default data the profile is built from must have no holes and keep IDs
// at their positions (a fault is a content error that touches no save file),
// and the guarded record access reads and writes cars, environments and stars
// by ID only inside their lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "profile/PlayerDataController.h"
#include "profile/PlayerDataFile.h"
#include "profile/ProfileModule.h"
#include "profile/ProfileRecords.h"
#include "render/Sprite.h"
#include "support/TestWorld.h"

namespace wv {
namespace {

namespace fs = std::filesystem;

// A store whose default data lists the cars and environments given (references or null).
std::string Scene(const std::string& cars, const std::string& environments) {
  return R"({"objects": [
    {"name": "Defaults", "id": "defaults", "components": [{"$type": "PlayerData", "TotalLevels": 4,
      "CarsList": )" + cars + R"(, "envioronmentList": )" + environments + R"(}],
     "children": [
       {"name": "Car1", "id": "car1", "components": [{"$type": "DataContainerCar", "ID": 1}]},
       {"name": "Car2", "id": "car2", "components": [{"$type": "DataContainerCar", "ID": 2, "isLocked": true}]},
       {"name": "Env1", "id": "env1", "components": [{"$type": "PlayerEnvironmentDefaultData", "ID": 1}]},
       {"name": "Env2", "id": "env2", "components": [{"$type": "PlayerEnvironmentDefaultData", "ID": 2}]}]},
    {"name": "Store", "components": [{"$type": "PlayerDataController", "defaultPlayerDataObject": "@defaults"}]}]})";
}

class ProfileGuards : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProfileTypes();
    RegisterPictureLoaders();
  }
  fs::path savePath() const { return fs::path(world.dataDir()) / "GameState.Gd"; }
  test::TestWorld world;
};

TEST(DefaultData, AHoleOrAnIdOutOfPlaceIsAContentError) {
  RegisterProfileTypes();
  RegisterPictureLoaders();
  struct Case {
    const char* cars;
    const char* environments;
    const char* error;
  };
  const Case cases[] = {
      {R"(["@car1", null, "@car2"])", R"(["@env1"])", "Defaults: PlayerData CarsList[1] is empty"},
      {R"(["@car2", "@car1"])", R"(["@env1"])", "Defaults: PlayerData CarsList[0] has ID 2 where 1 belongs"},
      {R"(["@car1"])", R"([null, "@env2"])", "Defaults: PlayerData envioronmentList[0] is empty"},
      {R"(["@car1"])", R"(["@env1", "@env1"])", "Defaults: PlayerData envioronmentList[1] has ID 1 where 2 belongs"},
  };
  // A save file from an earlier run must survive the faulty content untouched.
  std::vector<uint8_t> saved = WritePlayerData(PlayerDataSerializeable{});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    test::TestWorld run;  // quitting is for good: a run of its own for each case
    fs::path file = fs::path(run.dataDir()) / "GameState.Gd";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(saved.data()),
                                                static_cast<std::streamsize>(saved.size()));
    ASSERT_TRUE(run.Load(Scene(c.cars, c.environments)));
    EXPECT_TRUE(run.log().ContainsExact(std::string("Content error: ") + c.error));
    EXPECT_TRUE(run.engine().quitRequested());
    EXPECT_EQ(run.engine().exitCode(), 1);
    EXPECT_EQ(Profile(), nullptr);
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {}), saved);
  }
  test::TestWorld good;
  ASSERT_TRUE(good.Load(Scene(R"(["@car1", "@car2"])", R"(["@env1", "@env2"])")));
  EXPECT_FALSE(good.engine().quitRequested());
  EXPECT_NE(Profile(), nullptr);
}

TEST_F(ProfileGuards, RecordsAreReadAndWrittenByIdOnlyInsideTheirLists) {
  ASSERT_TRUE(world.Load(Scene(R"(["@car1", "@car2"])", R"(["@env1", "@env2"])")));
  PlayerDataSerializeable& p = *Profile();
  for (int32_t id : {0, -1, 3, INT32_MAX, INT32_MIN}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(CarRecord(p, id), nullptr);
    EXPECT_EQ(EnvironmentRecord(p, id), nullptr);
  }
  ASSERT_NE(CarRecord(p, 2), nullptr);
  EXPECT_TRUE(CarRecord(p, 2)->isLocked);
  EXPECT_EQ(EnvironmentRecord(p, 2)->ID, 2);
  p.CurrentSelectedVehicle = 3;
  p.CurrentEnvironment = 0;
  EXPECT_EQ(SelectedCar(), nullptr);
  EXPECT_EQ(SelectedEnvironment(), nullptr);
  p.CurrentSelectedVehicle = 1;
  p.CurrentEnvironment = 2;
  EXPECT_EQ(SelectedCar(), CarRecord(p, 1));
  EXPECT_EQ(SelectedEnvironment(), EnvironmentRecord(p, 2));

  // Stars: 4 levels.
  EXPECT_TRUE(SetStars(p, 4, 3));
  EXPECT_TRUE(SetStars(p, 1, 2));
  for (int32_t level : {0, 5, -1, INT32_MAX}) {
    EXPECT_FALSE(SetStars(p, level, 3)) << level;
    EXPECT_EQ(StarsOf(p, level), 0) << level;
  }
  EXPECT_EQ(p.StarsList->items(), (std::vector<int32_t>{2, 0, 0, 3}));
  EXPECT_EQ(StarsOf(p, 4), 3);

  // A profile without lists (a file missing them) gives nothing and takes nothing.
  PlayerDataSerializeable bare;
  EXPECT_EQ(CarRecord(bare, 1), nullptr);
  EXPECT_EQ(EnvironmentRecord(bare, 1), nullptr);
  EXPECT_FALSE(SetStars(bare, 1, 1));
  EXPECT_EQ(StarsOf(bare, 1), 0);
}

}  // namespace
}  // namespace wv
