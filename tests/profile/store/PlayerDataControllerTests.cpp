// The profile store in a headless world: first start, loading, the increment step, and
// damaged files, with the save file in the test's own data folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <future>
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
#include "profile/ProfileTransaction.h"
#include "profile/SaveFailureDialog.h"
#include "render/Sprite.h"
#include "support/TestWorld.h"
#include "ui/Ui.h"

namespace wv {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector and no error, so a missing file and an empty
// one look alike here. Tests that care check fs::exists first.
std::vector<uint8_t> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces the whole file. The stream closes when the function returns, so the bytes are in place
// before the caller loads a scene.
void WriteAll(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads from the source tree, so the result does not depend on the folder the tests run in.
std::vector<uint8_t> Corpus(const std::string& name) {
  return ReadAll(fs::path(WV_SOURCE_DIR) / "tests/platform/nrbf/corpus" / (name + ".bin"));
}

// A scene with the store and default data of `cars` cars (ID i, unlock price 100 i),
// 2 environments and 4 avatars.
std::string StoreScene(int cars, int levels = 16) {
  std::string carObjects, carRefs;
  // Each car gets an object with an id and a matching "@car" reference in CarsList. The comma goes
  // before every car but the first; car 2, for instance, adds ,"@car2" and costs 200.
  for (int i = 1; i <= cars; ++i) {
    carObjects +=
        std::string(i > 1 ? "," : "") + R"({"name": "Car)" + std::to_string(i) + R"(", "id": "car)" +
        std::to_string(i) + R"(", "components": [{"$type": "DataContainerCar", "ID": )" + std::to_string(i) +
        R"(, "UnlockPrice": )" + std::to_string(100 * i) +
        R"(, "UpgradePrice": 50, "Speed": 0.5, "Acceleration": 0.25, "Control": 0.75, "N2O": 1, "isLocked": true}]})";
    carRefs += std::string(i > 1 ? "," : "") + "\"@car" + std::to_string(i) + "\"";
  }
  // The gold of 700 differs from the 1000 of the game's own template, so a test can tell which
  // defaults a profile was built from. The comma after the cars is left out when there are none,
  // which keeps the JSON valid.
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
  // The types must be registered before a scene or template that names them is loaded.
  void SetUp() override {
    RegisterProfileTypes();
    RegisterPictureLoaders();
    RegisterUiTypes();  // the store's template carries its save-failure dialog
  }

  fs::path savePath() const { return fs::path(world.dataDir()) / "GameState.Gd"; }
  // Looked up on every call and not kept, because a test may load several scenes and each brings
  // its own store.
  PlayerDataController* store() const { return PlayerDataController::Instance; }

  test::TestWorld world;
};

TEST_F(Store, FirstStartBuildsTheDefaultProfileFromTheContentAndSavesIt) {
  // A fixed seed makes the avatar draw the same on every run.
  Random::InitState(7);
  std::string error;
  auto tmpl = Template::Load("PlayerDataController", error);
  ASSERT_TRUE(tmpl) << error;
  ASSERT_FALSE(fs::exists(savePath()));
  // Instantiating is enough to start the store: the checks below find the profile filled and saved
  // without a call to Load.
  SceneObject::Instantiate(*tmpl);
  ASSERT_NE(store(), nullptr);
  const PlayerDataSerializeable& p = store()->playerData;
  EXPECT_EQ(p.PlayerGold, 1000);
  EXPECT_EQ(p.PlayerCash, 3000);
  ASSERT_TRUE(p.StarsList);
  EXPECT_EQ(p.StarsList->items(), std::vector<int32_t>(16, 0));
  ASSERT_EQ(p.CarsList->size(), 5u);
  // IDs count from 1 and list positions from 0, so position 3 holds car 4.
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
  // With 8 pictures the draw gives 1 to 7. Picture 0 is a valid entry of the list but is not
  // drawn.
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
  // Comparing the whole set checks two things at once: no draw falls outside 1 to 3, and each of
  // the three turns up within the 40 seeds.
  std::set<int32_t> seen;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Random::InitState(seed);
    ASSERT_TRUE(world.Load(StoreScene(1)));
    seen.insert(store()->playerData.playerAwatarId);
    // Without this the next pass would load the saved profile with its avatar and draw nothing.
    fs::remove(savePath());
  }
  EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3}));
}

TEST_F(Store, LoadAppendsDefaultCarsMissingFromTheFileAndKeepsSavedOnes) {
  // A profile saved when the default data had 5 cars; car 2 was since bought.
  PlayerDataSerializeable old = ReadPlayerData(Corpus("default"));
  (*old.CarsList)[1]->isLocked = false;
  (*old.CarsList)[1]->UpgradeLevel = 3;
  // Neither set of defaults has 42 gold, so finding it after the load shows that the file was
  // read.
  old.PlayerGold = 42;
  WriteAll(savePath(), WritePlayerData(old));

  ASSERT_TRUE(world.Load(StoreScene(7)));
  EXPECT_TRUE(world.log().ContainsExact("Path " + world.dataDir() + "/GameState.Gd"));
  const PlayerDataSerializeable& p = store()->playerData;
  EXPECT_EQ(p.PlayerGold, 42);
  ASSERT_EQ(p.CarsList->size(), 7u);
  // Saved cars keep their own prices even where the defaults disagree: car 4 stays at 9000 from
  // the file, although the scene offers it for 400.
  for (int i = 0; i < 5; ++i) EXPECT_EQ((*p.CarsList)[i]->UnlockPrice, (*old.CarsList)[i]->UnlockPrice);
  EXPECT_FALSE((*p.CarsList)[1]->isLocked);
  EXPECT_EQ((*p.CarsList)[1]->UpgradeLevel, 3);
  for (int i = 5; i < 7; ++i) {
    const PlayerCar& added = *(*p.CarsList)[i];
    EXPECT_EQ(added.ID, i + 1);
    // The added cars come from the scene's defaults. Position 5 is car 6, which costs 100 * 6 =
    // 600.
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
  // The two lists are not cut to a common length: the scene has 5 cars, and cars 6 and 7 of the
  // file stay with their saved values.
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
    // Unset is not the same as empty. When the case has no saved entries the list stays unset and
    // is written that way; otherwise emplace starts an empty list to fill.
    old.StarsList.reset();
    if (c.saved) {
      old.StarsList.emplace();
      for (int32_t s : *c.saved) old.StarsList->Add(s);
    }
    WriteAll(savePath(), WritePlayerData(old));
    // The scene gives 15 as TotalLevels, yet the expected lists have 16 entries, so the padding
    // does not take its length from the scene. Fifteen saved entries gain one zero, and eighteen
    // are left uncut.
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
  // Cutting only the end leaves a beginning that is still well formed, so the reader cannot reject
  // this file by its first bytes.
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
    // Empties the folder, including the copy kept by the case before, so that the count of kept
    // files below belongs to this case alone.
    for (const auto& entry : fs::directory_iterator(world.dataDir())) fs::remove(entry.path());
    WriteAll(savePath(), bytes);
    world.log().Clear();
    ASSERT_TRUE(world.Load(StoreScene(3)));
    const PlayerDataSerializeable& p = store()->playerData;
    // 700 is the scene's default gold, so the profile was built anew and not pieced together from
    // what could be read.
    EXPECT_EQ(p.PlayerGold, 700);
    EXPECT_EQ(p.CarsList->size(), 3u);
    // The file now holds the fresh profile...
    EXPECT_EQ(ReadPlayerData(ReadAll(savePath())).PlayerGold, 700);
    // ...and the old bytes sit beside it, and the log says where.
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(world.dataDir()))
      if (entry.path().filename().string().starts_with("GameState.Gd.unreadable-")) kept.push_back(entry.path());
    // Must stop the test when it fails, because kept[0] is used next.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadAll(kept[0]), bytes);
    EXPECT_TRUE(world.log().Contains("it is kept as " + kept[0].string()));
  }
}

TEST_F(Store, AFifoAtTheSavePathIsKeptAsideWithoutWaitingOnIt) {
  ASSERT_EQ(::mkfifo(savePath().c_str(), 0644), 0);
  // Loading runs aside: a read that waited for a writer would hang the test, not fail it.
  auto load = std::async(std::launch::async, [&] { return world.Load(StoreScene(3)); });
  // The limit only matters when the load hangs; otherwise the wait ends as soon as the load does.
  if (load.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // A future from std::async waits for its task when it is destroyed, so leaving the test with
    // the reader still blocked would hang after all. Opening the write end releases the reader and
    // closing it gives end of file. O_NONBLOCK makes the open fail at once if nobody is reading.
    int unblock = ::open(savePath().c_str(), O_WRONLY | O_NONBLOCK);
    if (unblock >= 0) ::close(unblock);
    FAIL() << "loading waited on the FIFO";
  }
  // get also waits for the other thread to finish, so the world is used by one thread at a time
  // from here on.
  ASSERT_TRUE(load.get());
  EXPECT_EQ(store()->playerData.PlayerGold, 700);
  EXPECT_TRUE(world.log().Contains("is not a regular file"));
  EXPECT_EQ(ReadPlayerData(ReadAll(savePath())).PlayerGold, 700);
  bool keptAside = false;
  // The entry is examined with symlink_status, which does not open it, so the test cannot block on
  // the FIFO itself. Finding a FIFO under the new name shows that it was moved and not copied.
  for (const auto& entry : fs::directory_iterator(world.dataDir()))
    keptAside = keptAside || (entry.path().filename().string().starts_with("GameState.Gd.unreadable-") &&
                              fs::is_fifo(entry.symlink_status()));
  EXPECT_TRUE(keptAside);
}

// Numbers with a range go to its nearest end, so level 99 becomes 16 and level -3 becomes 1.
// Negative money and prices become 0. A selected car that is locked or unknown gives way to one
// the player owns. Avatar 0 is within the range accepted here, although a first start draws from
// 1.
TEST_F(Store, SavedValuesOutOfRangeAreRepairedOneByOneWhenLoaded) {
  // Default corpus: 5 cars (car 1 owned), 3 environments; the scene has 4 avatars.
  struct Case {
    const char* what;
    // Runs on the profile before it is written to disk; check then runs on what the store made of
    // that file.
    std::function<void(PlayerDataSerializeable&)> spoil;
    std::function<void(const PlayerDataSerializeable&)> check;
    // The log is searched for this text after the file's path, so a case may give only the
    // beginning of the message.
    const char* line;
    size_t lines = 1;  // lines the repair logs
  } cases[] = {
      {"negative gold", [](auto& p) { p.PlayerGold = -5; }, [](auto& p) { EXPECT_EQ(p.PlayerGold, 0); },
       "PlayerGold -5 is negative; it is now 0"},
      {"negative cash", [](auto& p) { p.PlayerCash = INT32_MIN; }, [](auto& p) { EXPECT_EQ(p.PlayerCash, 0); },
       "PlayerCash -2147483648 is negative; it is now 0"},
      {"levels below", [](auto& p) { p.LastUnlockedLevel = -3; }, [](auto& p) { EXPECT_EQ(p.LastUnlockedLevel, 1); },
       "LastUnlockedLevel -3 is out of range (1..16); it is now 1"},
      {"levels above", [](auto& p) { p.LastUnlockedLevel = 99; }, [](auto& p) { EXPECT_EQ(p.LastUnlockedLevel, 16); },
       "LastUnlockedLevel 99 is out of range (1..16); it is now 16"},
      {"selected level", [](auto& p) { p.currentSelectLevel = 0; }, [](auto& p) { EXPECT_EQ(p.currentSelectLevel, 1); },
       "currentSelectLevel 0 is out of range (1..16); it is now 1"},
      {"upgrade price", [](auto& p) { (*p.CarsList)[1]->UpgradePrice = -500; },
       [](auto& p) { EXPECT_EQ((*p.CarsList)[1]->UpgradePrice, 0); }, "CarsList[1].UpgradePrice -500 is negative"},
      {"unlock price", [](auto& p) { (*p.CarsList)[2]->UnlockPrice = -1; },
       [](auto& p) { EXPECT_EQ((*p.CarsList)[2]->UnlockPrice, 0); }, "CarsList[2].UnlockPrice -1 is negative"},
      {"upgrades past the last",
       [](auto& p) { (*p.CarsList)[0]->UpgradeLevel = 9; },
       [](auto& p) {
         // Bringing 9 down to 5 puts the car at its last upgrade, so isFullyUpgraded must hold as
         // well. This case expects two log lines instead of one.
         EXPECT_EQ((*p.CarsList)[0]->UpgradeLevel, 5);
         EXPECT_TRUE((*p.CarsList)[0]->isFullyUpgraded);
       },
       "CarsList[0].UpgradeLevel 9 is out of range (0..5); it is now 5", 2},
      {"negative upgrades", [](auto& p) { (*p.CarsList)[0]->UpgradeLevel = -2; },
       [](auto& p) { EXPECT_EQ((*p.CarsList)[0]->UpgradeLevel, 0); }, "CarsList[0].UpgradeLevel -2 is out of range"},
      {"selected car far out", [](auto& p) { p.CurrentSelectedVehicle = INT32_MIN; },
       [](auto& p) { EXPECT_EQ(p.CurrentSelectedVehicle, 1); },
       "CurrentSelectedVehicle -2147483648 is not a car of the profile; it is now 1"},
      {"selected car locked", [](auto& p) { p.CurrentSelectedVehicle = 3; },
       [](auto& p) { EXPECT_EQ(p.CurrentSelectedVehicle, 1); }, "CurrentSelectedVehicle 3 is a locked car; it is now 1"},
      {"selected car another owned one",
       [](auto& p) {
         (*p.CarsList)[0]->isLocked = true;
         (*p.CarsList)[3]->isLocked = false;
         // Car 1 is locked and car 4 unlocked above, so the replacement has to be looked up among
         // the owned cars. A fixed fallback to car 1 would pass the two cases before this one and
         // fail here.
         p.CurrentSelectedVehicle = 77;
       },
       [](auto& p) { EXPECT_EQ(p.CurrentSelectedVehicle, 4); }, "CurrentSelectedVehicle 77 is not a car of the profile; it is now 4"},
      {"environment", [](auto& p) { p.CurrentEnvironment = 9; }, [](auto& p) { EXPECT_EQ(p.CurrentEnvironment, 3); },
       "CurrentEnvironment 9 is out of range (1..3); it is now 3"},
      {"environment price", [](auto& p) { (*p.envioronmentList)[1]->UnlockPrice = -9; },
       [](auto& p) { EXPECT_EQ((*p.envioronmentList)[1]->UnlockPrice, 0); }, "envioronmentList[1].UnlockPrice -9 is negative"},
      {"avatar", [](auto& p) { p.playerAwatarId = 40; }, [](auto& p) { EXPECT_EQ(p.playerAwatarId, 3); },
       "playerAwatarId 40 is out of range (0..3); it is now 3"},
      {"steering", [](auto& p) { p.SelectedControl = -1; }, [](auto& p) { EXPECT_EQ(p.SelectedControl, 0); },
       "SelectedControl -1 is out of range (0..2); it is now 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from a fresh copy of the sound profile, so damage does not add up from one
    // case to the next.
    PlayerDataSerializeable old = ReadPlayerData(Corpus("default"));
    // The name and the points mark this file. Finding both after the load shows that one bad field
    // did not cause the whole profile to be replaced by defaults.
    old.playerName = "Rusty Hammer";
    old.xpoints = 1234;
    c.spoil(old);
    WriteAll(savePath(), WritePlayerData(old));
    // The lines are counted below, so those of the case before must go first.
    world.log().Clear();
    ASSERT_TRUE(world.Load(StoreScene(5)));
    const PlayerDataSerializeable& p = store()->playerData;
    c.check(p);
    EXPECT_TRUE(world.log().Contains("The save file " + savePath().string() + ": " + c.line));
    // Counts by the common beginning of the messages, so an unexpected repair of another field
    // also fails the case.
    EXPECT_EQ(world.log().Count("The save file "), c.lines) << "only the spoilt field is touched";
    // The rest of the profile is the file's, and the file itself is not rewritten.
    EXPECT_EQ(p.playerName, "Rusty Hammer");
    EXPECT_EQ(p.xpoints, 1234);
    EXPECT_EQ(ReadAll(savePath()), WritePlayerData(old));
  }
  // A sound profile is taken as it is.
  WriteAll(savePath(), Corpus("default"));
  // The last case logged a repair, which would otherwise spoil the count of zero.
  world.log().Clear();
  ASSERT_TRUE(world.Load(StoreScene(5)));
  EXPECT_EQ(world.log().Count("The save file "), 0u);
}

// The store of the game's own template (with its dialog), saving into a folder that is
// a file, so that every save fails with "Not a directory".
class FailingStore : public Store {
 protected:
  // The base SetUp runs first because it registers the types that the template names.
  void SetUp() override {
    Store::SetUp();
    std::string error;
    auto tmpl = Template::Load("PlayerDataController", error);
    ASSERT_TRUE(tmpl) << error;
    SceneObject::Instantiate(*tmpl);
    ASSERT_NE(store(), nullptr);
    // The tests below use the dialog without checking it again, so setup stops here if the
    // template has none.
    ASSERT_NE(store()->saveFailureDialog.get(), nullptr);
    // The store has already saved once under its usual name, so this is a complete, good file for
    // the tests to compare with.
    before = ReadAll(savePath());
    WriteAll(fs::path(world.dataDir()) / "blocker", {'x'});
    // The name is appended to the data folder's path, which is why it starts with a slash. It is
    // changed only after the first save, so that save still succeeds.
    store()->fileName = "/blocker/GameState.Gd";
  }
  std::vector<uint8_t> before;
};

TEST_F(FailingStore, APurchaseWhoseSaveFailsIsNotAppliedAndThePlayerIsToldWhy) {
  PlayerDataSerializeable& p = store()->playerData;
  // The addresses of the list and of one record are noted so that the test can tell a profile
  // restored in place from one rebuilt with equal contents. A pointer such as car would be left
  // dangling by the second.
  const auto* cars = &*p.CarsList;
  PlayerCar* car = (*p.CarsList)[1].get();
  // The written form covers every saved field, so one comparison finds anything that was not put
  // back.
  const std::vector<uint8_t> inMemory = WritePlayerData(p);
  ASSERT_TRUE(car->isLocked);
  // The change touches a number in the profile, a record reached through a captured pointer, the
  // length of the list and a string, so undoing only the profile's own fields would not be enough.
  bool done = ApplyAndSave([car](PlayerDataSerializeable& profile) {
    profile.PlayerGold -= car->UnlockPrice;
    car->isLocked = false;
    profile.CarsList->Add(std::make_shared<PlayerCar>());
    profile.playerName = "Changed";
  });
  EXPECT_FALSE(done);
  // Memory and disk agree: the profile is as it was, in the same lists and records.
  EXPECT_EQ(WritePlayerData(p), inMemory);
  // Equal bytes cannot show whether the objects were replaced, so the addresses are compared as
  // well.
  EXPECT_EQ(&*p.CarsList, cars);
  EXPECT_EQ((*p.CarsList)[1].get(), car);
  EXPECT_TRUE(car->isLocked);
  EXPECT_EQ(ReadAll(savePath()), before);
  // The player is told, with the reason; a headless run ends with status 1.
  SaveFailureDialog* dialog = store()->saveFailureDialog.get();
  EXPECT_TRUE(dialog->isShowing());
  EXPECT_NE(dialog->message().find("Not a directory"), std::string::npos) << dialog->message();
  EXPECT_NE(dialog->messageText->text.find("cannot create a file in " + world.dataDir() + "/blocker"),
            std::string::npos)
      << dialog->messageText->text;
  EXPECT_TRUE(world.log().Contains("Progress cannot be saved: "));
  EXPECT_TRUE(world.engine().quitRequested());
  EXPECT_EQ(world.engine().exitCode(), 1);
  EXPECT_EQ(store()->saveFailures(), 1);
  // Closed by hand so that the last check of this test speaks of the later save and not of this
  // failure.
  dialog->Close();
  EXPECT_FALSE(dialog->isShowing());

  // Once saving works again, a change is kept.
  store()->fileName = "/GameState.Gd";
  int32_t gold = p.PlayerGold;
  EXPECT_TRUE(ApplyAndSave([](PlayerDataSerializeable& profile) { profile.PlayerGold -= 1; }));
  // Read from disk and compared with the gold noted before the change, so the new value must have
  // reached the file and not just memory.
  EXPECT_EQ(ReadPlayerData(ReadAll(savePath())).PlayerGold, gold - 1);
  EXPECT_FALSE(dialog->isShowing());
}

TEST_F(FailingStore, AFirstStartThatCannotSaveSaysSoAndPlaysOnTheDefaults) {
  // A new store on the same (unwritable) file.
  Destroy(store()->gameObject());
  // The step completes the destruction, so the old store is gone before the next one is created.
  world.Step();
  std::string error;
  auto tmpl = Template::Load("PlayerDataController", error);
  ASSERT_TRUE(tmpl) << error;
  world.log().Clear();
  SceneObject* o = SceneObject::Instantiate(*tmpl);
  PlayerDataController* fresh = o->GetComponent<PlayerDataController>();
  fresh->fileName = "/blocker/GameState.Gd";
  // Instantiating came before the name was changed, so the store has started under its usual name.
  // This second load looks at the blocked path, finds no profile there and goes through a first
  // start whose save fails.
  fresh->Load();
  // The failed save does not empty the profile: the template's default gold is there to play with,
  // while the error and the dialog report the failure.
  EXPECT_EQ(fresh->playerData.PlayerGold, 1000);
  EXPECT_NE(fresh->lastSaveError().find("Not a directory"), std::string::npos) << fresh->lastSaveError();
  EXPECT_TRUE(fresh->saveFailureDialog->isShowing());
  EXPECT_EQ(world.engine().exitCode(), 1);
}

}  // namespace
}  // namespace wv
