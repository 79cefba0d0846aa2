/*
 * Checks how test groups are drawn into a list of "prefix_value" strings and read back by slot.
 * Draw picks among an entry's values with the engine's random generator, which the tests seed
 * beforehand. Queries check the slot and the exact prefix, then parse the rest, and return the
 * caller's default where one of these steps fails. Empty strings hold the place of absent groups
 * so that later slots keep their numbers.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/core/Random.h"
#include "services/AbTestGroups.h"

namespace {

using Vortil::HyperCasual::AbTestEntry;
using Vortil::HyperCasual::AbTestGroups;
using List = std::vector<std::string>;

TEST(AbTestGroupsTest, EntriesInIndexOrderFillTheirSlotsAndGapsStayEmpty) {
    Engine::Random::InitState(1);
    List list;
    // With one value per entry the draw has a single outcome, whatever the seed.
    const std::vector<AbTestEntry> entries{AbTestEntry(0, "tutorial", {"on"}),
                                           AbTestEntry(2, "level", {"12"})};
    AbTestGroups::Draw(entries, list);
    // No entry has index 1, so an empty string pads that slot and "level" stays at 2.
    EXPECT_EQ(list, (List{"tutorial_on", "", "level_12"}));
}

TEST(AbTestGroupsTest, AnEntryGivenOutOfOrderLandsAtTheEndOfTheList) {
    Engine::Random::InitState(1);
    List list;
    const std::vector<AbTestEntry> entries{AbTestEntry(2, "b", {"x"}), AbTestEntry(0, "a", {"y"})};
    AbTestGroups::Draw(entries, list);
    // Index 2 comes first and pads slots 0 and 1. Index 0 then does not go back to its slot but is
    // appended at 3, so a lookup by its own index finds an empty string.
    EXPECT_EQ(list, (List{"", "", "b_x", "a_y"}));
}

TEST(AbTestGroupsTest, AnEntryWithoutValuesIsSkippedWithAnError) {
    // Capturing has to begin before Draw, or the error would be missed.
    Engine::LogCapture log;
    Engine::Random::InitState(1);
    List list;
    const std::vector<AbTestEntry> entries{AbTestEntry(0, "empty", {}), AbTestEntry(1, "b", {"x"})};
    AbTestGroups::Draw(entries, list);
    // The skipped entry's slot still exists, because the next entry pads the list up to its own
    // index 1.
    EXPECT_EQ(list, (List{"", "b_x"}));
    EXPECT_TRUE(
        log.Contains(Engine::LogType::Error,
                     "SystemService.InitializeAbTest(): Entry has no value. index=0 prefix=empty"));
}

TEST(AbTestGroupsTest, EveryValueCanBeDrawn) {
    Engine::Random::InitState(7);
    std::set<std::string> seen;
    const std::vector<AbTestEntry> entries{AbTestEntry(0, "t", {"a", "b", "c"})};
    // If the draws are even, the chance that 200 of them miss one of three values is about 3 *
    // (2/3)^200, practically nil, and the fixed seed makes the run repeatable.
    for (int i = 0; i < 200; ++i) {
        // A fresh list per round makes sure that slot 0 holds this round's draw.
        List list;
        AbTestGroups::Draw(entries, list);
        ASSERT_EQ(list.size(), 1u);
        seen.insert(list[0]);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"t_a", "t_b", "t_c"}));
}

TEST(AbTestGroupsTest, CreateBoolGivesOnThenOff) {
    const AbTestEntry entry = AbTestEntry::CreateBool(3, "tutorial");
    EXPECT_EQ(entry.index, 3);
    EXPECT_EQ(entry.prefix, "tutorial");
    // Values are stored without the prefix; Draw joins the two with an underscore.
    EXPECT_EQ(entry.values, (List{"on", "off"}));
}

TEST(AbTestGroupsTest, UserPropertiesNameEverySlotIncludingEmptyOnes) {
    // The number in a property name is the position in the list, so the empty slot has to be
    // reported for the names to match the slots.
    const auto pairs = AbTestGroups::UserProperties({"tutorial_on", "", "level_12"});
    const std::vector<std::pair<std::string, std::string>> expected{
        {"test_group_0", "tutorial_on"}, {"test_group_1", ""}, {"test_group_2", "level_12"}};
    EXPECT_EQ(pairs, expected);
    EXPECT_TRUE(AbTestGroups::UserProperties({}).empty());
}

TEST(AbTestGroupsTest, RawAndStringQueriesCheckTheSlotAndThePrefix) {
    const List list{"tutorial_on", "", "level_12", "tutorial"};
    EXPECT_EQ(AbTestGroups::RawValue(list, 0), "tutorial_on");
    // An empty slot yields an empty string, while an index outside the list, negative or too
    // large, yields nullopt, so a caller can tell the two apart.
    EXPECT_EQ(AbTestGroups::RawValue(list, 1), "");
    EXPECT_EQ(AbTestGroups::RawValue(list, 4), std::nullopt);
    EXPECT_EQ(AbTestGroups::RawValue(list, -1), std::nullopt);
    EXPECT_EQ(AbTestGroups::RawValue({}, 0), std::nullopt);

    struct Case {
        int index;
        const char* prefix;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {0, "tutorial", "on"},
        {0, "tutoria", "dflt"},   // the character after the prefix is 'l', not '_'
        {0, "Tutorial", "dflt"},  // prefixes are compared exactly
        {2, "level", "12"},
        {2, "tutorial", "dflt"},  // another test's slot
        {1, "tutorial", "dflt"},  // empty slot
        {3, "tutorial", "dflt"},  // no "_" at all
        {9, "tutorial", "dflt"},  // outside the list
    };
    for (const Case& c : cases)
        EXPECT_EQ(AbTestGroups::StringValue(list, c.index, c.prefix, "dflt"), c.expected)
            << c.index << " " << c.prefix;
    // The default is itself optional, so a caller can pass nullopt to learn that there is no
    // value.
    EXPECT_EQ(AbTestGroups::StringValue(list, 9, "tutorial", std::nullopt), std::nullopt);
}

TEST(AbTestGroupsTest, TypedQueriesParseTheValueOrFallBackToTheDefault) {
    const List list{"t_on",       "t_OFF",     "t_maybe",   "t_",   "level_12", "level_abc",
                    "level_ -7 ", "f_1,234.5", "f_-2.5e-1", "f_.5", "f_1.2.3"};
    // Bool: "on" / "off" in any case.
    EXPECT_TRUE(AbTestGroups::BoolValue(list, 0, "t", false));
    // The default is the opposite of the expected result, so falling back to it could not pass for
    // parsing "OFF".
    EXPECT_FALSE(AbTestGroups::BoolValue(list, 1, "t", true));
    // "maybe" is neither word, so the default comes back; trying both true and false shows that it
    // is not a fixed answer.
    EXPECT_TRUE(AbTestGroups::BoolValue(list, 2, "t", true));
    EXPECT_FALSE(AbTestGroups::BoolValue(list, 2, "t", false));
    EXPECT_TRUE(AbTestGroups::BoolValue(list, 3, "t", true));  // empty value
    EXPECT_TRUE(AbTestGroups::BoolValue(list, 0, "x", true));  // prefix mismatch
    // Int.
    EXPECT_EQ(AbTestGroups::IntValue(list, 4, "level", 5), 12);
    EXPECT_EQ(AbTestGroups::IntValue(list, 5, "level", 5), 5);
    // Blanks around the number are ignored, so " -7 " parses.
    EXPECT_EQ(AbTestGroups::IntValue(list, 6, "level", 5), -7);
    EXPECT_EQ(AbTestGroups::IntValue(list, 3, "t", 5), 5);
    EXPECT_EQ(AbTestGroups::IntValue(list, 40, "level", 5), 5);
    // Float.
    EXPECT_EQ(AbTestGroups::FloatValue(list, 7, "f", 0), 1234.5f);
    EXPECT_EQ(AbTestGroups::FloatValue(list, 8, "f", 0), -0.25f);
    EXPECT_EQ(AbTestGroups::FloatValue(list, 9, "f", 0), 0.5f);
    // Two decimal points make the whole text invalid; it is not read as 1.2 with a rest.
    EXPECT_EQ(AbTestGroups::FloatValue(list, 10, "f", 9), 9);
    // Whole numbers are valid floats as well, so the "level" slot can be read through either
    // query.
    EXPECT_EQ(AbTestGroups::FloatValue(list, 4, "level", 9), 12);
}

TEST(AbTestGroupsTest, NumberParsingAcceptsTheDecimalFormsOnly) {
    struct IntCase {
        const char* text;
        std::optional<int> value;
    };
    // 2147483647 is the largest 32-bit int, and one more is refused instead of wrapping round.
    // Blanks may surround the number but not split it. Commas are refused here, although
    // ParseFloat accepts them between digits.
    for (const IntCase& c :
         {IntCase{"42", 42}, IntCase{"+42", 42}, IntCase{"\t-42\n", -42},
          IntCase{"2147483647", 2147483647}, IntCase{"2147483648", std::nullopt},
          IntCase{"4 2", std::nullopt}, IntCase{"0x10", std::nullopt}, IntCase{"1.0", std::nullopt},
          IntCase{"-", std::nullopt}, IntCase{"", std::nullopt}, IntCase{"1,000", std::nullopt}})
        EXPECT_EQ(AbTestGroups::ParseInt(c.text), c.value) << "'" << c.text << "'";

    struct FloatCase {
        const char* text;
        std::optional<float> value;
    };
    // Commas are dropped when they follow a digit, so "1,000,000" is 1e6 but ",5" fails. A point
    // may lack digits on one side, not on both, and an exponent needs digits. "inf" and "nan" are
    // refused, although C's strtof would take them.
    for (const FloatCase& c :
         {FloatCase{"1.5", 1.5f}, FloatCase{" -1.5 ", -1.5f}, FloatCase{"+2", 2.0f},
          FloatCase{"1e3", 1000.0f}, FloatCase{"1E+3", 1000.0f}, FloatCase{"5.", 5.0f},
          FloatCase{"1,000,000", 1e6f}, FloatCase{",5", std::nullopt},
          FloatCase{"1e", std::nullopt}, FloatCase{"inf", std::nullopt},
          FloatCase{"nan", std::nullopt}, FloatCase{".", std::nullopt},
          FloatCase{"1.5f", std::nullopt}, FloatCase{"", std::nullopt},
          FloatCase{"1.5.", std::nullopt}})
        EXPECT_EQ(AbTestGroups::ParseFloat(c.text), c.value) << "'" << c.text << "'";
}

}  // namespace
