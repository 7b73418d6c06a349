// The wire encodings byte for byte: the packed integer forms at every
// boundary, what the reader refuses, strings, arrays and the typed codecs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "netlayer/NetCodec.h"
#include "netlayer/NetReader.h"
#include "netlayer/NetWriter.h"

namespace wv {
namespace {

using Bytes = std::vector<uint8_t>;

// Starts from an empty writer each time, so the result is the encoding of this one value and
// nothing else.
Bytes Packed(uint32_t v) {
  NetWriter w;
  w.WritePackedUInt32(v);
  return w.bytes();
}

TEST(PackedInteger, EachFormAtItsBoundaries) {
  struct Case {
    int64_t value;
    Bytes bytes;
  };
  // The rows pin both ends of each form. From 241 to 2287 the value is 240 + 256 * (lead - 241) +
  // second byte, so 495 is {241, 255} and 496 moves on to {242, 0}. Lead 249 adds two bytes to
  // 2288, ending at 2288 + 65535 = 67823. Leads 250 and 251 carry the plain value low byte first:
  // 67824 is 0x0108f0, sent as f0 08 01.
  const Case cases[] = {
      {0, {0}},
      {240, {240}},
      {241, {241, 1}},
      {495, {241, 255}},
      {496, {242, 0}},
      {2287, {248, 255}},
      {2288, {249, 0, 0}},
      {67823, {249, 255, 255}},
      {67824, {250, 0xf0, 0x08, 0x01}},
      {16777215, {250, 0xff, 0xff, 0xff}},
      {16777216, {251, 0x00, 0x00, 0x00, 0x01}},
      {0xffffffffLL, {251, 0xff, 0xff, 0xff, 0xff}},
  };
  for (const Case& c : cases) {
    uint32_t v = static_cast<uint32_t>(c.value);
    EXPECT_EQ(Packed(v), c.bytes) << c.value;
    // The size function has to agree with the writer, since it gives the length without encoding
    // anything.
    EXPECT_EQ(PackedUInt32Size(v), static_cast<int>(c.bytes.size())) << c.value;
    NetReader r(c.bytes);
    EXPECT_EQ(r.ReadPackedUInt32(), v) << c.value;
    // Finish fails on leftover bytes, so this shows that the reader took exactly as many as the
    // writer made.
    EXPECT_TRUE(r.Finish()) << c.value;
  }
}

TEST(PackedInteger, NegativeValuesTravelAsTheirBitPatternInFiveBytes) {
  NetWriter w;
  // As unsigned, -1 is 0xffffffff, far above 16777215, so even small negative numbers need lead
  // 251 and four more bytes.
  w.WritePackedInt32(-1);
  EXPECT_EQ(w.bytes(), (Bytes{251, 0xff, 0xff, 0xff, 0xff}));
  w.Clear();
  w.WritePackedInt32(-2);
  EXPECT_EQ(w.bytes(), (Bytes{251, 0xfe, 0xff, 0xff, 0xff}));
  NetReader r(w.bytes());
  EXPECT_EQ(r.ReadPackedInt32(), -2);
  EXPECT_TRUE(r.Finish());
}

TEST(PackedInteger, LeadBytes252To255AndCutFormsAreRefused) {
  for (uint8_t lead : {252, 253, 254, 255}) {
    // Six bytes are more than the longest form uses, so the refusal can only come from the lead
    // byte and not from running short.
    Bytes b{lead, 0, 0, 0, 0, 0};
    NetReader r(b);
    EXPECT_EQ(r.ReadPackedUInt32(), 0u);
    EXPECT_EQ(r.error(), NetRefusal::BadPackedLead) << int(lead);
  }
  // Each form with its last byte missing.
  for (Bytes b : {Bytes{241}, Bytes{249, 1}, Bytes{250, 1, 2}, Bytes{251, 1, 2, 3}}) {
    NetReader r(b);
    // The forms led by 241, 249, 250 and 251 take two, three, four and five bytes, and each of
    // these is one short.
    r.ReadPackedUInt32();
    EXPECT_EQ(r.error(), NetRefusal::Truncated) << int(b[0]);
  }
}

TEST(WireEncoding, BasicTypesAreLittleEndian) {
  NetWriter w;
  w.WriteInt32(-2);
  w.WriteFloat(1.0f);
  w.WriteBool(true);
  w.WriteBool(false);
  w.WriteUInt16(0x1234);
  w.WriteVector3({1, 2, 3});
  EXPECT_EQ(w.size(), 4u + 4 + 1 + 1 + 2 + 12);
  // Twelve bytes cover everything written before the vector: 4 + 4 + 1 + 1 + 2. The float 1.0 is
  // 0x3f800000, so its low zero bytes come first.
  const Bytes head(w.bytes().begin(), w.bytes().begin() + 12);
  EXPECT_EQ(head, (Bytes{0xfe, 0xff, 0xff, 0xff, 0x00, 0x00, 0x80, 0x3f, 1, 0, 0x34, 0x12}));
  NetReader r(w.bytes());
  EXPECT_EQ(r.ReadInt32(), -2);
  EXPECT_EQ(r.ReadFloat(), 1.0f);
  EXPECT_TRUE(r.ReadBool());
  EXPECT_FALSE(r.ReadBool());
  EXPECT_EQ(r.ReadUInt16(), 0x1234);
  Vector3 v = r.ReadVector3();
  EXPECT_EQ(v.x, 1);
  EXPECT_EQ(v.z, 3);
  EXPECT_TRUE(r.Finish());
}

TEST(WireEncoding, StringsCarryAByteCountAndMustBeUtf8) {
  NetWriter w;
  w.WriteString("Zoë");
  // The count is in bytes, not characters: three characters give 4, because the last one takes two
  // bytes. It is a 16-bit number, low byte first.
  EXPECT_EQ(w.bytes(), (Bytes{4, 0, 'Z', 'o', 0xc3, 0xab}));
  w.Clear();
  w.WriteString("");
  EXPECT_EQ(w.bytes(), (Bytes{0, 0}));

  const Bytes bad[] = {
      {2, 0, 0xc3, 0x28},        // a lead byte without its continuation
      {2, 0, 0xc0, 0xaf},        // an overlong '/'
      {3, 0, 0xed, 0xa0, 0x80},  // a surrogate
      {1, 0, 0x80},              // a stray continuation byte
  };
  for (const Bytes& b : bad) {
    NetReader r(b);
    r.ReadString();
    EXPECT_EQ(r.error(), NetRefusal::BadUtf8);
  }
  Bytes shortString{5, 0, 'a', 'b'};
  // The count promises five bytes and two follow.
  NetReader r(shortString);
  r.ReadString();
  EXPECT_EQ(r.error(), NetRefusal::Truncated);
}

TEST(WireEncoding, AnOverlongStringIsCutAtACharacterBoundary) {
  // 0xfffe letters plus two bytes make 65536, one more than a 16-bit count can hold. A cut at
  // 65535 would leave a lone 0xc3, which the reader refuses, so the writer has to drop the whole
  // character and stop at 0xfffe.
  std::string s(0xfffe, 'a');
  s += "\xc3\xab";  // the two-byte character would end past the count's limit
  NetWriter w;
  w.WriteString(s);
  NetReader r(w.bytes());
  EXPECT_EQ(r.ReadString().size(), 0xfffeu);
  EXPECT_TRUE(r.Finish());
}

TEST(WireEncoding, NonFiniteFloatsAndOtherBooleansAreRefused) {
  for (float f : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity()}) {
    NetWriter w;
    w.WriteFloat(f);
    // The writer passes these values through unchanged; the check sits in the reader.
    NetReader r(w.bytes());
    r.ReadFloat();
    EXPECT_EQ(r.error(), NetRefusal::NonFinite);
  }
  Bytes two{2};
  NetReader r(two);
  r.ReadBool();
  EXPECT_EQ(r.error(), NetRefusal::BadBool);
}

TEST(WireEncoding, ACountBeyondTheBytesLeftIsRefusedBeforeAnythingIsMade) {
  // 1000 floats announced, one present.
  Bytes b{0xe8, 0x03, 0, 0, 0x80, 0x3f};
  // The count 0x03e8 is 1000, which needs 4000 bytes where four are left.
  NetReader r(b);
  EXPECT_TRUE(r.ReadFloatArray().empty());
  EXPECT_EQ(r.error(), NetRefusal::CountTooLarge);

  NetWriter w;
  w.WriteFloatArray({});
  EXPECT_EQ(w.bytes(), (Bytes{0, 0}));  // an absent array is count 0
  w.Clear();
  w.WriteFloatArray({0.5f, -1});
  NetReader ok(w.bytes());
  EXPECT_EQ(ok.ReadFloatArray(), (std::vector<float>{0.5f, -1}));
  EXPECT_TRUE(ok.Finish());
}

TEST(WireEncoding, TheFirstFailureSticksAndLaterReadsAreZero) {
  Bytes b{252, 7, 7, 7, 7};
  NetReader r(b);
  r.ReadPackedUInt32();
  // Four bytes still follow the refused lead, enough for a real read of 0x07070707, so the zero
  // comes from the stored failure and not from a lack of data.
  EXPECT_EQ(r.ReadInt32(), 0);
  EXPECT_EQ(r.ReadByte(), 0);
  EXPECT_EQ(r.error(), NetRefusal::BadPackedLead);
  // Unread bytes remain here too, yet Finish must keep the first reason and not replace it with
  // TrailingBytes.
  EXPECT_FALSE(r.Finish());
  EXPECT_EQ(r.error(), NetRefusal::BadPackedLead);

  Bytes extra{1, 2};
  NetReader t(extra);
  t.ReadByte();
  // With no earlier failure, the unread second byte makes Finish itself record the refusal.
  EXPECT_FALSE(t.Finish());
  EXPECT_EQ(t.error(), NetRefusal::TrailingBytes);
}

TEST(WireEncoding, TypedCodecsGiveIntegersThePackedFormAndArraysACount) {
  NetWriter w;
  // Unlike WriteInt32, which takes four bytes for any value, the typed codec packs: 300 is 240 +
  // 60, so {241, 60}. In an array each element is packed by itself after a 16-bit count, so 1
  // takes one byte and -1 takes five. A colour is four floats, 16 bytes.
  NetCodec<int32_t>::Write(w, 300);
  NetCodec<std::vector<int32_t>>::Write(w, {1, -1});
  NetCodec<std::vector<Color>>::Write(w, {Color(1, 0, 0, 1)});
  const Bytes expected{
      241, 60,                       // 300 packed
      2, 0, 1, 251, 255, 255, 255, 255,  // two packed ints
      1, 0, 0, 0, 0x80, 0x3f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x3f,  // one colour
  };
  EXPECT_EQ(w.bytes(), expected);
  NetReader r(w.bytes());
  EXPECT_EQ(NetCodec<int32_t>::Read(r), 300);
  EXPECT_EQ(NetCodec<std::vector<int32_t>>::Read(r), (std::vector<int32_t>{1, -1}));
  EXPECT_EQ(NetCodec<std::vector<Color>>::Read(r).size(), 1u);
  EXPECT_TRUE(r.Finish());
}

}  // namespace
}  // namespace wv
