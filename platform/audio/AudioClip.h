#pragma once
// A decoded sound: interleaved signed 16-bit samples, mono or stereo. Loaded by
// name through Assets from content/audio/NAME.wav ("engine", "ui/click"), or
// made in code. The backends upload it to the mixer on first play.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wv {

class AudioClip {
 public:
  // Null with `error` set when the data does not make a clip.
  static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                           std::vector<int16_t> samples, std::string* error = nullptr);
  static std::shared_ptr<AudioClip> FromFile(std::string name, const std::string& path, std::string& error);

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  size_t frames() const { return samples_.size() / static_cast<size_t>(channels_); }
  // Seconds at pitch 1.
  float length() const { return static_cast<float>(static_cast<double>(frames()) / frequency_); }
  const std::vector<int16_t>& samples() const { return samples_; }
  // Unique per clip for the whole process (backends key their uploads on it).
  uint64_t serial() const { return serial_; }

 private:
  AudioClip() = default;
  std::string name_;
  int channels_ = 1;
  int frequency_ = 44100;
  std::vector<int16_t> samples_;
  uint64_t serial_ = 0;
};

// True when `name` is a safe asset name: letters, digits, '_', '-', '.', and '/'
// between parts, no empty, "." or ".." part (it cannot leave the content folder).
bool IsSafeAssetName(const std::string& name);

// Registers the AudioClip asset loader (content/audio/NAME.wav of the running engine).
void RegisterAudioClipLoader();

}  // namespace wv
