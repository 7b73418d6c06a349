#pragma once
// Base of the components a camera can see (mesh renderers, particle systems).
// Enabled drawables are listed for the renderer; each knows whether any
// camera saw it in the last drawn frame, and the renderer tells its object's
// components when that changes (OnBecameVisible / OnBecameInvisible).
#include <vector>

#include "core/Component.h"
#include "math/Matrix4x4.h"
#include "render/Mesh.h"

namespace wv {

class Drawable : public Component {
 public:
  ~Drawable() override;

  bool castShadows = true;

  // Seen by at least one camera in the last drawn frame.
  bool isVisible() const { return visible_; }
  // World-space box around what this draws; false when there is nothing to draw.
  virtual bool worldBounds(Bounds& out) const = 0;

  // The enabled, active drawables, in the order they were enabled.
  static const std::vector<Drawable*>& all();

  void OnEnable() override;
  void OnDisable() override;

 protected:
  Drawable() = default;

 private:
  friend class Renderer;
  void unlist();
  void setVisible(bool v);
  int listIndex_ = -1;
  bool visible_ = false;
  bool seenThisFrame_ = false;
};

// The world box of `local` under `localToWorld`.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& localToWorld);

}  // namespace wv
