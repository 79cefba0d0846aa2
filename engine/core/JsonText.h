// Reading JSON that comes from outside the program: resource files, stored records, the
// configuration cache. The text is checked against a size limit and a nesting depth
// before the JSON library sees it — copying, comparing or writing out a parsed value
// recurses once per level, and so do our own readers — and every failure of the JSON
// library (malformed text, a number beyond a double such as 1e309) comes out as one
// JsonTextError with the line and column of the fault. Each reader turns that into its
// own documented error, naming its file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Engine {

struct JsonLimits {
    // Arrays and objects inside each other; "[[1]]" is 2 deep.
    static constexpr int MaxDepth = 256;
    // Bytes of one text; our largest file is a few kilobytes.
    static constexpr std::size_t MaxBytes = 16u << 20;
};

class JsonTextError : public std::runtime_error {
public:
    // what(): "line 3, column 14: number overflow parsing '1e309'"
    JsonTextError(std::string_view text, std::size_t byte, std::string problem);

    std::size_t byte() const { return byte_; }      // offset of the fault in the text
    std::size_t line() const { return line_; }      // 1-based
    std::size_t column() const { return column_; }  // 1-based, in bytes
    const std::string& problem() const { return problem_; }

private:
    struct Place {
        std::size_t line = 1, column = 1;
    };
    static Place PlaceOf(std::string_view text, std::size_t byte);
    JsonTextError(Place place, std::size_t byte, std::string problem);

    std::size_t byte_, line_, column_;
    std::string problem_;
};

// Offset of the first '[' or '{' (outside strings) that opens a level deeper than
// `maxDepth`, or npos when the text stays within it.
std::size_t FindNestingBeyond(std::string_view text, int maxDepth);

// Throws JsonTextError when `text` is larger than JsonLimits::MaxBytes or nests deeper
// than JsonLimits::MaxDepth; for readers that hand the text to the library themselves.
void CheckJsonLimits(std::string_view text);

namespace detail {
// The JSON library's message without its "[json.exception.…] parse error at …: " prefix.
std::string JsonLibraryProblem(const std::string& what);

template <typename J>
class JsonFaultLocator : public nlohmann::json_sax<J> {
public:
    using Base = nlohmann::json_sax<J>;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(typename Base::number_integer_t) override { return true; }
    bool number_unsigned(typename Base::number_unsigned_t) override { return true; }
    bool number_float(typename Base::number_float_t, const typename Base::string_t&) override {
        return true;
    }
    bool string(typename Base::string_t&) override { return true; }
    bool binary(typename Base::binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(typename Base::string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& e) override {
        byte = position;
        problem = JsonLibraryProblem(e.what());
        return false;
    }
    std::size_t byte = 0;
    std::string problem = "malformed JSON";
};
}  // namespace detail

// Parses `text` as one JSON value (nlohmann::json or ordered_json); throws JsonTextError.
template <typename J = nlohmann::json>
J ParseJsonText(std::string_view text) {
    CheckJsonLimits(text);
    J value = J::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (!value.is_discarded()) return value;
    // The library reports where a fault is only through its event interface.
    detail::JsonFaultLocator<J> locator;
    J::sax_parse(text.begin(), text.end(), &locator);
    const std::size_t byte = locator.byte > 0 ? locator.byte - 1 : 0;
    throw JsonTextError(text, std::min(byte, text.size()), locator.problem);
}

}  // namespace Engine
