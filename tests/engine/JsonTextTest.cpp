/*
 * Checks the JSON reader's limits and its error reports. ParseJsonText must turn syntax errors,
 * number overflow, excess nesting and excess size into a single JsonTextError carrying line,
 * column and problem. FindNestingBeyond, tested on its own, returns the offset of the first
 * bracket that is too deep.
 */
#include "engine/core/JsonText.h"

#include <gtest/gtest.h>

#include <string>

using namespace Engine;

namespace {

std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

}  // namespace

TEST(JsonTextTest, FaultsComeAsOneErrorWithTheLineAndColumn) {
    struct Case {
        std::string text;
        std::size_t line, column;
        const char* problem;  // the start of the problem
    } cases[] = {
        {"[1e309]", 1, 6, "number overflow parsing '1e309'"},
        {"{\"a\": -1e400}", 1, 12, "number overflow parsing '-1e400'"},
        {"{\n  \"a\": [1,\n  2,]}", 3, 5, "syntax error while parsing value"},
        {"", 1, 1, "syntax error while parsing value"},
        {"{\"a\": 1} x", 1, 10, "syntax error while parsing value"},
        {Nested(JsonLimits::MaxDepth + 1), 1, JsonLimits::MaxDepth + 1,
         "nested deeper than 256 levels"},
        {"{\"a\": [\n" + Nested(JsonLimits::MaxDepth) + "]}", 2, JsonLimits::MaxDepth - 1,
         "nested deeper than 256 levels"},
        {std::string(JsonLimits::MaxBytes + 1, ' '), 1, 1,
         "the text is 16777217 bytes, more than the limit of 16777216"},
    };
    for (const Case& c : cases) {
        // Shortened because one case is over 16 MB long.
        SCOPED_TRACE(c.text.substr(0, 40));
        try {
            ParseJsonText(c.text);
            ADD_FAILURE() << "parsed";
        } catch (const JsonTextError& e) {
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.column(), c.column);
            EXPECT_TRUE(e.problem().starts_with(c.problem)) << e.problem();
            EXPECT_TRUE(std::string(e.what()).starts_with("line " + std::to_string(c.line) +
                                                          ", column " + std::to_string(c.column) +
                                                          ": " + c.problem))
                << e.what();
        }
    }
}

TEST(JsonTextTest, TextsWithinTheLimitsParseAndBracketsInStringsDoNotCount) {
    // Exactly the allowed depth, brackets within strings, and numbers near both ends of double's
    // range must all pass.
    const std::string cases[] = {
        Nested(JsonLimits::MaxDepth),
        "[\"" + std::string(1000, '[') + "\"]",
        "[\"\\\"" + std::string(1000, '{') + "\"]",  // an escaped quote does not end the string
        "{\"a\": 1.7976931348623157e308, \"b\": -4.9e-324}",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        EXPECT_NO_THROW(ParseJsonText<nlohmann::ordered_json>(text));
    }
    EXPECT_EQ(ParseJsonText("{\"a\": [1, \"]]\"]}")["a"][1], "]]");
}

TEST(JsonTextTest, FindNestingBeyondPointsAtTheFirstOpeningTooDeep) {
    EXPECT_EQ(FindNestingBeyond("[[[]]]", 3), std::string_view::npos);
    // Offsets count from 0, so the third bracket is at 2.
    EXPECT_EQ(FindNestingBeyond("[[[]]]", 2), 2u);
    // The closed {} gives its level back; the fourth open level is reached at offset 12.
    EXPECT_EQ(FindNestingBeyond("[{}, {\"a\": [[]]}]", 3), 12u);
    // The depth stays at zero on unmatched closers. If it went negative, the last two brackets
    // would seem to fit.
    EXPECT_EQ(FindNestingBeyond("]]]][[", 1), 5u);  // stray closers do not make room
}
