#pragma once
// A headless world with physics installed, fixture content (layers, the test
// car) and a component that records every contact and trigger callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SceneObject.h"
#include "physics/Collider.h"
#include "physics/Collision.h"
#include "physics/PhysicsService.h"
#include "physics/Rigidbody.h"
#include "support/TestWorld.h"

namespace wv::test {

// Records callbacks as "Enter:Other" lines (Other = the other collider's object).
class ContactLog : public Component {
 public:
  struct Entry {
    std::string text;
    Vector3 relativeVelocity;
    std::vector<ContactPoint> contacts;
  };
  std::vector<Entry> entries;
  int frameSteps = 0;

  void OnCollisionEnter(const Collision& c) override { add("Enter", c); }
  void OnCollisionStay(const Collision& c) override { add("Stay", c); }
  void OnCollisionExit(const Collision& c) override { add("Exit", c); }
  void OnTriggerEnter(Collider* c) override { entries.push_back({"TriggerEnter:" + c->gameObject()->name(), {}, {}}); }
  void OnTriggerStay(Collider* c) override { entries.push_back({"TriggerStay:" + c->gameObject()->name(), {}, {}}); }
  void OnTriggerExit(Collider* c) override { entries.push_back({"TriggerExit:" + c->gameObject()->name(), {}, {}}); }

  std::vector<std::string> Texts() const;
  // The lines without repeated neighbours ("Enter:A", "Stay:A" x5 -> one "Stay:A").
  std::vector<std::string> Collapsed() const;
  const Entry* First(const std::string& text) const;
  int Count(const std::string& text) const;

 private:
  void add(const char* kind, const Collision& c) {
    entries.push_back({std::string(kind) + ":" + c.gameObject->name(), c.relativeVelocity, c.contacts});
  }
};

// A listener whose hooks all come from its base class.
class InheritedContactLog final : public ContactLog {};

void RegisterFixtureTypes();
EngineOptions FixtureOptions();

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    RegisterPhysicsTypes();
    RegisterFixtureTypes();
    InstallPhysics(world.engine());
  }
  SceneObject* Obj(const std::string& path) { return SceneObject::Find(path); }
  template <class T>
  T* Get(const std::string& path) {
    SceneObject* o = Obj(path);
    return o ? o->GetComponent<T>() : nullptr;
  }
  // Physics steps of 0.02 s (one frame each).
  void Steps(int n) { world.Step(n, 0.02); }

  TestWorld world{FixtureOptions()};
};

}  // namespace wv::test
