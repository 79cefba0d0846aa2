#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Exception.h"

using namespace Engine;

// Not in an anonymous namespace: only functions with external linkage have names in the
// dynamic symbol table that traces are read from.
namespace exception_test {

struct ParseError : Exception {
    using Exception::Exception;
};

// One level of derivation inheriting the constructor, one with a constructor of its own.
struct LevelFormatError : ParseError {
    explicit LevelFormatError(const std::string& file) : ParseError("bad level file " + file) {}
};

[[gnu::noinline]] void ThrowFromHere() { throw ParseError("bad level file"); }

[[gnu::noinline]] void ThrowDerivedFromHere() { throw LevelFormatError("1-tutorial"); }

// A constructor that throws is the maker, not part of the exception.
struct LevelLoader {
    [[gnu::noinline]] LevelLoader() { throw ParseError("no levels"); }
};

[[gnu::noinline]] void ThrowFromConstructor() { LevelLoader loader; }

[[gnu::noinline]] std::string InnerCapture(int skip) { return CaptureStackTrace(skip); }

[[gnu::noinline]] std::string OuterCapture(int skip) {
    std::string trace = InnerCapture(skip);
    trace += "";  // keeps this frame from becoming a tail call
    return trace;
}

}  // namespace exception_test

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TEST(Exception, TraceStartsAtTheFunctionThatMadeIt) {
    struct Case {
        void (*thrower)();
        const char* message;
        const char* firstFrame;
    };
    for (const Case c : {Case{exception_test::ThrowFromHere, "bad level file", "exception_test::ThrowFromHere()"},
                         Case{exception_test::ThrowDerivedFromHere, "bad level file 1-tutorial",
                              "exception_test::ThrowDerivedFromHere()"},
                         Case{exception_test::ThrowFromConstructor, "no levels",
                              "exception_test::LevelLoader::LevelLoader()"}}) {
        try {
            c.thrower();
            FAIL() << "no exception";
        } catch (const std::exception& caught) {
            const auto& e = dynamic_cast<const Exception&>(caught);
            EXPECT_STREQ(e.what(), c.message);
            const auto lines = Lines(e.StackTrace());
            ASSERT_FALSE(lines.empty());
            // The exception's own constructors are not part of the trace.
            EXPECT_EQ(lines[0].rfind(c.firstFrame, 0), 0u) << e.StackTrace();
            EXPECT_NE(e.StackTrace().find("TestBody"), std::string::npos) << e.StackTrace();
        }
    }
}

TEST(Exception, TraceHasOneDemangledFramePerLine) {
    const std::string trace = exception_test::OuterCapture(0);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back(), '\n');
    for (const auto& line : Lines(trace)) {
        EXPECT_FALSE(line.empty());
        EXPECT_EQ(line.rfind("_Z", 0), std::string::npos) << "mangled: " << line;
    }
}

TEST(Exception, CaptureSkipsTheRequestedNumberOfFrames) {
    struct Case {
        int skip;
        const char* firstFrame;
    };
    for (const Case c : {Case{0, "exception_test::InnerCapture"}, Case{1, "exception_test::OuterCapture"},
                         Case{2, "Exception_CaptureSkipsTheRequestedNumberOfFrames_Test::TestBody"},
                         Case{-3, "exception_test::InnerCapture"}}) {
        const auto lines = Lines(exception_test::OuterCapture(c.skip));
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].rfind(c.firstFrame, 0), 0u) << "skip " << c.skip << ": " << lines[0];
    }
}
