// How a text is fitted into its box: a box too narrow for a word (a balance at the 32-bit limit, a
// long word of a translation) makes the text smaller; it never splits the word over two lines. A
// sentence still wraps between its words.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/TextMeter.h"

namespace puka::test {
namespace {

struct FitCase {
    const char* name;
    std::string text;
    Rect box;
    bool oneLine;  // the fitted text keeps to one line
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

// A text drawn on one line keeps the same width-to-height ratio at every size.
float aspect(const Rect& r) { return r.h > 0 ? r.w / r.h : 0; }

class TextFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(TextFit, AWordIsMadeSmallerRatherThanSplit) {
    const FitCase& c = GetParam();
    TextMeter meter;
    TextStyle style;
    style.size = 28;
    style.bold = true;
    Rect fitted = meter.extent(c.text, style, c.box);
    Rect free = meter.extent(c.text, style, {0, 0, 4000, 200});
    ASSERT_GT(fitted.h, 0);
    EXPECT_LE(fitted.w, c.box.w + 2) << c.text;
    EXPECT_LE(fitted.h, c.box.h + 2) << c.text;
    if (c.oneLine)
        EXPECT_NEAR(aspect(fitted) / aspect(free), 1.0f, 0.2f) << c.text << " was split";
    else
        EXPECT_LT(aspect(fitted), aspect(free) * 0.7f) << c.text << " should wrap between its words";
}

// The counter box of the menu's top bar is about 120 by 50 px.
INSTANTIATE_TEST_SUITE_P(Texts, TextFit,
                         ::testing::Values(FitCase{"LimitBalance", "2147483647", {0, 0, 120, 50}, true},
                                           FitCase{"NearLimit", "2147483600", {0, 0, 120, 50}, true},
                                           FitCase{"LongWord", "Kesepuluh", {0, 0, 90, 60}, true},
                                           FitCase{"Sentence", "Use the air support in a run", {0, 0, 220, 90},
                                                   false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace puka::test
