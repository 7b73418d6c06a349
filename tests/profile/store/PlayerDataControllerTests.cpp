// The profile store in a headless world: first start, loading, the increment step, and
// damaged files, with the save file in the test's own data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include "core/Application.h"
#include "core/Assets.h"
#include "core/Log.h"
#include "core/SceneObject.h"
#include "core/Template.h"
#include "math/Random.h"
#include "profile/PlayerDataController.h"
#include "profile/PlayerDataFile.h"
#include "profile/ProfileModule.h"
#include "render/Sprite.h"
#include "support/TestWorld.h"

namespace wv {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Corpus(const std::string& name) {
  return ReadAll(fs::path(WV_SOURCE_DIR) / "tests/platform/nrbf/corpus" / (name + ".bin"));
}

// A scene with the store and default data of `cars` cars (ID i, unlock price 100 i),
// 2 environments and 4 avatars.
std::string StoreScene(int cars, int levels = 16) {
  std::string carObjects, carRefs;
  for (int i = 1; i <= cars; ++i) {
    carObjects +=
        std::string(i > 1 ? "," : "") + R"({"name": "Car)" + std::to_string(i) + R"(", "id": "car)" +
        std::to_string(i) + R"(", "components": [{"$type": "DataContainerCar", "ID": )" + std::to_string(i) +
        R"(, "UnlockPrice": )" + std::to_string(100 * i) +
        R"(, "UpgradePrice": 50, "Speed": 0.5, "Acceleration": 0.25, "Control": 0.75, "N2O": 1, "isLocked": true}]})";
    carRefs += std::string(i > 1 ? "," : "") + "\"@car" + std::to_string(i) + "\"";
  }
  return R"({"objects": [
    {"name": "Defaults", "id": "defaults", "components": [{"$type": "PlayerData", "PlayerGold": 700, "PlayerCash": 900,
      "TotalLevels": )" +
         std::to_string(levels) + R"(, "CarsList": [)" + carRefs + R"(], "envioronmentList": ["@env1", "@env2"]}],
     "children": [)" +
         carObjects + (cars ? "," : "") + R"(
       {"name": "Env1", "id": "env1", "components": [{"$type": "PlayerEnvironmentDefaultData", "ID": 1}]},
       {"name": "Env2", "id": "env2", "components": [{"$type": "PlayerEnvironmentDefaultData", "ID": 2, "UnlockPrice": 300, "isLocked": true}]}]},
    {"name": "Store", "components": [{"$type": "PlayerDataController", "defaultPlayerDataObject": "@defaults",
      "playerAwaterList": ["avatars/avatar0", "avatars/avatar1", "avatars/avatar2", "avatars/avatar3"]}]}
  ]})";
}

class Store : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterProfileTypes();
    RegisterPictureLoaders();
  }

  fs::path savePath() const { return fs::path(world.dataDir()) / "GameState.Gd"; }
  PlayerDataController* store() const { return PlayerDataController::Instance; }

  test::TestWorld world;
};

TEST_F(Store, FirstStartBuildsTheDefaultProfileFromTheContentAndSavesIt) {
  Random::InitState(7);
  std::string error;
  auto tmpl = Template::Load("PlayerDataController", error);
  ASSERT_TRUE(tmpl) << error;
  ASSERT_FALSE(fs::exists(savePath()));
  SceneObject::Instantiate(*tmpl);
  ASSERT_NE(store(), nullptr);
  const PlayerDataSerializeable& p = store()->playerData;
  EXPECT_EQ(p.PlayerGold, 1000);
  EXPECT_EQ(p.PlayerCash, 3000);
  ASSERT_TRUE(p.StarsList);
  EXPECT_EQ(p.StarsList->items(), std::vector<int32_t>(16, 0));
  ASSERT_EQ(p.CarsList->size(), 5u);
  EXPECT_EQ((*p.CarsList)[3]->ID, 4);
  EXPECT_EQ((*p.CarsList)[3]->UnlockPrice, 9000);
  EXPECT_EQ((*p.CarsList)[3]->Speed, 122.0f);
  EXPECT_FALSE((*p.CarsList)[0]->isLocked);
  EXPECT_TRUE((*p.CarsList)[4]->isLocked);
  ASSERT_EQ(p.envioronmentList->size(), 3u);
  EXPECT_EQ((*p.envioronmentList)[2]->UnlockPrice, 6000);
  EXPECT_EQ(p.playerName, "Player");
  EXPECT_EQ(p.countryCode, "EW");
  ASSERT_EQ(store()->playerAwaterList.size(), 8u);
  ASSERT_TRUE(store()->playerAwaterList[7]);
  EXPECT_EQ(store()->playerAwaterList[7]->size(), Vector2(128, 128));
  EXPECT_GE(p.playerAwatarId, 1);
  EXPECT_LT(p.playerAwatarId, 8);
  ASSERT_TRUE(fs::exists(savePath()));

  // The file is the runtime's own default profile, once the random avatar is set alike.
  PlayerDataSerializeable saved = ReadPlayerData(ReadAll(savePath()));
  EXPECT_EQ(saved.playerAwatarId, p.playerAwatarId);
  saved.playerAwatarId = 3;
  EXPECT_EQ(WritePlayerData(saved), Corpus("default"));

  // It survives loading another scene.
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Other"}]})", "Other"));
  world.Step();
  ASSERT_NE(store(), nullptr);
  EXPECT_EQ(store()->playerData.PlayerGold, 1000);
}

TEST_F(Store, AvatarsAreDrawnFromOneUpToTheNumberOfPictures) {
  std::set<int32_t> seen;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Random::InitState(seed);
    ASSERT_TRUE(world.Load(StoreScene(1)));
    seen.insert(store()->playerData.playerAwatarId);
    fs::remove(savePath());
  }
  EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3}));
}

TEST_F(Store, LoadAppendsDefaultCarsMissingFromTheFileAndKeepsSavedOnes) {
  // A profile saved when the default data had 5 cars; car 2 was since bought.
  PlayerDataSerializeable old = ReadPlayerData(Corpus("default"));
  (*old.CarsList)[1]->isLocked = false;
  (*old.CarsList)[1]->UpgradeLevel = 3;
  old.PlayerGold = 42;
  WriteAll(savePath(), WritePlayerData(old));

  ASSERT_TRUE(world.Load(StoreScene(7)));
  EXPECT_TRUE(world.log().ContainsExact("Path " + world.dataDir() + "/GameState.Gd"));
  const PlayerDataSerializeable& p = store()->playerData;
  EXPECT_EQ(p.PlayerGold, 42);
  ASSERT_EQ(p.CarsList->size(), 7u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ((*p.CarsList)[i]->UnlockPrice, (*old.CarsList)[i]->UnlockPrice);
  EXPECT_FALSE((*p.CarsList)[1]->isLocked);
  EXPECT_EQ((*p.CarsList)[1]->UpgradeLevel, 3);
  for (int i = 5; i < 7; ++i) {
    const PlayerCar& added = *(*p.CarsList)[i];
    EXPECT_EQ(added.ID, i + 1);
    EXPECT_EQ(added.UnlockPrice, 100 * (i + 1));
    EXPECT_EQ(added.Control, 0.75f);
    EXPECT_TRUE(added.isLocked);
  }
  // Environments are never extended; the file keeps 5 cars until a save.
  EXPECT_EQ(p.envioronmentList->size(), 3u);
  EXPECT_EQ(ReadPlayerData(ReadAll(savePath())).CarsList->size(), 5u);
  store()->Save();
  EXPECT_EQ(ReadPlayerData(ReadAll(savePath())).CarsList->size(), 7u);
}

TEST_F(Store, LoadKeepsEverySavedCarWhenTheDefaultsHaveFewer) {
  PlayerDataSerializeable old = ReadPlayerData(Corpus("rich"));  // 7 cars
  WriteAll(savePath(), WritePlayerData(old));
  ASSERT_TRUE(world.Load(StoreScene(5)));
  ASSERT_EQ(store()->playerData.CarsList->size(), 7u);
  EXPECT_EQ((*store()->playerData.CarsList)[6]->UnlockPrice, 50000);
  EXPECT_EQ(store()->playerData.playerName, "Rusty Hammer");
}

TEST_F(Store, AnOlderSaveWithFewerStarEntriesIsPaddedWithZerosForEveryLevel) {
  const struct {
    const char* name;
    std::optional<std::vector<int32_t>> saved;
    std::vector<int32_t> loaded;
  } cases[] = {
      {"fifteen levels", std::vector<int32_t>{3, 2, 1, 3, 3, 2, 1, 1, 2, 3, 3, 1, 2, 2, 3},
       {3, 2, 1, 3, 3, 2, 1, 1, 2, 3, 3, 1, 2, 2, 3, 0}},
      {"none", std::nullopt, std::vector<int32_t>(16, 0)},
      {"more than the levels", std::vector<int32_t>(18, 2), std::vector<int32_t>(18, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerDataSerializeable old = ReadPlayerData(Corpus("default"));
    old.StarsList.reset();
    if (c.saved) {
      old.StarsList.emplace();
      for (int32_t s : *c.saved) old.StarsList->Add(s);
    }
    WriteAll(savePath(), WritePlayerData(old));
    ASSERT_TRUE(world.Load(StoreScene(5, 15)));
    ASSERT_TRUE(store()->playerData.StarsList);
    EXPECT_EQ(store()->playerData.StarsList->items(), c.loaded);
    // The stored list keeps its format: it reads back as the padded list after a save.
    store()->Save();
    EXPECT_EQ(ReadPlayerData(ReadAll(savePath())).StarsList->items(), c.loaded);
  }
}

TEST_F(Store, AnUnreadableFileIsKeptAsideAndReplacedByAFreshProfile) {
  std::vector<uint8_t> cut = Corpus("rich");
  cut.resize(cut.size() - 40);
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"garbage", {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'}},
      {"truncated", cut},
      {"another class", Corpus("promo")},
      {"no car list", Corpus("fresh")},
      {"empty", {}},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    for (const auto& entry : fs::directory_iterator(world.dataDir())) fs::remove(entry.path());
    WriteAll(savePath(), bytes);
    world.log().Clear();
    ASSERT_TRUE(world.Load(StoreScene(3)));
    const PlayerDataSerializeable& p = store()->playerData;
    EXPECT_EQ(p.PlayerGold, 700);
    EXPECT_EQ(p.CarsList->size(), 3u);
    // The file now holds the fresh profile...
    EXPECT_EQ(ReadPlayerData(ReadAll(savePath())).PlayerGold, 700);
    // ...and the old bytes sit beside it, and the log says where.
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(world.dataDir()))
      if (entry.path().filename().string().starts_with("GameState.Gd.unreadable-")) kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadAll(kept[0]), bytes);
    EXPECT_TRUE(world.log().Contains("it is kept as " + kept[0].string()));
  }
}

TEST_F(Store, ASaveThatCannotBeWrittenFailsInTheCaller) {
  ASSERT_TRUE(world.Load(StoreScene(2)));
  std::vector<uint8_t> before = ReadAll(savePath());
  store()->fileName = "/no-such-folder/GameState.Gd";
  EXPECT_THROW(store()->Save(), std::system_error);
  store()->fileName = "/GameState.Gd";
  EXPECT_EQ(ReadAll(savePath()), before);
}

}  // namespace
}  // namespace wv
