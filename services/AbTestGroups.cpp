/*
 * Fills a caller's group list by drawing, and turns its entries back into strings, booleans and
 * numbers. Nothing is stored here: each method works on the list it is given. Typed queries go
 * through TypedSource to StringValue, which checks range and prefix, and then parse what is left;
 * a failure at any stage ends in the caller's default. The two number parsers check the text by
 * hand first, so their grammar is set here and not by the library.
 */
#include "services/AbTestGroups.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/CharConv.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"

namespace Vortil::HyperCasual {

namespace {

// The range from '\t' to '\r' takes in line feed, vertical tab and form feed as well. Unlike
// std::isspace, the test does not depend on the locale and accepts negative char values.
bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The result is a view into the same characters, so it lives no longer than the text passed in.
// Text of white space alone gives an empty view.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    return text;
}

// The value of a slot for the typed queries: none when missing, empty or of another test.
std::optional<std::string> TypedSource(const std::vector<std::string>& list, int index,
                                       std::string_view prefix) {
    // Asking with no default keeps "missing" apart from a real value; the next line then folds an
    // empty value such as "speed_" into the same answer.
    auto value = AbTestGroups::StringValue(list, index, prefix, std::nullopt);
    if (value && value->empty()) return std::nullopt;
    return value;
}

}  // namespace

// The list is neither cleared nor overwritten, so it must not yet hold the slots being drawn.
// Given an empty list and one entry with index 2, two "" are added first and the drawn text
// becomes list[2].
void AbTestGroups::Draw(std::span<const AbTestEntry> entries, std::vector<std::string>& list) {
    for (const AbTestEntry& entry : entries) {
        if (entry.values.empty()) {
            Engine::Debug::LogError(fmt::format(
                "SystemService.InitializeAbTest(): Entry has no value. index={} prefix={}",
                entry.index, entry.prefix));
            // Leaving before the padding adds nothing for this entry. A later entry with a higher
            // index fills the gap with "", while a skipped last entry just leaves the list
            // shorter.
            continue;
        }
        while (static_cast<long long>(list.size()) < entry.index) list.emplace_back();
        const int count = static_cast<int>(
            std::min<std::size_t>(entry.values.size(), std::numeric_limits<int>::max()));
        const int pick = Engine::Random::Range(0, count);
        // Appended, not stored at the index: an entry given out of order lands at the end.
        list.push_back(entry.prefix + "_" + entry.values[static_cast<std::size_t>(pick)]);
    }
}

std::vector<std::pair<std::string, std::string>> AbTestGroups::UserProperties(
    const std::vector<std::string>& list) {
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(list.size());
    // Padded slots are reported too, with an empty value, which keeps the number in the name equal
    // to the slot.
    for (std::size_t i = 0; i < list.size(); ++i)
        pairs.emplace_back(fmt::format("test_group_{}", i), list[i]);
    return pairs;
}

// A padded slot comes back as "", not as none; none means only that the index lies outside the
// list.
std::optional<std::string> AbTestGroups::RawValue(const std::vector<std::string>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return std::nullopt;
    return list[static_cast<std::size_t>(index)];
}

std::optional<std::string> AbTestGroups::StringValue(const std::vector<std::string>& list,
                                                     int index, std::string_view prefix,
                                                     std::optional<std::string> defaultValue) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return defaultValue;
    const std::string& entry = list[static_cast<std::size_t>(index)];
    // The entry needs room for the prefix and the '_', which also keeps the index into it below in
    // range. For prefix "speed" and entry "speed_2", 7 is at least 6, character 5 is '_' and the
    // result is "2".
    if (entry.size() < prefix.size() + 1) return defaultValue;
    // The '_' test stops prefix "speed" from accepting "speedup_on", where character 5 is 'u'.
    if (entry.compare(0, prefix.size(), prefix) != 0 || entry[prefix.size()] != '_')
        return defaultValue;
    return entry.substr(prefix.size() + 1);
}

bool AbTestGroups::BoolValue(const std::vector<std::string>& list, int index,
                             std::string_view prefix, bool defaultValue) {
    auto value = TypedSource(list, index, prefix);
    if (!value) return defaultValue;
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char. Nothing is trimmed here, so " on" gives the default.
    for (char& c : *value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (*value == "on") return true;
    if (*value == "off") return false;
    return defaultValue;
}

int AbTestGroups::IntValue(const std::vector<std::string>& list, int index, std::string_view prefix,
                           int defaultValue) {
    auto value = TypedSource(list, index, prefix);
    if (!value) return defaultValue;
    return ParseInt(*value).value_or(defaultValue);
}

float AbTestGroups::FloatValue(const std::vector<std::string>& list, int index,
                               std::string_view prefix, float defaultValue) {
    auto value = TypedSource(list, index, prefix);
    if (!value) return defaultValue;
    return ParseFloat(*value).value_or(defaultValue);
}

std::optional<int> AbTestGroups::ParseInt(std::string_view text) {
    text = Trim(text);
    std::string digits;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        // Only a minus is passed on, because std::from_chars does not accept a leading '+'.
        if (text.front() == '-') digits += '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        // This also refuses a second sign: without it "+-5" would reach std::from_chars as "-5"
        // and parse.
        if (!IsDigit(c)) return std::nullopt;
        digits += c;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // With only digits left, the failure to expect here is overflow: "2147483648" gives none where
    // int has 32 bits.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<float> AbTestGroups::ParseFloat(std::string_view text) {
    text = Trim(text);
    // Rewrite into the plain form FromChars reads: sign, digits, ".", digits, exponent.
    std::string plain;
    std::size_t i = 0;
    // Reading past the end gives '\0', which matches none of the tests below, so the loops need no
    // bounds checks. A real '\0' in the text also stops them and is caught by the final length
    // check.
    const auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    if (at(i) == '+' || at(i) == '-') {
        if (at(i) == '-') plain += '-';
        ++i;
    }
    bool anyDigit = false;
    // Commas are dropped wherever they follow a digit, with no check of group size: "1,234.5"
    // becomes "1234.5" and "1,2" becomes "12". A leading comma, as in ",5", ends the loop and
    // fails for want of a digit.
    for (; IsDigit(at(i)) || (at(i) == ',' && anyDigit); ++i) {
        if (at(i) == ',') continue;  // group separator
        plain += at(i);
        anyDigit = true;
    }
    // Digits may be missing on one side of the point, so "5." and ".5" both get past this step. A
    // comma after the point is not skipped and fails the length check.
    if (at(i) == '.') {
        plain += '.';
        for (++i; IsDigit(at(i)); ++i) {
            plain += at(i);
            anyDigit = true;
        }
    }
    if (!anyDigit) return std::nullopt;
    if (at(i) == 'e' || at(i) == 'E') {
        plain += 'e';
        ++i;
        if (at(i) == '+' || at(i) == '-') plain += text[i++];
        // An exponent mark must be followed by a digit, so "1e" and "1e+" give none.
        if (!IsDigit(at(i))) return std::nullopt;
        for (; IsDigit(at(i)); ++i) plain += at(i);
    }
    // Leftover characters reject the whole text, so "1.5x" is not read as 1.5.
    if (i != text.size()) return std::nullopt;
    float value = 0;
    const auto [end, error] = Engine::FromChars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
    return value;
}

}  // namespace Vortil::HyperCasual
