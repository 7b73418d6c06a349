// The level session's spawn-point queries against the player's position and
// heading (all bounds strict, the first of equally near points wins), putting
// a fallen car back, handing out names, and the sound guards.
#include "SessionFixture.h"
#include <cmath>
#include <set>

#include "core/Time.h"

namespace wv::test {
namespace {

TEST_F(SessionTest, SpawnPointQueriesKeepTheirStrictBoundsAndPreferTheFirstOfEquallyNearPoints) {
  Boot();
  // Points placed from where the player's car stands and the way it faces.
  Transform* car = levels()->player.get();
  ASSERT_NE(car, nullptr);
  const float s40 = std::sin(40 * 0.0174532925f), c40 = std::cos(40 * 0.0174532925f);
  const Vector3 local[] = {
      {20 * s40, 0, 20 * c40},  // P0: at 40 degrees, 20 m
      {-10, 0, 0},              // P1: 10 m to the left (90 degrees)
      {-10.5f, 0, 0},           // P2: 10.5 m to the left
      {10.5f, 0, 0},            // P3: 10.5 m to the right (as near as P2)
      {0, 0, 8.94f},            // P4: straight ahead, just inside sqrt(80)
      {0, 0, 9.0f},             // P5: straight ahead, just past sqrt(80)
      {21 * s40, 0, 21 * c40},  // P6: at 40 degrees, 21 m
  };
  std::vector<Ref<Transform>> all;
  for (size_t i = 0; i < std::size(local); ++i) {
    SceneObject* p = SceneObject::Create("P" + std::to_string(i));
    p->transform()->SetPosition(car->position() + car->rotation() * local[i]);
    all.emplace_back(p->transform());
  }
  auto name = [&](Transform* t) { return t ? t->gameObject()->name() : std::string("none"); };
  EXPECT_EQ(name(levels()->GetPointNotInFront(all)), "P2") << "10 m is not far enough; of 10.5 m the first";
  EXPECT_EQ(name(levels()->GetEnemyInFront(all)), "P5") << "80 is not far enough; 40 degrees is not inside";
  std::vector<Ref<Transform>> ahead = {all[0], all[4], all[6]};
  EXPECT_EQ(name(levels()->GetPointNotInFront(ahead)), "none");
  std::vector<Ref<Transform>> none;
  EXPECT_EQ(name(levels()->GetEnemyInFront(none)), "none");
  EXPECT_EQ(name(levels()->GetClosestEnemy(none)), "none");
  // The random pick covers the list.
  std::set<std::string> picked;
  for (int i = 0; i < 200; ++i) picked.insert(name(levels()->GetClosestEnemy(all)));
  EXPECT_EQ(picked.size(), all.size());
}

TEST_F(SessionTest, AFallenCarIsPutAtAPointOutOfViewOrElseAtARandomOneOrStaysWithoutPoints) {
  Boot({.spawnPoints = {{0, 0.6f, 30}, {-25, 0.6f, -5}}});
  SceneObject* fallen = SceneObject::Create("Fallen");
  fallen->transform()->SetPosition({100, -3, 100});
  levels()->SpanEnemy(fallen);
  EXPECT_EQ(fallen->transform()->position(), Vector3(-25, 0.6f, -5));
  // Only a point in view: it goes there anyway.
  levels()->SpwanPoints = {levels()->SpwanPoints[0]};
  levels()->SpanEnemy(fallen);
  EXPECT_EQ(fallen->transform()->position(), Vector3(0, 0.6f, 30));
  levels()->SpwanPoints.clear();
  fallen->transform()->SetPosition({1, 2, 3});
  levels()->SpanEnemy(fallen);
  EXPECT_EQ(fallen->transform()->position(), Vector3(1, 2, 3));
}

TEST_F(SessionTest, NamesAreHandedOutOnceEachAndThenNone) {
  Boot();
  levels()->playersNamesList = {"Rusty", "Bolt"};
  std::set<std::string> got = {levels()->getRandomeName(), levels()->getRandomeName()};
  EXPECT_EQ(got, (std::set<std::string>{"Rusty", "Bolt"}));
  EXPECT_EQ(levels()->getRandomeName(), "");
}

TEST_F(SessionTest, HitSoundsKeepTheirRepeatGuards) {
  Boot();
  const struct {
    void (LevelsManager::*play)();
    float LevelsManager::*last;
    float guard;
  } cases[] = {{&LevelsManager::PlayZombieHitSound, &LevelsManager::hitTime, 0.5f},
               {&LevelsManager::PlayPlayerHitSound, &LevelsManager::playerhitTime, 0.8f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.guard);
    (levels()->*c.play)();
    float first = levels()->*c.last;
    EXPECT_NEAR(first, Time::time(), 1e-4f);
    Seconds(c.guard - 0.1);
    (levels()->*c.play)();
    EXPECT_EQ(levels()->*c.last, first) << "too soon: not played again";
    Seconds(0.2);
    (levels()->*c.play)();
    EXPECT_GT(levels()->*c.last, first);
  }
}

}  // namespace
}  // namespace wv::test
