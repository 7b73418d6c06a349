/*
 * Checks text from markup to placed lines: splitting colour tags into runs, decoding and encoding
 * UTF-8, and laying glyphs out in a box. The layout tests call TextLayout directly with a text,
 * settings and a box. They derive most boxes and expected positions from sizes measured first, so
 * that they do not depend on exact font metrics. The last test goes through a Text component in a
 * loaded scene.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/RichText.h"
#include "ui/Text.h"
#include "ui/TextLayout.h"
#include "ui/UiSystem.h"
#include "ui/Utf8.h"

namespace wv::test {
namespace {

const Color32 kBase(10, 20, 30, 255);

struct Piece {
  std::string text;
  Color32 color;
  bool tagged;
  bool operator==(const Piece&) const = default;
};

std::vector<Piece> Parse(const std::string& s) {
  std::vector<TextRun> runs;
  ParseRichText(s, kBase, runs);
  std::vector<Piece> out;
  for (auto& r : runs) out.push_back(Piece{std::string(r.text), r.color, r.tagged});
  return out;
}

// Tags nest like a stack: a closing tag returns to the colour outside it, as red comes back after
// b. Six hex digits mean alpha 255; eight carry their own, here 80, which is 128. An opening tag
// with a bad colour stays text, and so does its closing tag, which then has nothing to close. An
// unclosed tag colours everything to the end.
TEST(RichText, ColourTagsNestAndUnknownMarkupStaysText) {
  const Color32 white(255, 255, 255, 255), red(255, 0, 0, 255), half(0, 255, 0, 128);
  struct Case {
    const char* text;
    std::vector<Piece> expected;
  };
  const Case cases[] = {
      {"plain", {{"plain", kBase, false}}},
      // The kill feed's message shape.
      {"<color=#FFFFFF>Ann</color> killed <color=#FFFFFF>Bob</color>",
       {{"Ann", white, true}, {" killed ", kBase, false}, {"Bob", white, true}}},
      {"<color=#ff0000>a<color=#00FF0080>b</color>c</color>d",
       {{"a", red, true}, {"b", half, true}, {"c", red, true}, {"d", kBase, false}}},
      {"<color=red>named</color>", {{"named", red, true}}},
      {"<b>bold</b> 2 < 3 > 1", {{"<b>bold</b> 2 < 3 > 1", kBase, false}}},
      {"<color=#GG0000>bad hex</color>", {{"<color=#GG0000>bad hex</color>", kBase, false}}},
      {"<color=#FFF>short</color>", {{"<color=#FFF>short</color>", kBase, false}}},
      {"stray </color> close", {{"stray </color> close", kBase, false}}},
      {"<color=#FFFFFF>never closed", {{"never closed", white, true}}},
      {"<color=#FFFFFF", {{"<color=#FFFFFF", kBase, false}}},
      {"<color=#FFFFFF></color>", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text), c.expected) << c.text;
}

TEST(Utf8, MalformedBytesDecodeAsReplacementOneByteAtATime) {
  struct Case {
    std::string bytes;
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      {"A\xC3\xA9\xD0\x96\xE2\x82\xAC\xF0\x9F\x98\x80", {'A', 0xE9, 0x416, 0x20AC, 0x1F600}},
      {"\x80z", {kReplacementChar, 'z'}},                                     // stray continuation
      {"\xC0\xAF", {kReplacementChar, kReplacementChar}},                      // overlong '/'
      {"\xED\xA0\x80", {kReplacementChar, kReplacementChar, kReplacementChar}},  // a surrogate
      {"\xE2\x82", {kReplacementChar, kReplacementChar}},                      // cut short
      {"\xF4\x90\x80\x80", {kReplacementChar, kReplacementChar, kReplacementChar, kReplacementChar}},  // > U+10FFFF
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> got;
    // The loop has no increment: DecodeUtf8 moves i forward itself, by one byte on malformed
    // input. A decoder that left i in place would never let the loop end.
    for (size_t i = 0; i < c.bytes.size();) got.push_back(DecodeUtf8(c.bytes, i));
    EXPECT_EQ(got, c.expected) << c.bytes;
  }
  std::string s = "\xD0\x96\xD0\xB0";  // "Жа"
  // The string itself is not shortened, as the count on the next line still finds both letters.
  // The 2 is in bytes: each letter takes two of the four.
  EXPECT_EQ(DropLastCodepoint(s), 2u);
  EXPECT_EQ(CountCodepoints(s), 2u);
  std::string roundTrip;
  for (uint32_t cp : {0x41u, 0xE9u, 0x416u, 0x1F600u}) AppendUtf8(roundTrip, cp);
  EXPECT_EQ(roundTrip, "A\xC3\xA9\xD0\x96\xF0\x9F\x98\x80");
}

// Layout needs the font, but no engine.
class TextLayoutTest : public ::testing::Test {
 protected:
  TextSettings settings(float size = 20) {
    TextSettings s;
    s.fontSize = size;
    return s;
  }
  // Measures the natural width of a text. Overflow turns wrapping off, as the box passed in has no
  // width to hold a line.
  float widthOf(const std::string& text, float size = 20) {
    TextLayout l;
    TextSettings s = settings(size);
    s.horizontalOverflow = HorizontalOverflow::Overflow;
    l.Update(text, s, {0, 0});
    return l.contentSize().x;
  }
};

TEST_F(TextLayoutTest, WrapsAtSpacesAndInsideWordsTooLongForALine) {
  float word = widthOf("wreck");
  float twoWords = widthOf("wreck wreck");
  ASSERT_GT(word, 10);
  TextLayout l;
  // Room for two words but not three.
  l.Update("wreck wreck wreck", settings(), {twoWords + 1, 500});
  ASSERT_EQ(l.lineCount(), 2);
  // Spaces make no glyphs: "wreck wreck" has 11 characters but 10 glyphs. The width still includes
  // the gap between the words, but not the space at which the line was broken.
  EXPECT_EQ(l.lines()[0].glyphCount, 10);
  EXPECT_NEAR(l.lines()[0].width, twoWords, 0.01);
  EXPECT_EQ(l.lines()[1].glyphCount, 5);
  EXPECT_GT(l.lines()[1].baseline, l.lines()[0].baseline);

  // A word wider than the line is broken inside; every glyph is kept.
  l.Update("wreckwreckwreck", settings(), {word + 1, 500});
  // The box is one unit wider than a single "wreck", so the 15 letters fall into three lines of
  // five. A hyphen added at the breaks would show up as extra glyphs in the next check.
  EXPECT_EQ(l.lineCount(), 3);
  EXPECT_EQ(l.glyphs().size(), 15u);

  // Hard breaks, a trailing one giving an empty last line; overflow never wraps.
  TextSettings s = settings();
  s.horizontalOverflow = HorizontalOverflow::Overflow;
  l.Update("a\nb\n", s, {1, 500});
  EXPECT_EQ(l.lineCount(), 3);
  l.Update("", s, {100, 100});
  EXPECT_EQ(l.lineCount(), 0);
}

TEST_F(TextLayoutTest, AlignsLinesAndTruncatesWhatDoesNotFit) {
  float w = widthOf("mid");
  TextLayout l;
  struct Case {
    Alignment a;
    float x, y;  // expected left edge and top of the text block
  };
  TextLayout probe;
  probe.Update("mid", settings(), {200, 100});
  float h = probe.contentSize().y;
  const Case cases[] = {
      {Alignment::UpperLeft, 0, 0},
      {Alignment::MiddleCenter, (200 - w) / 2, (100 - h) / 2},
      {Alignment::LowerRight, 200 - w, 100 - h},
  };
  for (const Case& c : cases) {
    TextSettings s = settings();
    s.alignment = c.a;
    l.Update("mid", s, {200, 100});
    ASSERT_EQ(l.lineCount(), 1);
    EXPECT_NEAR(l.lines()[0].x, c.x, 0.01) << static_cast<int>(c.a);
    EXPECT_NEAR(l.lines()[0].baseline - l.ascent(), c.y, 0.01) << static_cast<int>(c.a);
  }
  // Three lines in a box two lines high: the third is cut (the first always shows).
  TextSettings s = settings();
  // Two lines need one line advance plus one glyph height. Both values are read from the "mid"
  // layout above, which used the same font size, so l must have been updated before this call.
  l.Update("1\n2\n3", s, {100, l.lineHeight() + l.glyphHeight()});
  EXPECT_EQ(l.lineCount(), 2);
  EXPECT_TRUE(l.truncated());
  l.Update("1\n2\n3", s, {100, 1});
  EXPECT_EQ(l.lineCount(), 1);
  s.verticalOverflow = VerticalOverflow::Overflow;
  l.Update("1\n2\n3", s, {100, 1});
  EXPECT_EQ(l.lineCount(), 3);
}

TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFits) {
  TextSettings s = settings();
  s.bestFit = true;
  s.minSize = 8;
  s.maxSize = 60;
  // Without wrapping, the text has to fit the width on one line; otherwise a larger size could
  // still fit by spreading over the box's height of 200.
  s.horizontalOverflow = HorizontalOverflow::Overflow;
  float at30 = widthOf("Game starts in 5.00 seconds", 30);
  TextLayout l;
  l.Update("Game starts in 5.00 seconds", s, {at30 + 0.5f, 200});
  EXPECT_GE(l.fontSize(), 30);
  EXPECT_LT(l.fontSize(), 32);
  l.Update("short", s, {1000, 1000});
  EXPECT_EQ(l.fontSize(), 60);
  l.Update("Game starts in 5.00 seconds", s, {5, 5});
  EXPECT_EQ(l.fontSize(), 8);  // nothing fits: the smallest size
}

TEST_F(TextLayoutTest, UpperCaseCoversCyrillicAndColoursFollowTags) {
  TextSettings s = settings();
  s.upperCase = true;
  s.horizontalOverflow = HorizontalOverflow::Overflow;
  TextLayout upper, plain;
  upper.Update("привет ÿou", s, {0, 0});
  s.upperCase = false;
  // Typed in capitals, so it gives the glyphs that upperCase has to arrive at. ÿ is U+00FF while
  // its capital is U+0178, outside Latin-1, so a fixed offset between small and capital letters
  // would not find it.
  plain.Update("ПРИВЕТ ŸOU", s, {0, 0});
  ASSERT_EQ(upper.glyphs().size(), plain.glyphs().size());
  for (size_t i = 0; i < upper.glyphs().size(); ++i) EXPECT_EQ(upper.glyphs()[i].glyph, plain.glyphs()[i].glyph);
  // Glyph 0 stands for a character the font lacks. Two missing letters would have matched each
  // other in the loop above.
  for (auto& g : plain.glyphs()) EXPECT_NE(g.glyph, 0) << "DejaVu has every letter";

  TextLayout tagged;
  tagged.Update("<color=#FF0000>ab</color>c", s, {0, 0});
  ASSERT_EQ(tagged.glyphs().size(), 3u);
  EXPECT_TRUE(tagged.glyphs()[0].tagged);
  EXPECT_EQ(tagged.glyphs()[1].color, Color32(255, 0, 0, 255));
  EXPECT_FALSE(tagged.glyphs()[2].tagged);
  s.richText = false;
  tagged.Update("<color=#FF0000>ab</color>c", s, {0, 0});
  // 15 characters of the opening tag, 2 letters, 8 characters of the closing tag and the final c.
  EXPECT_EQ(tagged.glyphs().size(), 26u);  // tags print as text
}

// Update returns whether it laid the text out again, and version() stays as it was when it did
// not. The calls after that each change a single input: the text, then the font size, then the box
// height by one unit.
TEST_F(TextLayoutTest, SameInputsKeepTheLayout) {
  TextLayout l;
  EXPECT_TRUE(l.Update("12", settings(), {100, 50}));
  uint64_t v = l.version();
  EXPECT_FALSE(l.Update("12", settings(), {100, 50}));
  EXPECT_EQ(l.version(), v);
  EXPECT_TRUE(l.Update("13", settings(), {100, 50}));
  EXPECT_TRUE(l.Update("13", settings(24), {100, 50}));
  EXPECT_TRUE(l.Update("13", settings(24), {100, 51}));
}

class TextComponentTest : public UiTest {};

TEST_F(TextComponentTest, TextLaysOutInItsRectHeadless) {
  Load(R"({"objects": [)" + CanvasWith(R"(
      {"name": "Notice", "components": [{"$type": "RectLayout", "sizeDelta": [120, 200]},
        {"$type": "Text", "text": "Missile collected.", "fontSize": 20}]})") + "]}");
  auto* t = Get<Text>("Canvas/Notice");
  EXPECT_EQ(t->lineCount(), 2);
  // The line count is read with no step or Layout() in between, so the component has to bring its
  // lines up to date when asked.
  t->text = "Missile";
  EXPECT_EQ(t->lineCount(), 1);
  EXPECT_LE(t->contentSize().x, 120);
  EXPECT_GT(t->preferredWidth(), 0);
}

}  // namespace
}  // namespace wv::test
