// Where a text is drawn in its box by its alignment, on one line and wrapped over several: the
// lines of a left text start at the box's left edge, those of a right text end at its right edge,
// a centred text sits in the middle. What the layout check measures is what is drawn.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/TextMeter.h"

namespace puka::test {
namespace {

constexpr float kEdge = 4;  // px a glyph's side bearing may leave between the ink and the box
// px: SDL_ttf centres a broken line with the space it broke at, half a space off the middle.
constexpr float kCentreSlack = 10;

struct AlignCase {
    const char* name;
    TextAlign align;
    std::string text;
};

void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class TextAlignment : public ::testing::TestWithParam<AlignCase> {};

TEST_P(TextAlignment, TheInkFollowsTheAlignmentAndTheMeasureFollowsTheInk) {
    const AlignCase& c = GetParam();
    TextMeter meter;
    TextStyle style;
    style.size = 24;
    style.color = {255, 255, 255, 255};
    style.align = c.align;
    const Rect box{200, 100, 420, 120};
    Rect ink = meter.drawn(c.text, style, box);
    ASSERT_GT(ink.w, 0);
    ASSERT_LT(ink.w, box.w - 2 * kEdge) << "the case needs room to tell the alignments apart";
    float leftGap = ink.x - box.x, rightGap = box.x + box.w - (ink.x + ink.w);
    switch (c.align) {
    case TextAlign::Left: EXPECT_LE(leftGap, kEdge); break;
    case TextAlign::Right: EXPECT_LE(rightGap, kEdge); break;
    case TextAlign::Center: EXPECT_NEAR(leftGap, rightGap, kCentreSlack); break;
    }
    Rect measured = meter.extent(c.text, style, box);
    EXPECT_NEAR(measured.x, ink.x, 1);
    EXPECT_NEAR(measured.x + measured.w, ink.x + ink.w, 1);
}

// The wrapped sentence breaks into lines of different lengths, so a centred picture of them
// would not touch either side of the box.
constexpr const char* kSentence = "Spend ten thousand coins in the shop before the week ends";

INSTANTIATE_TEST_SUITE_P(Texts, TextAlignment,
                         ::testing::Values(AlignCase{"LeftOneLine", TextAlign::Left, "Music"},
                                           AlignCase{"RightOneLine", TextAlign::Right, "100 %"},
                                           AlignCase{"CentreOneLine", TextAlign::Center, "Claim"},
                                           AlignCase{"LeftWrapped", TextAlign::Left, kSentence},
                                           AlignCase{"RightWrapped", TextAlign::Right, kSentence},
                                           AlignCase{"CentreWrapped", TextAlign::Center, kSentence}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace puka::test
