/*
 * Checks small gameplay helpers: choosing spawn points, weighted picks, shuffling, Catmull-Rom
 * curves, name markup, 2D rotation and setting layers. The spawn and layer tests load a small
 * scene and look objects up by name, while the others call the helpers directly with inputs small
 * enough to work out by hand. Random helpers draw from state set through Random::InitState, so the
 * tests that judge many draws seed it first and give the same result on each run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/SceneObject.h"
#include "math/Random.h"
#include "profile/IListExtensions.h"
#include "profile/MathUtilities.h"
#include "profile/SetLayerRecursively.h"
#include "profile/SpawnManager.h"
#include "profile/StringBuilding.h"
#include "profile/UtilityTypes.h"
#include "profile/Vector2Extensions.h"
#include "support/TestWorld.h"

namespace wv::test {
namespace {

TEST(SpawnManager, PlayersGetTheirOwnPointAndOthersTheRotatingOne) {
  RegisterSharedUtilityTypes();
  TestWorld world;
  ASSERT_TRUE(world.Load(R"({"objects": [
      {"name": "Spawns", "components": [{"$type": "SpawnManager", "spawnPoints": ["P0", "P1", "P2", "P3"]}]},
      {"name": "P0", "position": [0, 0, 0], "components": [{"$type": "SpawnPoint"}]},
      {"name": "P1", "position": [1, 0, 0], "components": [{"$type": "SpawnPoint"}]},
      {"name": "P2", "position": [2, 0, 0], "components": [{"$type": "SpawnPoint"}]},
      {"name": "P3", "position": [3, 0, 0], "rotation": [0, 90, 0], "components": [{"$type": "SpawnPoint"}]}]})"));
  SpawnManager* spawns = SpawnManager::s_Instance();
  ASSERT_NE(spawns, nullptr);
  // Each point stands at x equal to its number, so the result reads as the point chosen, with -1
  // for none.
  auto x = [&](int player) {
    Transform* t = spawns->GetSpawnPointTransformByIndex(player);
    return t ? static_cast<int>(t->position().x) : -1;
  };
  EXPECT_EQ(x(0), 0);
  EXPECT_EQ(x(1), 1);
  EXPECT_EQ(x(2), 2);
  EXPECT_EQ(x(3), 3);
  EXPECT_EQ(spawns->i, 0);  // four calls went round once
  // Player 4 has no point of its own and takes the rotating index 0, which moves to 1. Player 7
  // takes 1, moving it to 2. Player 2 uses its own point, yet the index still goes to 3, which
  // player 9 then takes before it wraps to 0.
  EXPECT_EQ(x(4), 0);
  EXPECT_EQ(x(7), 1);
  EXPECT_EQ(x(2), 2);  // a player's own point, while the index still moves on
  EXPECT_EQ(spawns->i, 3);
  EXPECT_EQ(x(9), 3);
  // A missing entry falls back to the rotating index too.
  DestroyImmediate(SceneObject::Find("P1"));
  EXPECT_EQ(spawns->i, 0);
  // Player 1's point is destroyed, so the index, now 0, decides.
  EXPECT_EQ(x(1), 0);
  spawns->spawnPoints.clear();
  EXPECT_EQ(spawns->GetSpawnPointTransformByIndex(0), nullptr);
}

TEST(WeightedSelection, DrawsWalkTheWeightsInOrder) {
  // The running sums are 5, 5 and 10: draws 0 to 4 fall on the first entry and 5 to 9 on the
  // third, and the zero weight can't be drawn.
  std::vector<int> weights = {5, 0, 5};
  auto weight = [](int w) { return w; };
  for (int r = 0; r < 10; ++r)
    EXPECT_EQ(IListExtensions::WeightedSelectionIndexForDraw(weights, r, weight), r < 5 ? 0 : 2) << r;
  try {
    IListExtensions::WeightedSelectionIndexForDraw(weights, 10, weight);  // the last draw of a sum of 11
    ADD_FAILURE() << "no error";
  } catch (const ArgumentError& e) {
    EXPECT_STREQ(e.what(), "Weighted selection exceeded indexable range. Is your weightSum correct?");
    EXPECT_EQ(e.paramName, "weightSum");
  }
  for (int sum : {0, -3}) {
    try {
      IListExtensions::WeightedSelectionIndex(weights, sum, weight);
      ADD_FAILURE() << "no error for " << sum;
    } catch (const ArgumentError& e) {
      EXPECT_STREQ(e.what(), "WeightSum should be a positive value");
      EXPECT_EQ(e.paramName, "weightSum");
    }
  }
  std::vector<int> none;
  // EXPECT_THROW checks just the type, so the inner block compares the message and rethrows the
  // same exception for it.
  EXPECT_THROW(
      {
        try {
          IListExtensions::WeightedSelectionIndex(none, 4, weight);
        } catch (const InvalidOperationError& e) {
          EXPECT_STREQ(e.what(), "Cannot perform selection on an empty collection");
          throw;
        }
      },
      InvalidOperationError);
  Random::InitState(5);
  int counts[3] = {};
  // Each of the two weighted entries should get about 1000 of 2000 draws, with a standard
  // deviation near 22, so the bound of 800 leaves a wide margin.
  for (int n = 0; n < 2000; ++n) ++counts[IListExtensions::WeightedSelectionIndex(weights, 10, weight)];
  EXPECT_EQ(counts[1], 0);
  EXPECT_GT(counts[0], 800);
  EXPECT_GT(counts[2], 800);
  std::vector<std::string> kinds = {"cash", "missiles"};
  // A sum of 1 allows the single draw 0, which falls on the first entry.
  EXPECT_EQ(IListExtensions::WeightedSelection(kinds, 1, [](const std::string& k) { return k == "cash" ? 1 : 0; }),
            "cash");
}

TEST(Shuffle, GivesANewArrayWithTheSameElements) {
  EXPECT_TRUE(IListExtensions::Shuffle(std::vector<int>{}).empty());
  EXPECT_EQ(IListExtensions::Shuffle(std::vector<std::string>{"only"}), (std::vector<std::string>{"only"}));
  std::vector<int> list = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  int unchanged = 0;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    Random::InitState(seed);
    auto shuffled = IListExtensions::Shuffle(list);
    EXPECT_EQ(list, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Ten elements have 3,628,800 orders. One of the 20 seeds may give back the original by
    // chance, but two would point to a shuffle that does nothing.
    if (shuffled == list) ++unchanged;
    // Sorting the result back into the input shows that no element was lost or doubled.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, list);
  }
  EXPECT_LT(unchanged, 2);
}

TEST(MathUtilities, CatmullRomRunsFromStartToEndWithItsTangent) {
  // The curve runs from s to e; p and n are the neighbours that shape its tangents.
  Vector3 p{0, 0, 0}, s{1, 2, 0}, e{3, 2, 1}, n{4, 0, 1};
  auto near = [](Vector3 a, Vector3 b, float tol) {
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
  };
  EXPECT_TRUE(near(MathUtilities::CatmullRom(p, s, e, n, 0), s, 1e-6f));
  EXPECT_TRUE(near(MathUtilities::CatmullRom(p, s, e, n, 1), e, 1e-5f));
  // The tangent at an inner point is half the step between its neighbours: here (1.5, 1, 0.5), and
  // at the end (1.5, -1, 0.5).
  EXPECT_TRUE(near(MathUtilities::CatmullRomDerivative(p, s, e, n, 0), 0.5f * (e - p), 1e-6f));
  EXPECT_TRUE(near(MathUtilities::CatmullRomDerivative(p, s, e, n, 1), 0.5f * (n - s), 1e-5f));
  for (float t : {0.1f, 0.35f, 0.8f}) {
    // The slope is checked against a central difference over 0.002 in t. Dividing by so small a
    // step magnifies float rounding, hence the looser tolerance.
    float h = 1e-3f;
    Vector3 numeric = (MathUtilities::CatmullRom(p, s, e, n, t + h) - MathUtilities::CatmullRom(p, s, e, n, t - h)) *
                      (1.0f / (2 * h));
    EXPECT_TRUE(near(MathUtilities::CatmullRomDerivative(p, s, e, n, t), numeric, 2e-2f)) << t;
  }
}

// A player's name must not bring colour tags of its own into the kill log's markup.
TEST(SmallHelpers, NamesLoseTheirOwnMarkup) {
  struct Case {
    const char* name;
    const char* stripped;
  } cases[] = {
      {"Ann", "Ann"},
      {"<color=#00FF00>Evil</color>", "Evil"},
      {"a<b>c", "ac"},
      {"x > y < z", "x  y  z"},
      {"<<color=red>>Bob", "Bob"},
      {"</color>", ""},
      {"unclosed <color=red", "unclosed color=red"},
  };
  // A bracket pair goes together with its content, whatever is inside, and a stray bracket goes
  // alone. That is why "x > y < z" keeps the spaces on both sides of each lost bracket.
  for (const Case& c : cases) EXPECT_EQ(StringBuilding::StripMarkup(c.name), c.stripped) << c.name;
  // The name is stripped before it is wrapped, so the caller's colour is the only tag left.
  EXPECT_EQ(StringBuilding::GetColorisedPlayerName("<color=#00FF00>Evil</color> wins", Color::white()),
            "<color=#FFFFFF>Evil wins</color>");
}

TEST(SmallHelpers, ColourMarkupRotationAndLayers) {
  EXPECT_EQ(StringBuilding::GetColorisedPlayerName("Ann", Color::red()), "<color=#FF0000>Ann</color>");
  // Alpha has no place in the six digits, so 0.2 leaves no trace.
  EXPECT_EQ(StringBuilding::GetColorisedPlayerName("Bo", Color(0, 1, 0, 0.2f)), "<color=#00FF00>Bo</color>");

  // Positive angles turn counterclockwise. The comparison needs a tolerance because the cosine of
  // 90 degrees is not exactly zero in floating point.
  Vector2 up = Vector2Extensions::Rotate({1, 0}, 90);
  EXPECT_NEAR(up.x, 0, 1e-6f);
  EXPECT_NEAR(up.y, 1, 1e-6f);
  Vector2 back = Vector2Extensions::Rotate({0, 2}, -90);
  EXPECT_NEAR(back.x, 2, 1e-6f);
  EXPECT_NEAR(back.y, 0, 1e-6f);

  TestWorld world;
  ASSERT_TRUE(world.Load(R"({"objects": [{"name": "Car", "children": [
      {"name": "Body", "active": false, "children": [{"name": "Door"}]}, {"name": "Wheel"}]},
      {"name": "Other"}]})"));
  SceneObject* car = SceneObject::Find("Car");
  // Body is inactive and has a child, so the walk must reach inactive objects and deeper levels,
  // not just direct active children.
  SetLayerRecursively(car, 9);
  EXPECT_EQ(car->layer(), 9);
  for (const char* path : {"Body", "Body/Door", "Wheel"})
    EXPECT_EQ(car->transform()->Find(path)->gameObject()->layer(), 9) << path;
  EXPECT_EQ(SceneObject::Find("Other")->layer(), 0);
  // A null root is accepted and changes nothing.
  SetLayerRecursively(nullptr, 3);
}

}  // namespace
}  // namespace wv::test
