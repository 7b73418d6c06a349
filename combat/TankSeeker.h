#pragma once
// Makes a pickup drift toward the cars near it once it may be attracted: each
// frame its body moves by the sum, over the cars within
// `m_MaxAttractionRadius`, of a pull toward each car that is
// `m_MaxMovementRate` m/s at the car and `m_MinMovementRate` m/s at the rim.
// The cars are those of the engine-networked match (`matchCars`, filled by
// its match manager); elsewhere the list is empty and nothing drifts.
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "math/Vector3.h"

namespace wv {

class Rigidbody;
class Transform;

class TankSeeker : public Component {
 public:
  // The cars of the engine-networked match.
  static inline std::vector<Ref<Transform>> matchCars;

  float m_MinMovementRate = 2;
  float m_MaxMovementRate = 10;
  float m_MaxAttractionRadius = 6;
  float m_MovementRateDifference = 0;  // max - min, worked out when it starts
  float m_SqrMaxAttractionRadius = 0;  // the radius squared, worked out when it starts
  Ref<Rigidbody> m_Rigidbody;          // the pickup's body, taken when it starts
  bool m_CanBeAttracted = false;

  void Start() override;
  void Update() override;
  void SetAttracted(bool attracted) { m_CanBeAttracted = attracted; }

  // The drift velocity at `at` toward the given cars.
  Vector3 Pull(Vector3 at) const;
};

}  // namespace wv
