#pragma once
// A 2D RGBA8 picture usable by meshes, sprites and UI drawing. The pixels stay
// on the CPU side too (the null backend and tests read them); the GL backend
// uploads on first use and again after Update.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wv {

class Texture {
 public:
  // rgba holds width*height*4 bytes, rows top to bottom.
  static std::shared_ptr<Texture> Create(int width, int height, std::vector<uint8_t> rgba, bool smooth = true);
  // Decodes a PNG (or any format stb_image reads); null with `error` set on failure.
  static std::shared_ptr<Texture> FromFile(const std::string& path, std::string* error = nullptr);
  static std::shared_ptr<Texture> FromMemory(const uint8_t* data, size_t size, std::string* error = nullptr);
  // Reads only a picture's header: its size, or false with `error` set when the
  // data is not a picture this loader decodes.
  static bool Probe(const uint8_t* data, size_t size, int& width, int& height, std::string* error = nullptr);
  ~Texture();  // queues the GPU copy for deletion
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  // A 1x1 white texture (untextured drawing multiplies by it).
  static const std::shared_ptr<Texture>& White();

  int width() const { return width_; }
  int height() const { return height_; }
  bool smooth() const { return smooth_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  // Replaces the pixels (same size or a new one); the GPU copy follows.
  void Update(int width, int height, std::vector<uint8_t> rgba);
  uint64_t version() const { return version_; }

  // Backend-owned handle (a GL texture name in the GL backend).
  uint32_t backendHandle = 0;
  uint64_t uploadedVersion = 0;
  uint32_t backendContext = 0;  // which GL context the handle belongs to

 private:
  Texture() = default;
  int width_ = 0, height_ = 0;
  bool smooth_ = true;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
};

// Encodes RGBA8 pixels (rows top to bottom) as PNG bytes; empty on failure.
std::vector<uint8_t> EncodePng(int width, int height, const std::vector<uint8_t>& rgba);
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace wv
