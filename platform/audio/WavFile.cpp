/*
 * Walks the chunks of a RIFF buffer, keeps the fields of the fmt chunk, and converts the first
 * data chunk after it to 16-bit samples. The format fields are all checked before the sample loop,
 * which relies on those checks to keep its reads inside the buffer. ReadWavFile applies the same
 * size cap while loading and puts the path in front of decoding errors.
 */
#include "audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace wv {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Built byte by byte in little-endian order, so the host's byte order and the pointer's alignment
// do not matter.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

int16_t FromFloat(double v) {
  if (!(v == v)) return 0;  // NaN
  // Out-of-range input saturates instead of overflowing the cast: 1.0 gives 32767, -1.0 gives
  // -32767, and 0.5 rounds to 16384.
  v = std::clamp(v, -1.0, 1.0);
  return static_cast<int16_t>(std::lround(v * 32767.0));
}

// One sample of `bits` width and `format` at p, as 16-bit.
int16_t Sample(const uint8_t* p, int bits, uint16_t format) {
  if (format == kFormatFloat) {
    if (bits == 32) {
      float f;
      // Copied because p may not be aligned for a float.
      std::memcpy(&f, p, 4);
      return FromFloat(f);
    }
    double d;
    std::memcpy(&d, p, 8);
    return FromFloat(d);
  }
  switch (bits) {
    // 8-bit samples are unsigned with silence at 128, so 0 becomes -32768, 128 becomes 0 and 255
    // becomes 32512.
    case 8: return static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);
    case 16: return static_cast<int16_t>(U16(p));
    // Skips the lowest byte and keeps the upper 16 bits, dropping the remainder without rounding.
    case 24: return static_cast<int16_t>(U16(p + 1));
    default: return static_cast<int16_t>(U16(p + 2));  // 32-bit: the high half
  }
}

}  // namespace

bool DecodeWav(const uint8_t* bytes, size_t size, WavData& out, std::string& error) {
  // Cleared first, so every failure leaves `out` empty.
  out = WavData{};
  if (size > kMaxWavFileBytes) {
    error = "file is larger than " + std::to_string(kMaxWavFileBytes >> 20) + " MiB";
    return false;
  }
  if (size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  bool haveFormat = false;
  uint16_t format = 0;
  int channels = 0, bits = 0, blockAlign = 0;
  uint32_t frequency = 0;
  size_t pos = 12;
  // A chunk header takes 8 bytes; this test also keeps `available` from wrapping below zero.
  while (pos + 8 <= size) {
    const uint8_t* chunk = bytes + pos;
    size_t chunkSize = U32(chunk + 4);
    size_t body = pos + 8;
    size_t available = size - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (chunkSize < 16 || chunkSize > available) {
        error = "broken fmt chunk";
        return false;
      }
      const uint8_t* f = bytes + body;
      format = U16(f);
      channels = U16(f + 2);
      frequency = U32(f + 4);
      blockAlign = U16(f + 12);
      bits = U16(f + 14);
      if (format == kFormatExtensible) {
        if (chunkSize < 40) {
          error = "broken extensible fmt chunk";
          return false;
        }
        format = U16(f + 24);  // the sub-format GUID starts with the plain format tag
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) {
        error = "data chunk before the fmt chunk";
        return false;
      }
      if (format != kFormatPcm && format != kFormatFloat) {
        error = "unsupported sample format " + std::to_string(format) + " (PCM or float only)";
        return false;
      }
      bool bitsOk = format == kFormatPcm ? (bits == 8 || bits == 16 || bits == 24 || bits == 32)
                                         : (bits == 32 || bits == 64);
      if (!bitsOk) {
        error = "unsupported sample size of " + std::to_string(bits) + " bits";
        return false;
      }
      if (channels != 1 && channels != 2) {
        error = "unsupported channel count " + std::to_string(channels) + " (mono or stereo only)";
        return false;
      }
      if (frequency < 1000 || frequency > 384000) {
        error = "unsupported sample rate " + std::to_string(frequency);
        return false;
      }
      // 16-bit stereo must give 2 * 16 / 8 = 4. A match also rules out a zero divisor below and
      // makes each frame exactly as long as the loop's steps through it.
      if (blockAlign != channels * bits / 8) {
        error = "block size " + std::to_string(blockAlign) + " does not match the format";
        return false;
      }
      // If 403 bytes are present and a block is 4, this gives 100 frames and ignores the last 3
      // bytes, whatever larger size the header claims.
      size_t frames = std::min(chunkSize, available) / static_cast<size_t>(blockAlign);
      if (frames == 0) {
        error = "no samples";
        return false;
      }
      int width = bits / 8;
      out.channels = channels;
      out.frequency = static_cast<int>(frequency);
      out.samples.resize(frames * static_cast<size_t>(channels));
      const uint8_t* p = bytes + body;
      for (int16_t& s : out.samples) {
        s = Sample(p, bits, format);
        p += width;
      }
      return true;
    }
    // Chunks are padded to an even size.
    size_t next = body + chunkSize + (chunkSize & 1);
    // The first test catches a sum that wrapped around where size_t is 32 bits, which could
    // otherwise loop forever.
    if (next <= pos || next > size) break;
    pos = next;
  }
  error = haveFormat ? "no data chunk" : "no fmt chunk";
  return false;
}

bool ReadWavFile(const std::string& path, WavData& out, std::string& error) {
  std::string bytes;
  if (ReadFileCapped(path, kMaxWavFileBytes, bytes, &error) != ReadResult::Ok) return false;
  if (!DecodeWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace wv
