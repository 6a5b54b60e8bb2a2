/*
 * Tests the markup parser and the attribute value parsers against tables of input strings and
 * expected results. The three helpers build MarkupRun values holding only the fields a case sets,
 * so each expected run list stays short. ParseMarkup cases cover nested fonts, spaces, images and
 * links, and show that malformed tags stay as literal text. ParseImageSpec cases check the
 * key='value' form, a bare file name, and the values that make a whole spec fail.
 */
#include <gtest/gtest.h>

#include "ui/attributes.h"
#include "ui/image_description.h"
#include "ui/markup.h"

namespace ziduvo::ui {
namespace {

// Font and link default to -1, which is what ParseMarkup gives text outside any {f} tag or link,
// as the "plain" case shows.
MarkupRun TextRun(std::string text, int font = -1, int link = -1) {
  MarkupRun run;
  run.text = std::move(text);
  run.font = font;
  run.link = link;
  return run;
}
// A kSpace run of the given pixel width, the result of both {x n} and <x n>.
MarkupRun Space(int pixels) {
  MarkupRun run;
  run.kind = MarkupRun::Kind::kSpace;
  run.space = pixels;
  return run;
}
// frames is the number of frames in the strip and frame the zero-based frame shown; "{i
// point.png}" with no numbers yields 1 and 0.
MarkupRun ImageRun(std::string file, int frames, int frame, int link = -1) {
  MarkupRun run;
  run.kind = MarkupRun::Kind::kImage;
  run.image = std::move(file);
  run.frames = frames;
  run.frame = frame;
  run.link = link;
  return run;
}

// {/f} restores the enclosing font, so in "{f 1}a{f 2}b{/f}c{/f}d" c is back in font 1 and d in
// -1. Links are numbered from 0 in order of appearance, whether written {a} or <a>. An unknown
// tag, a bare {f}, a non-numeric {x y} or an unclosed tag makes the whole string one literal run.
// Frame 9 of a 3-frame strip becomes 2.
TEST(MarkupTest, RunsOfTheComposedTexts) {
  const std::pair<std::string, std::vector<MarkupRun>> cases[] = {
      {"plain", {TextRun("plain")}},
      {"{f 5}{x 2}C:\\ Music{/f}", {Space(2), TextRun("C:\\ Music", 5)}},
      {"<a><i expand_flag.png 2 1></a>", {ImageRun("expand_flag.png", 2, 1, 0)}},
      {"{i point.png}", {ImageRun("point.png", 1, 0)}},
      {"{f 1}a{f 2}b{/f}c{/f}d", {TextRun("a", 1), TextRun("b", 2), TextRun("c", 1), TextRun("d")}},
      {"{a}one{/a} and <a>two</a>", {TextRun("one", -1, 0), TextRun(" and "), TextRun("two", -1, 1)}},
      {"<x 7>", {Space(7)}},
      // Not markup: shown as written.
      {"{b}x{/b} 3 < 4 {f} {x y}", {TextRun("{b}x{/b} 3 < 4 {f} {x y}")}},
      {"{i pic.png 3 9}", {ImageRun("pic.png", 3, 2)}},  // frame kept inside the strip
      {"unclosed {f 1", {TextRun("unclosed {f 1")}},
  };
  // The input text is streamed with each failure, so the failing case is named.
  for (const auto& [text, runs] : cases) EXPECT_EQ(ParseMarkup(text), runs) << text;
}

// Eight hex digits after # are taken as alpha then RGB, six digits get alpha 0xFF, and 0x takes
// eight digits. Named colours, trailing units such as "px" and words such as "yes" are rejected
// outright rather than read in part. A rect needs exactly four integers, with spaces around them
// ignored.
TEST(AttributeTest, ValueForms) {
  EXPECT_EQ(ParseColor("#FF336699"), 0xFF336699u);
  EXPECT_EQ(ParseColor("#336699"), 0xFF336699u);
  EXPECT_EQ(ParseColor("0x80112233"), 0x80112233u);
  EXPECT_EQ(ParseColor("red"), std::nullopt);
  EXPECT_EQ(ParseRect(" 1, 2,3 ,4"), (Rect{1, 2, 3, 4}));
  EXPECT_EQ(ParseRect("1,2,3"), std::nullopt);
  EXPECT_EQ(ParseRect("1,2,3,4,5"), std::nullopt);
  EXPECT_EQ(ParseSize("1000,650"), (Size{1000, 650}));
  EXPECT_EQ(ParseInt("12px"), std::nullopt);
  EXPECT_EQ(ParseBool("yes"), std::nullopt);
}

// Keys that are not given keep their defaults, so ytiled stays false. A two-value dest, a fade of
// 300 (128 passes) or a spec without a file makes the whole parse fail, while a string with no
// key='value' pair is taken as the file name.
TEST(AttributeTest, ImageSpecs) {
  auto spec = ParseImageSpec("file='drive.png' source='0,0,16,16' dest='28,0,50,24' corner='2,2,2,2' "
                             "mask='#FFFF00FF' fade='128' hole='true' xtiled='true'");
  ASSERT_TRUE(spec);
  EXPECT_EQ(spec->file, "drive.png");
  EXPECT_EQ(spec->source, (Rect{0, 0, 16, 16}));
  EXPECT_EQ(spec->dest, (Rect{28, 0, 50, 24}));
  EXPECT_EQ(spec->corner, (Rect{2, 2, 2, 2}));
  EXPECT_EQ(spec->mask, 0xFFFF00FFu);
  EXPECT_EQ(spec->fade, 128);
  EXPECT_TRUE(spec->hole && spec->xtiled && !spec->ytiled);
  EXPECT_EQ(ParseImageSpec("logo.png")->file, "logo.png");
  EXPECT_FALSE(ParseImageSpec("file='a.png' dest='1,2'"));
  EXPECT_FALSE(ParseImageSpec("file='a.png' fade='300'"));
  EXPECT_FALSE(ParseImageSpec("dest='1,2,3,4'"));
}

}  // namespace
}  // namespace ziduvo::ui
