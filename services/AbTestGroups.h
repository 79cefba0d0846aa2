// The A/B groups of an installation as kept in the save record: a list whose entry i is
// "<prefix>_<value>" for test i, or "" for a slot no test filled. Drawing appends to the
// list, so tests land in their slot only when given in ascending index order, each
// index once. The queries read an entry back, checking its prefix.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/AbTestEntry.h"

namespace Vortil::HyperCasual {

class AbTestGroups {
public:
    // Draws one value per entry, in the order given, uniformly from the engine's seeded
    // random source (so a run's seed decides the groups). An entry without values is
    // skipped with an error line.
    static void Draw(std::span<const AbTestEntry> entries, std::vector<std::string>& list);

    // The user properties that report the list: ("test_group_<i>", entry i) per slot.
    static std::vector<std::pair<std::string, std::string>> UserProperties(
        const std::vector<std::string>& list);

    // Entry `index`; none outside the list.
    static std::optional<std::string> RawValue(const std::vector<std::string>& list, int index);
    // The drawn value of slot `index` after "<prefix>_"; `defaultValue` when the slot is
    // missing or holds another test's value.
    static std::optional<std::string> StringValue(const std::vector<std::string>& list, int index,
                                                  std::string_view prefix,
                                                  std::optional<std::string> defaultValue);
    // "on" / "off" in any case; anything else, or a missing or empty value, the default.
    static bool BoolValue(const std::vector<std::string>& list, int index, std::string_view prefix,
                          bool defaultValue);
    // A decimal integer with optional sign and surrounding white space.
    static int IntValue(const std::vector<std::string>& list, int index, std::string_view prefix,
                        int defaultValue);
    // A decimal number: sign, digits with "," group separators, "." and an exponent.
    static float FloatValue(const std::vector<std::string>& list, int index,
                            std::string_view prefix, float defaultValue);

    // The number forms above, on their own; none when the text does not parse.
    static std::optional<int> ParseInt(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);
};

}  // namespace Vortil::HyperCasual
