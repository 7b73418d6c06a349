#pragma once
// The scene's skid marks: a fixed ring of mark sections that the wheel
// reporters fill while their wheels slip, drawn as one strip mesh in world
// coordinates (the MeshHolder beside it, with a "builtin/skidmark"
// renderer). Section n lives in slot n % maxMarks, so the oldest sections
// are overwritten; a section is drawn as the quad from its wheel's previous
// section to it while that predecessor is still in the ring. The mesh is
// rebuilt at most once per frame, at the end of a frame in which sections
// arrived; it holds four vertices per ring slot and only the slots that
// changed are written again, while its triangles list the drawn quads. The oldest `fadeMarks` sections fade out before they are
// overwritten, so old marks disappear smoothly instead of all at once.
#include <cstdint>
#include <vector>

#include "core/Component.h"
#include "math/Vector3.h"
#include "math/Vector4.h"

namespace wv {

class Mesh;
class Rigidbody;
class WheelCollider;

struct markSection {
  Vector3 pos;
  Vector3 normal;
  Vector4 tangent;
  Vector3 posl, posr;
  float intensity = 0;
  int lastIndex = -1;
};

class SAICSkidmarks : public Component {
 public:
  static constexpr int kMaxRing = 1 << 16;  // the most sections a scene may ask for

  int maxMarks = 1024;
  float markWidth = 0.275f;
  float groundOffset = 0.02f;
  float minDistance = 0.1f;  // not read
  int indexShift = 0;        // not read
  int fadeMarks = 0;         // the oldest sections that fade out (0: none)
  int numMarks = 0;
  std::vector<markSection> skidmarks;
  bool updated = false;

  // Adds a section and returns its number, or -1 when nothing was added.
  int AddSkidMark(Vector3 pos, Vector3 normal, float intensity, int lastIndex);
  // Rebuilds the strip mesh now (the end of the frame does it when needed).
  void RebuildMesh();
  Mesh* mesh() const;
  int rebuildCount() const { return rebuilds_; }

  // One wheel's work in a physics step, shared by the wheel reporters: while
  // the wheel slips on the ground and its car moves, it adds a section linked
  // to the wheel's previous one; otherwise the wheel's strip ends.
  static void ReportWheel(SAICSkidmarks* marks, WheelCollider* wheel, Rigidbody* body, float startSlipValue,
                          int& lastSkidmark, float& slipSideways, float& slipForward);

  // The scene's manager (the last one created that still exists), or null.
  static SAICSkidmarks* current();

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void requestRebuild();
  int numberInSlot(int slot) const;
  bool drawn(int slot) const;
  uint8_t alphaOf(int number, float intensity) const;
  void writeQuad(Mesh& m, int slot, bool colorsOnly) const;

  int rebuilds_ = 0;
  std::vector<int> dirty_;           // slots written since the last rebuild
  std::vector<bool> startLinked_;    // per slot: a strip start that already has a successor
  bool rewriteAll_ = true;
  const Mesh* builtInto_ = nullptr;  // the mesh the slots were last written into
};

}  // namespace wv
