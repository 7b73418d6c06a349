/*
 * Holds CPU-side RGBA8 pictures and moves them in and out of encoded form. File loading reads
 * capped bytes and hands them to the memory decoder, which checks the header, decodes to four
 * channels and ends in Create, so decoded and raw pixels pass the same size checks. Update swaps
 * the pixels of a live texture and raises its version. The PNG writers work on plain pixel arrays
 * and need no texture.
 */
#include "render/Texture.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "core/Files.h"
#include "core/Value.h"

namespace wv {
namespace {

// Pictures larger than this are refused: a hostile or broken file must not
// make us allocate gigabytes.
constexpr int kMaxSide = 8192;

}  // namespace

std::shared_ptr<Texture> Texture::Create(int width, int height, std::vector<uint8_t> rgba, bool smooth) {
  // The byte count must match exactly: a 2x3 picture needs 24 bytes, and anything else gives null.
  // A zero side is refused too, so a texture from here always has pixels.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      rgba.size() != static_cast<size_t>(width) * height * 4)
    return nullptr;
  std::shared_ptr<Texture> t(new Texture());
  t->width_ = width;
  t->height_ = height;
  t->smooth_ = smooth;
  t->pixels_ = std::move(rgba);
  return t;
}

std::shared_ptr<Texture> Texture::FromMemory(const uint8_t* data, size_t size, std::string* error) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<Texture> {
    if (error) *error = why;
    return nullptr;
  };
  if (!data || size == 0) return fail("empty picture data");
  if (size > static_cast<size_t>(INT32_MAX)) return fail("picture data too large");
  int w = 0, h = 0, n = 0;
  // Reads only the header, so the side limits are checked before the decoder allocates memory for
  // the pixels.
  if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &n))
    return fail(std::string("not a picture: ") + (stbi_failure_reason() ? stbi_failure_reason() : "unknown format"));
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
    return fail("picture too large: " + std::to_string(w) + "x" + std::to_string(h));
  // The final 4 makes stb_image expand grey or RGB input to RGBA. n still receives the file's own
  // channel count, so the copy below must multiply by 4, not n.
  uint8_t* px = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &n, 4);
  if (!px) return fail(std::string("cannot decode picture: ") + (stbi_failure_reason() ? stbi_failure_reason() : "?"));
  std::vector<uint8_t> rgba(px, px + static_cast<size_t>(w) * h * 4);
  stbi_image_free(px);
  return Create(w, h, std::move(rgba));
}

// Applies no kMaxSide limit, so it can report a size that FromMemory would refuse.
bool Texture::Probe(const uint8_t* data, size_t size, int& width, int& height, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!data || size == 0) return fail("empty picture data");
  if (size > static_cast<size_t>(INT32_MAX)) return fail("picture data too large");
  int n = 0;
  if (!stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &n))
    return fail(std::string("not a picture: ") + (stbi_failure_reason() ? stbi_failure_reason() : "unknown format"));
  return true;
}

std::shared_ptr<Texture> Texture::FromFile(const std::string& path, std::string* error) {
  std::string bytes, err;
  if (ReadFileCapped(path, FileCaps::kPicture, bytes, &err) != ReadResult::Ok) {
    if (error) *error = err;
    return nullptr;
  }
  auto t = FromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &err);
  if (!t && error) *error = path + ": " + err;
  return t;
}

const std::shared_ptr<Texture>& Texture::White() {
  static const std::shared_ptr<Texture> white = Create(1, 1, {255, 255, 255, 255}, false);
  return white;
}

// Bad input leaves the old pixels, size and version in place. On success the higher version no
// longer matches an earlier uploadedVersion.
void Texture::Update(int width, int height, std::vector<uint8_t> rgba) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      rgba.size() != static_cast<size_t>(width) * height * 4)
    return;
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  ++version_;
}

std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out;
  // There is no side limit here; widening to size_t before multiplying keeps the product from
  // overflowing int.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) return out;
  // The encoder may deliver its output in several pieces, so each call appends.
  auto sink = [](void* ctx, void* data, int size) {
    auto* o = static_cast<std::vector<uint8_t>*>(ctx);
    o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  if (!stbi_write_png_to_func(sink, &out, width, height, 4, rgba.data(), width * 4)) out.clear();
  return out;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  auto png = EncodePng(width, height, rgba);
  if (png.empty()) return false;
  // Atomic: a reader never sees half a picture.
  return WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

}  // namespace wv
