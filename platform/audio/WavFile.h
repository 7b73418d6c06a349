#pragma once
// Decoding of RIFF/WAVE files: PCM 8/16/24/32-bit and IEEE float 32/64-bit,
// plain or WAVE_FORMAT_EXTENSIBLE, mono or stereo. Samples come out as
// interleaved signed 16-bit, which is what the clips keep and the mixer plays.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Files.h"

namespace wv {

struct WavData {
  int channels = 0;
  int frequency = 0;              // frames per second
  std::vector<int16_t> samples;   // interleaved, channels * frames
};

// Largest file accepted; a game sound is far smaller.
constexpr size_t kMaxWavFileBytes = FileCaps::kSound;

// False with `error` set when the bytes are not a WAVE file this decoder reads.
// A data chunk that claims more bytes than the file holds (a writer that never
// patched its header) is read up to the last whole frame present.
bool DecodeWav(const uint8_t* bytes, size_t size, WavData& out, std::string& error);
bool ReadWavFile(const std::string& path, WavData& out, std::string& error);

}  // namespace wv
