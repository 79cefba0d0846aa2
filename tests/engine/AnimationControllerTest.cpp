/*
 * Parses short JSON literals into animator controllers and checks what comes out: the order of
 * states, names resolved to indices, the order and types of event arguments, the default state and
 * the errors for bad input. Each test builds its own controller, so nothing is shared between
 * them. The second argument of FromJson names the source, and the error test expects that name, in
 * quotes, in each message.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Exception.h"

using Engine::AnimatorController;

TEST(AnimationControllerTest, ReadsStatesEventsAndTheirLinks) {
    auto c = AnimatorController::FromJson(R"({
      "defaultState": "Run",
      "states": [
        { "name": "Slash", "length": 0.4, "next": "Run",
          "events": [ { "time": 0.9, "function": "TrailSet", "bool": false },
                      { "time": 0.1, "function": "TrailTimeSet", "float": 0.3 },
                      { "time": 0.1, "function": "TrailSet", "bool": true } ] },
        { "name": "Run", "length": 1.2, "loop": true }
      ] })",
                                          "Characters/Hero");
    // States keep the order written, so Slash is 0 and Run is 1. The names in "defaultState" and
    // "next" come back as these indices, which is why both are 1 here.
    ASSERT_EQ(c->states().size(), 2u);
    EXPECT_EQ(c->defaultState(), 1);
    const auto& slash = c->states()[0];
    EXPECT_FLOAT_EQ(slash.length, 0.4f);
    EXPECT_FALSE(slash.loop);
    EXPECT_EQ(slash.next, 1);
    // Run gives no "next", which is stored as -1, the same value FindState returns for an unknown
    // name.
    EXPECT_EQ(c->states()[1].next, -1);
    // Sorted by time, ties in the order written.
    ASSERT_EQ(slash.events.size(), 3u);
    // Written order is 0.9, 0.1, 0.1. Sorting by time with ties kept gives TrailTimeSet,
    // TrailSet(true), TrailSet(false); an unstable sort could swap the first two.
    EXPECT_EQ(slash.events[0].function, "TrailTimeSet");
    // std::get throws when the variant holds another type, so this also checks that the "float"
    // key chose the float alternative.
    EXPECT_EQ(std::get<float>(slash.events[0].argument), 0.3f);
    EXPECT_EQ(slash.events[1].function, "TrailSet");
    EXPECT_TRUE(std::get<bool>(slash.events[1].argument));
    EXPECT_FALSE(std::get<bool>(slash.events[2].argument));
    EXPECT_EQ(c->FindState("Run"), 1);
    EXPECT_EQ(c->FindState(AnimatorController::StringToHash("Slash")), 0);
    EXPECT_EQ(c->FindState("Walk"), -1);
    EXPECT_NE(AnimatorController::StringToHash("Run"), AnimatorController::StringToHash("Slash"));
}

TEST(AnimationControllerTest, TheFirstStateIsTheDefaultWhenNoneIsNamed) {
    auto c = AnimatorController::FromJson(
        R"({"states": [{"name": "A", "length": 1}, {"name": "B", "length": 1}]})", "x");
    EXPECT_EQ(c->defaultState(), 0);
}

TEST(AnimationControllerTest, BadDataNamesTheSourceAndTheField) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each row holds one fault and a fragment of the message expected for it. Indices in the paths
    // count from 0, and a duplicate name is reported at its second use, hence states[1]. In the
    // 1e309 row, column 41 is the last character of the number. 1e300 fits a double but not a
    // float, and 4294967296 is 2^32, one more than 32 bits can hold.
    const Case cases[] = {
        {R"({"states": [)", "JSON"},
        {R"([])", "root"},
        {R"({"states": []})", "states: must be a non-empty array"},
        {R"({"states": [{"length": 1}]})", "states[0]: \"name\" is missing"},
        {R"({"states": [{"name": "A", "length": 0}]})", "states[0].length"},
        {R"({"states": [{"name": "A", "length": -2}]})", "states[0].length"},
        {R"({"states": [{"name": "A", "length": 1}, {"name": "A", "length": 1}]})",
         "states[1].name: 'A' is used twice"},
        {R"({"states": [{"name": "A", "length": 1, "next": "B"}]})",
         "states[0].next: no state is named 'B'"},
        {R"({"states": [{"name": "A", "length": 1, "loop": true, "next": "A"}]})",
         "a looping state has no next state"},
        {R"({"defaultState": "Z", "states": [{"name": "A", "length": 1}]})",
         "defaultState: no state is named 'Z'"},
        {R"({"states": [{"name": "A", "length": 1, "events": [{"time": 1.5, "function": "F"}]}]})",
         "states[0].events[0].time"},
        {R"({"states": [{"name": "A", "length": 1, "events": [{"time": 0.5}]}]})",
         "states[0].events[0]: \"function\" is missing"},
        {R"({"states": [{"name": "A", "length": 1, "events": [{"time": 0.5, "function": "F", "float": 1, "int": 2}]}]})",
         "at most one argument"},
        {R"({"states": [{"name": "A", "length": 1, "events": [{"time": 0.5, "function": "F", "int": 1.5}]}]})",
         "events[0].int"},
        // Numbers beyond a double, or beyond what the field holds.
        {R"({"states": [{"name": "A", "length": 1e309}]})",
         "JSON: line 1, column 41: number overflow parsing '1e309'"},
        {R"({"states": [{"name": "A", "length": 1e300}]})", "states[0].length"},
        {R"({"states": [{"name": "A", "length": 1, "events": [{"time": 0.5, "function": "F", "float": 1e300}]}]})",
         "events[0].float: must be a finite number"},
        {R"({"states": [{"name": "A", "length": 1, "events": [{"time": 0.5, "function": "F", "int": 4294967296}]}]})",
         "events[0].int: must be a whole number that fits in 32 bits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            AnimatorController::FromJson(c.json, "Characters/Bad");
            // ADD_FAILURE records the failure without throwing, so the remaining rows still run.
            // An exception of another type is not caught below and would end the test.
            ADD_FAILURE() << "no error";
        } catch (const Engine::Exception& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("'Characters/Bad'"), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}
