/*
 * Guards JSON text before it is parsed and turns a byte offset into a place a person can find.
 * CheckJsonLimits tests the size, then has FindNestingBeyond scan the raw characters, and reports
 * either excess as a JsonTextError. That error works out its line and column once, so its message
 * and its accessors agree.
 */
#include "engine/core/JsonText.h"

#include <fmt/core.h>

namespace Engine {

JsonTextError::Place JsonTextError::PlaceOf(std::string_view text, std::size_t byte) {
    Place place;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++place.line;
            place.column = 1;
        } else {
            ++place.column;
        }
    }
    return place;
}

JsonTextError::JsonTextError(std::string_view text, std::size_t byte, std::string problem)
    : JsonTextError(PlaceOf(text, byte), byte, std::move(problem)) {}

// The base class is initialised first, so the message is formatted before `problem` is moved into
// the member.
JsonTextError::JsonTextError(Place place, std::size_t byte, std::string problem)
    : std::runtime_error(fmt::format("line {}, column {}: {}", place.line, place.column, problem)),
      byte_(byte),
      line_(place.line),
      column_(place.column),
      problem_(std::move(problem)) {}

// Counts brackets in a loop rather than recursing, so deep text costs no stack. With a limit of 1,
// "[[1]]" returns 1, the offset of the second bracket.
std::size_t FindNestingBeyond(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            // Unbalanced closers are the parser's to report; they cannot deepen the text.
            if (depth > 0) --depth;
        }
    }
    return std::string_view::npos;
}

void CheckJsonLimits(std::string_view text) {
    if (text.size() > JsonLimits::MaxBytes)
        throw JsonTextError(text, 0,
                            fmt::format("the text is {} bytes, more than the limit of {}",
                                        text.size(), JsonLimits::MaxBytes));
    if (const std::size_t deep = FindNestingBeyond(text, JsonLimits::MaxDepth);
        deep != std::string_view::npos)
        throw JsonTextError(text, deep,
                            fmt::format("nested deeper than {} levels", JsonLimits::MaxDepth));
}

namespace detail {

std::string JsonLibraryProblem(const std::string& what) {
    std::string problem = what;
    // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error …"
    if (problem.starts_with("[json.exception"))
        if (const auto close = problem.find("] "); close != std::string::npos)
            problem.erase(0, close + 2);
    // Relies on the bracketed tag being gone already, since it tests the very start of the
    // message.
    if (problem.starts_with("parse error"))
        if (const auto colon = problem.find(": "); colon != std::string::npos)
            problem.erase(0, colon + 2);
    return problem;
}

}  // namespace detail
}  // namespace Engine
