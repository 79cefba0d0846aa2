/*
 * Walks UTF-8 text one decoding step at a time and counts what each step takes in UTF-16. Decode
 * classifies the bytes at one position, and the length and cut loops advance by the length it
 * reports, which is at least one, so they end. Sanitize is a cut whose limit no text can reach.
 */
#include "analytics/Utf8Text.h"

#include <cstdint>

namespace Vortil::Utf8Text {
namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

// One step of decoding: the bytes taken and whether they form a well-formed character.
// A malformed sequence takes its maximal valid prefix (at least one byte).
struct Step {
    std::size_t length;
    bool valid;
    bool supplementary;  // four-byte form: two UTF-16 units
};

// `at` must lie inside the text, because the lead byte is read without a check.
Step Decode(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80) return {1, true, false};

    std::size_t need = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the range allowed for the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
    } else if (lead == 0xE0) {
        // E0 followed by 80 to 9F would spell a character that fits in two bytes, so the second
        // byte starts at A0; F0 gets its own lower bound for the same reason.
        need = 2, low = 0xA0;
    } else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF) {
        need = 2;
    } else if (lead == 0xED) {
        need = 2, high = 0x9F;  // no encoded surrogates
    } else if (lead == 0xF0) {
        need = 3, low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        need = 3;
    } else if (lead == 0xF4) {
        need = 3, high = 0x8F;  // nothing above U+10FFFF
    } else {
        return {1, false, false};
    }
    for (std::size_t k = 1; k <= need; ++k) {
        // The offending byte is not taken, so the next step starts on it: E2 82 41 becomes one
        // U+FFFD for two bytes, then 'A'.
        if (at + k >= text.size()) return {k, false, false};
        const std::uint8_t b = byte(at + k);
        const std::uint8_t lo = k == 1 ? low : 0x80;
        const std::uint8_t hi = k == 1 ? high : 0xBF;
        if (b < lo || b > hi) return {k, false, false};
    }
    return {need + 1, true, need == 3};
}

}  // namespace

std::string Sanitize(std::string_view text) {
    return CutToUtf16Units(text, text.size() * 2);
}

std::size_t Utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t at = 0; at < text.size();) {
        const Step step = Decode(text, at);
        units += step.supplementary ? 2 : 1;
        at += step.length;
    }
    return units;
}

std::string CutToUtf16Units(std::string_view text, std::size_t maxUnits, bool* wasCut) {
    std::string out;
    // A starting capacity, not a limit: one malformed byte grows to three on output.
    out.reserve(text.size() < maxUnits * 3 ? text.size() : maxUnits * 3);
    std::size_t units = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const Step step = Decode(text, at);
        const std::size_t width = step.supplementary ? 2 : 1;
        // Leaves `at` short of the end, which is what `wasCut` reports.
        if (units + width > maxUnits) break;
        if (step.valid) {
            out.append(text.substr(at, step.length));
        } else {
            out.append(Replacement);
        }
        units += width;
        at += step.length;
    }
    if (wasCut) *wasCut = at < text.size();
    return out;
}

}  // namespace Vortil::Utf8Text
