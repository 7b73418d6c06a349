/*
 * Builds WAV files byte by byte in memory and checks what the decoder makes of them: the samples
 * it returns, or the reason it gives for a refusal. The builders nest, with format and data chunks
 * going into a RIFF body, and one shortcut joins them for the usual case. Header fields may
 * contradict each other or be patched afterwards, which is how the broken files are made. Only the
 * last test goes through the file system.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/WavFile.h"

namespace wv::test {
namespace {

// The cases fill this by position, as in {3, 2, 44100, 32, -1, true} for extensible stereo float,
// so the order of the fields must stay and new ones belong at the end. The defaults describe
// 16-bit mono PCM.
struct Fmt {
  // 1 is integer PCM, 2 is ADPCM and 3 is floating point.
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 16;
  int blockAlign = -1;  // -1: the right one
  bool extensible = false;
};

// RIFF numbers are little-endian: 0xFFFE is stored as FE FF, whatever the host's byte order.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(v & 0xFF);
  b.push_back(v >> 8);
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}
// Copies four characters and no terminator, so a shorter name needs padding, like the space in
// "fmt ".
void PutId(std::vector<uint8_t>& b, const char* id) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(id[i]));
}

std::vector<uint8_t> FmtChunk(const Fmt& f) {
  std::vector<uint8_t> b;
  PutId(b, "fmt ");
  // Counts the bytes after this field: 16 for the plain form, and 24 more for the extensible one.
  Put32(b, f.extensible ? 40 : 16);
  // 0xFFFE marks the extensible form, whose real format tag follows in the sub-format GUID.
  Put16(b, f.extensible ? 0xFFFE : f.tag);
  Put16(b, f.channels);
  Put32(b, f.rate);
  // Bytes per frame, such as 2 * 16 / 8 = 4 for 16-bit stereo. The division rounds down, so 12-bit
  // mono would give 1, and that case passes its own 2.
  uint16_t align = f.blockAlign >= 0 ? static_cast<uint16_t>(f.blockAlign) : f.channels * f.bits / 8;
  Put32(b, f.rate * align);
  Put16(b, align);
  Put16(b, f.bits);
  if (f.extensible) {
    // The size of the extension after this field: 2 bytes of valid bits, 4 of speaker mask and 16
    // of GUID.
    Put16(b, 22);
    Put16(b, f.bits);
    // The speaker mask: 3 is front left plus front right, 4 is front centre.
    Put32(b, f.channels == 2 ? 3 : 4);
    Put16(b, f.tag);  // sub-format GUID: tag, then the fixed tail
    const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    b.insert(b.end(), tail, tail + 14);
  }
  return b;
}

// `claimedSize` goes into the header unchecked, so it can differ from what follows. No pad byte is
// added, so data of odd length has to be the last chunk.
std::vector<uint8_t> DataChunk(const std::vector<uint8_t>& data, uint32_t claimedSize) {
  std::vector<uint8_t> b;
  PutId(b, "data");
  Put32(b, claimedSize);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

std::vector<uint8_t> Riff(const std::vector<std::vector<uint8_t>>& chunks) {
  std::vector<uint8_t> body;
  PutId(body, "WAVE");
  for (auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
  std::vector<uint8_t> b;
  PutId(b, "RIFF");
  // The size leaves out the 8 bytes of "RIFF" and itself; a file without chunks says 4.
  Put32(b, static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

std::vector<uint8_t> Wav(const Fmt& f, const std::vector<uint8_t>& data) {
  return Riff({FmtChunk(f), DataChunk(data, static_cast<uint32_t>(data.size()))});
}

// Takes the values as they lie in memory, which is the file's byte order on little-endian
// machines.
template <class T>
std::vector<uint8_t> Bytes(std::initializer_list<T> values) {
  std::vector<uint8_t> b(values.size() * sizeof(T));
  std::memcpy(b.data(), values.begin(), b.size());
  return b;
}

TEST(WavFile, DecodesEverySampleFormatTo16Bit) {
  struct Case {
    const char* what;
    Fmt fmt;
    std::vector<uint8_t> data;
    std::vector<int16_t> expected;
  };
  // Integer formats keep their top 16 bits: the 8-bit 0xFF becomes (255 - 128) * 256 = 32512, and
  // the 24-bit bytes FF 34 12 are 0x1234FF, which gives 0x1234. Floats are clamped to -1..1,
  // scaled by 32767 and rounded, so 0.5 gives 16383.5 and then 16384, while -1 gives -32767 and
  // not -32768.
  const std::vector<Case> cases = {
      {"8-bit unsigned", {1, 1, 22050, 8}, {0x00, 0x80, 0xFF}, {-32768, 0, 32512}},
      {"16-bit", {1, 1, 22050, 16}, Bytes<int16_t>({-32768, 0, 1234, 32767}), {-32768, 0, 1234, 32767}},
      {"24-bit keeps the high bytes", {1, 1, 44100, 24}, {0xFF, 0x34, 0x12, 0x00, 0x00, 0x80}, {0x1234, -32768}},
      {"32-bit int keeps the high half", {1, 1, 44100, 32}, Bytes<int32_t>({0x12345678, -65536}), {0x1234, -1}},
      {"32-bit float, clamped", {3, 1, 48000, 32}, Bytes<float>({0.5f, -1.0f, 2.0f}), {16384, -32767, 32767}},
      {"64-bit float", {3, 1, 48000, 64}, Bytes<double>({0.25, -0.5}), {8192, -16384}},
      {"stereo, interleaved", {1, 2, 22050, 16}, Bytes<int16_t>({1, -1, 2, -2}), {1, -1, 2, -2}},
      {"extensible float", {3, 2, 44100, 32, -1, true}, Bytes<float>({0.5f, -0.5f}), {16384, -16384}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto bytes = Wav(c.fmt, c.data);
    WavData out;
    std::string error;
    ASSERT_TRUE(DecodeWav(bytes.data(), bytes.size(), out, error)) << error;
    EXPECT_EQ(out.channels, c.fmt.channels);
    EXPECT_EQ(out.frequency, static_cast<int>(c.fmt.rate));
    EXPECT_EQ(out.samples, c.expected);
  }
}

TEST(WavFile, SkipsOtherChunksAndReadsATruncatedDataChunkToItsLastWholeFrame) {
  std::vector<uint8_t> list;
  PutId(list, "LIST");
  Put32(list, 3);  // odd size: one pad byte follows
  // The pad byte is not part of the size: a reader that skipped only 3 bytes would look for the
  // next chunk one byte early.
  list.insert(list.end(), {'a', 'b', 'c', 0});
  // A writer that never patched its header: the data chunk claims far more
  // than is there, and the last frame is cut in half.
  auto bytes = Riff({list, FmtChunk({1, 2, 22050, 16}), DataChunk(Bytes<int16_t>({5, 6, 7}), 0xFFFFFFF0u)});
  WavData out;
  std::string error;
  ASSERT_TRUE(DecodeWav(bytes.data(), bytes.size(), out, error)) << error;
  // Three samples make one and a half stereo frames, so the lone 7 is dropped.
  EXPECT_EQ(out.samples, (std::vector<int16_t>{5, 6}));
}

TEST(WavFile, RejectsWhatItCannotPlayWithAReason) {
  auto pcm16 = Bytes<int16_t>({1, 2});
  std::vector<uint8_t> shortFmt = FmtChunk({});
  // Bytes 4 to 7 hold the chunk size, lowest byte first, so this turns 16 into 12.
  shortFmt[4] = 12;  // fmt chunk claims 12 bytes
  std::vector<uint8_t> hugeFmt = FmtChunk({});
  // The highest byte of the size, which makes it 0x7F000010.
  hugeFmt[7] = 0x7F;  // fmt chunk claims more than the file holds
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* error;
  };
  // Some cases pin the order of the checks. The ADPCM header works out to a block size of 0 (1 * 4
  // / 8), yet the format must be what is reported. In the last case 2 bytes are less than one
  // 4-byte frame, so a valid header still yields nothing.
  const std::vector<Case> cases = {
      {"empty", {}, "not a RIFF/WAVE file"},
      {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF/WAVE file"},
      {"no chunks", Riff({}), "no fmt chunk"},
      {"no data", Riff({FmtChunk({})}), "no data chunk"},
      {"data first", Riff({DataChunk(pcm16, 4), FmtChunk({})}), "data chunk before the fmt chunk"},
      {"short fmt", Riff({shortFmt, DataChunk(pcm16, 4)}), "broken fmt chunk"},
      {"fmt past the end", Riff({hugeFmt}), "broken fmt chunk"},
      {"ADPCM", Wav({2, 1, 22050, 4}, pcm16), "unsupported sample format 2"},
      {"12-bit", Wav({1, 1, 22050, 12, 2}, pcm16), "unsupported sample size of 12 bits"},
      {"16-bit float", Wav({3, 1, 22050, 16}, pcm16), "unsupported sample size of 16 bits"},
      {"six channels", Wav({1, 6, 22050, 16}, std::vector<uint8_t>(24)), "unsupported channel count 6"},
      {"no channels", Wav({1, 0, 22050, 16, 2}, pcm16), "unsupported channel count 0"},
      {"rate 0", Wav({1, 1, 0, 16}, pcm16), "unsupported sample rate 0"},
      {"wrong block size", Wav({1, 2, 22050, 16, 3}, pcm16), "block size 3 does not match"},
      {"no samples", Wav({1, 2, 22050, 16}, {1, 2}), "no samples"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WavData out;
    std::string error;
    EXPECT_FALSE(DecodeWav(c.bytes.data(), c.bytes.size(), out, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_TRUE(out.samples.empty());
  }
}

// The decoder sees only bytes, so the path can get into the message only where the file is read.
TEST(WavFile, ReadWavFileNamesTheFileInItsErrors) {
  WavData out;
  std::string error;
  EXPECT_FALSE(ReadWavFile("/nonexistent/boom.wav", out, error));
  EXPECT_NE(error.find("/nonexistent/boom.wav"), std::string::npos) << error;
}

}  // namespace
}  // namespace wv::test
