#pragma once
// A ribbon left behind a moving object (a missile's smoke, a spark's streak):
// the object's position is sampled each frame into a line of points that live
// `time` seconds; the line is drawn as a strip that always faces the camera,
// `startWidth` wide at the object and narrowing to `endWidth` at the tail,
// coloured by age through `colorOverLife`. It needs a MeshHolder and a
// MeshRenderer on the same object (the strip is their mesh) and rebuilds the
// strip once per frame through the renderer. Switching the object off or on
// clears the ribbon, so a pooled object starts without a tail.
#include <deque>
#include <memory>
#include <vector>

#include "core/Component.h"
#include "math/Color.h"
#include "math/Vector3.h"

namespace wv {

class Mesh;

class TrailRenderer : public Component {
 public:
  float time = 0.5f;               // seconds a point lasts
  float startWidth = 0.5f;         // at the object
  float endWidth = 0.05f;          // at the tail
  float minVertexDistance = 0.25f; // a new point once the head is this far from the last one
  int maxPoints = 64;              // the oldest go first beyond this
  bool emitting = true;            // while false, no new points (the tail still fades)
  std::vector<Color> colorOverLife;  // keys spread evenly from head (0) to tail (1); empty: white

  struct Point {
    Vector3 position;
    float born = 0;  // game time the point was laid
  };
  const std::deque<Point>& points() const { return points_; }
  // Removes every point.
  void Clear();
  // The colour at an age fraction (0 at the head, 1 at the tail).
  Color ColorAt(float fraction) const;
  float WidthAt(float fraction) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void rebuild();
  std::deque<Point> points_;
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace wv
