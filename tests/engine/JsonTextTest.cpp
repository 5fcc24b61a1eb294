// A broken data file names the file and the place where its text goes wrong.
#include <gtest/gtest.h>

#include "engine/JsonText.h"

namespace puka {
namespace {

TEST(JsonText, ErrorsNameTheLineAndColumn) {
    struct Case {
        const char* name;
        const char* text;
        const char* place;
    };
    const Case cases[] = {
        {"a stray comma on the third line", "{\n  \"a\": 1,\n  \"b\": ,\n}", "line 3, column 8"},
        {"a text cut off at the end", "{\"objects\": [\n  {\"name\": \"A\"}", "line 2, column 16"},
        {"nothing at all", "", "line 1, column 1"},
        {"a missing quote on the first line", "{a: 1}", "line 1, column 2"},
        {"a line break inside a text", "{\"a\": \"one\ntwo\"}", "line 1, column 11"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto j = parseJson(c.text, "scenes/Menu.json");
        ASSERT_FALSE(j.ok());
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(j.error().rfind("scenes/Menu.json: not valid JSON at " + std::string(c.place) + " (", 0), 0u) << j.error();
        // The message must not carry the JSON library's own exception tag.
        EXPECT_EQ(j.error().find("json.exception"), std::string::npos) << j.error();
    }
}

TEST(JsonText, NestingIsRefusedPastTheLimitWhereverItHides) {
    // The brackets are balanced, so the text is valid JSON and only its depth can get it refused.
    auto nest = [](int levels) { return std::string(static_cast<std::size_t>(levels), '[') + std::string(static_cast<std::size_t>(levels), ']'); };
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    };
    // A second opening brace in a row is already a syntax error, yet the long run of them must
    // report the depth, so depth is judged before grammar. In the fourth case an escaped quote
    // must not end the text, or the bracket after it would count.
    const Case cases[] = {
        {"at the limit", nest(kMaxJsonDepth), true},
        {"one past it", nest(kMaxJsonDepth + 1), false},
        {"150,000 levels of objects", std::string(150000, '{'), false},
        {"brackets inside texts do not count", "[\"" + std::string(1000, '[') + "\\\"[\"]", true},
        {"deep inside a later key", "{\"a\": 1,\n \"b\": " + nest(kMaxJsonDepth + 5) + "}", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto j = parseJson(c.text, "settings.json");
        EXPECT_EQ(j.ok(), c.ok) << (j.ok() ? "" : j.error());
        if (!c.ok) {
            EXPECT_NE(j.error().find("(nested deeper than " + std::to_string(kMaxJsonDepth) + " levels)"), std::string::npos)
                << j.error();
        }
    }
    auto later = parseJson("{\"a\": 1,\n \"b\": " + nest(kMaxJsonDepth + 10) + "}", "settings.json");
    // The outer object is level 1 and the first bracket stands in column 7. Bracket number k is
    // thus level k + 1 in column 6 + k, and the first one past the limit has k equal to
    // kMaxJsonDepth.
    std::string place = "line 2, column " + std::to_string(6 + kMaxJsonDepth);
    EXPECT_EQ(later.error().rfind("settings.json: not valid JSON at " + place + " (", 0), 0u) << later.error();
    auto huge = parseJson(R"({"a": 1e400})", "settings.json");
    ASSERT_FALSE(huge.ok()) << "a number past a double is an error, never an exception";
    // This message goes straight from "not valid JSON" to the reason, without a line and column.
    EXPECT_EQ(huge.error().rfind("settings.json: not valid JSON (", 0), 0u) << huge.error();
}

TEST(JsonText, ValidTextIsItsValue) {
    auto j = parseJson(R"({"a": [1, 2], "b": "x"})", "settings.json");
    ASSERT_TRUE(j.ok());
    EXPECT_EQ((*j)["a"][1], 2);
    EXPECT_EQ((*j)["b"], "x");
}

}  // namespace
}  // namespace puka
