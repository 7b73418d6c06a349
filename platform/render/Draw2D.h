#pragma once
// Immediate 2D drawing in window pixels (origin top-left, y down), used by the
// UI and the HUD. Calls are valid inside an overlay callback (see Renderer);
// each backend turns them into batches. The null backend records them so
// tests can read what was drawn.
#include <cstdint>
#include <functional>
#include <vector>

#include "math/Color.h"
#include "math/Vector2.h"
#include "render/Sprite.h"
#include "render/Texture.h"

namespace wv {

struct Vertex2D {
  Vector2 position;  // window pixels
  Vector2 uv;        // 0..1 in the texture, v down
  Color32 color;
};

struct Draw2DCommand {
  const Texture* texture;  // never null (white when untextured)
  std::vector<Vertex2D> vertices;
  std::vector<uint32_t> indices;  // triangles
  Rect clip;                      // scissor in window pixels; width 0 = none
};

class Draw2D {
 public:
  // Textured (or plain, when texture is null) triangles.
  static void Triangles(const Texture* texture, const Vertex2D* vertices, size_t vertexCount,
                        const uint32_t* indices, size_t indexCount);
  // An axis-aligned quad with the given uv rectangle (0..1).
  static void Quad(const Rect& screen, const Texture* texture, const Rect& uv, Color color);
  static void SetClip(const Rect& clip);  // width 0 clears
  static Vector2 screenSize();            // the window (or the headless frame) in pixels

  // Backend plumbing.
  static void BeginFrame(Vector2 screenSize);
  static std::vector<Draw2DCommand>& commands();  // this frame's, in draw order
};

}  // namespace wv
