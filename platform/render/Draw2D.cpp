/*
 * Collects the frame's 2D geometry into batches that share a texture and a clip rectangle.
 * BeginFrame recycles the previous batches and resets the clip and size; Quad builds two triangles
 * and hands them to Triangles, which appends to the batch that batchFor picks. commands() exposes
 * the result in call order. The state is one function-local static, used without locking.
 */
#include "render/Draw2D.h"

namespace wv {
namespace {

struct Draw2DState {
  std::vector<Draw2DCommand> commands;
  // Last frame's batches, emptied but keeping their storage, so a steady frame
  // draws without allocating.
  std::vector<Draw2DCommand> spare;
  Rect clip;
  Vector2 screen{1280, 720};
};

Draw2DState& state() {
  static Draw2DState s;
  return s;
}

// The batch to append to: the last one when texture and clip match.
Draw2DCommand& batchFor(const Texture* texture) {
  auto& s = state();
  if (!texture) texture = Texture::White().get();
  // Only the last batch is a candidate: joining an earlier one would draw these triangles under
  // what came after it.
  if (s.commands.empty() || s.commands.back().texture != texture || !(s.commands.back().clip == s.clip)) {
    if (s.spare.empty()) {
      s.commands.push_back(Draw2DCommand{texture, {}, {}, s.clip});
    } else {
      // BeginFrame emptied the spare batches, so only the texture and clip need setting.
      s.commands.push_back(std::move(s.spare.back()));
      s.spare.pop_back();
      s.commands.back().texture = texture;
      s.commands.back().clip = s.clip;
    }
  }
  // The reference holds until the next batch is added, which may move the vector's storage.
  return s.commands.back();
}

}  // namespace

void Draw2D::Triangles(const Texture* texture, const Vertex2D* vertices, size_t vertexCount, const uint32_t* indices,
                       size_t indexCount) {
  if (!vertices || !indices || vertexCount == 0 || indexCount < 3) return;
  auto& cmd = batchFor(texture);
  // Indices arrive relative to the caller's vertices. With 4 vertices already in the batch, index
  // 2 becomes 6.
  uint32_t base = static_cast<uint32_t>(cmd.vertices.size());
  cmd.vertices.insert(cmd.vertices.end(), vertices, vertices + vertexCount);
  cmd.indices.reserve(cmd.indices.size() + indexCount);
  // Indices outside the given vertices would read another batch's data: drop
  // the whole triangle instead.
  for (size_t i = 0; i + 2 < indexCount; i += 3) {
    if (indices[i] >= vertexCount || indices[i + 1] >= vertexCount || indices[i + 2] >= vertexCount) continue;
    cmd.indices.push_back(base + indices[i]);
    cmd.indices.push_back(base + indices[i + 1]);
    cmd.indices.push_back(base + indices[i + 2]);
  }
}

void Draw2D::Quad(const Rect& r, const Texture* texture, const Rect& uv, Color color) {
  if (r.width == 0 || r.height == 0) return;
  Color32 c(color);
  Vertex2D v[4] = {
      {{r.x, r.y}, {uv.x, uv.y}, c},
      {{r.xMax(), r.y}, {uv.xMax(), uv.y}, c},
      {{r.xMax(), r.yMax()}, {uv.xMax(), uv.yMax()}, c},
      {{r.x, r.yMax()}, {uv.x, uv.yMax()}, c},
  };
  static const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  Triangles(texture, v, 4, idx, 6);
}

void Draw2D::SetClip(const Rect& clip) { state().clip = clip.width > 0 && clip.height > 0 ? clip : Rect{}; }

Vector2 Draw2D::screenSize() { return state().screen; }

void Draw2D::BeginFrame(Vector2 screenSize) {
  auto& s = state();
  for (auto& c : s.commands) {
    c.vertices.clear();
    c.indices.clear();
    s.spare.push_back(std::move(c));
  }
  s.commands.clear();
  s.clip = {};
  s.screen = screenSize;
}

std::vector<Draw2DCommand>& Draw2D::commands() { return state().commands; }

}  // namespace wv
