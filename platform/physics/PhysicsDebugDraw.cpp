// Debug lines: Bullet draws the colliders and contact points through an
// adapter onto our sink; the wheel probes are drawn here.
#include "physics/DebugLineSink.h"
#include "physics/PhysicsWorld.h"
#include "physics/WheelCollider.h"

namespace wv::detail {

namespace {

// Lives only for the length of one DrawDebug call and borrows the sink. Bullet asks getDebugMode()
// what to draw, so the initial mode_ selects wireframes and contact points.
class SinkDrawer : public btIDebugDraw {
 public:
  explicit SinkDrawer(DebugLineSink& sink) : sink_(sink) {}
  void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override {
    sink_.Line(FromBt(from), FromBt(to), Color{color.x(), color.y(), color.z(), 1});
  }
  void drawContactPoint(const btVector3& point, const btVector3& normal, btScalar, int, const btVector3&) override {
    sink_.Line(FromBt(point), FromBt(point + normal * 0.3f), Color::red());
  }
  void reportErrorWarning(const char*) override {}
  void draw3dText(const btVector3&, const char*) override {}
  void setDebugMode(int mode) override { mode_ = mode; }
  int getDebugMode() const override { return mode_; }

 private:
  DebugLineSink& sink_;
  int mode_ = DBG_DrawWireframe | DBG_DrawContactPoints;
};

}  // namespace

// The drawer is on the stack, so the world's pointer to it must be reset before returning, or
// Bullet would keep a dangling one.
void PhysicsWorld::DrawDebug(DebugLineSink& sink) {
  Flush();
  SinkDrawer drawer(sink);
  world_->setDebugDrawer(&drawer);
  world_->debugDrawWorld();
  world_->setDebugDrawer(nullptr);
  for (WheelCollider* w : wheels_) {
    sink.Line(w->rayFrom_, w->rayTo_, Color::cyan());
    // An airborne wheel has no current hit, so only its probe line is drawn.
    if (w->grounded_) sink.Line(w->hit_.point, w->hit_.point + w->hit_.normal * 0.3f, Color::blue());
  }
}

}  // namespace wv::detail
