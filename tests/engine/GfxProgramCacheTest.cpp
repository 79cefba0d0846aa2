/*
 * Checks that GL programs are kept on disk between uses, and that an entry which is damaged or
 * belongs to other sources is replaced by a fresh build. Make builds a program under one fixed
 * name and tells whether it came from the cache, while Bytes and Write read and replace that
 * entry's file. The calls within a test share one folder, so each Make sees what the one before it
 * left.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GfxTestSupport.h"
#include "engine/core/Exception.h"
#include "engine/gfx/ProgramCache.h"
#include "engine/gfx/ShaderProgram.h"

namespace {

const char* const kVertex = R"(
in vec3 a_position;
void main() { gl_Position = vec4(a_position, 1.0); }
)";
const char* const kFragment = R"(
uniform vec4 u_tint;
out vec4 o_color;
void main() { o_color = u_tint; }
)";
const char* const kOtherFragment = R"(
uniform vec4 u_tint;
out vec4 o_color;
void main() { o_color = u_tint * 0.5; }
)";

class GfxProgramCacheTest : public Testing::GfxFixture {
protected:
    void SetUp() override {
        GfxFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked about
        // here before the driver is.
        if (IsSkipped()) return;
        if (!Engine::ProgramCache::Supported())
            GTEST_SKIP() << "the driver has no program binaries";
        // The process id keeps test runs going on at the same time apart; the removal below clears
        // what an earlier process with the same id may have left.
        folder_ = std::filesystem::temp_directory_path() /
                  ("inkblade-programs-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        cache_ = std::make_unique<Engine::ProgramCache>(folder_);
    }
    void TearDown() override {
        // TearDown runs after a skip too, when cache_ may still be null.
        cache_.reset();
        std::filesystem::remove_all(folder_);
        GfxFixture::TearDown();
    }

    // A program made through the cache, used once; whether it came from the cache.
    bool Make(const char* fragment = kFragment) {
        Engine::ShaderProgram program("Probe", kVertex, fragment, cache_.get());
        // Use comes before fromCache because the program is made at its first use, not in the
        // constructor.
        program.Use();
        EXPECT_NE(program.Location("u_tint"), -1) << "a working program either way";
        return program.fromCache();
    }
    std::vector<char> Bytes() const {
        std::ifstream in(cache_->FileOf("Probe"), std::ios::binary);
        // A file that is missing or cannot be opened reads as no bytes.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Write(const std::vector<char>& bytes) const {
        std::ofstream out(cache_->FileOf("Probe"), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path folder_;
    std::unique_ptr<Engine::ProgramCache> cache_;
};

TEST_F(GfxProgramCacheTest, AProgramBuiltOnceIsLoadedFromTheCacheNextTime) {
    EXPECT_FALSE(Make());
    EXPECT_TRUE(std::filesystem::exists(cache_->FileOf("Probe")));
    EXPECT_TRUE(Make());
    EXPECT_TRUE(Make());
}

TEST_F(GfxProgramCacheTest, ADamagedOrStaleEntryIsBuiltFromSourceAndWrittenAnew) {
    ASSERT_FALSE(Make());
    const std::vector<char> good = Bytes();
    // The cases below cut 7 bytes off the end and take the first 12, so the entry must be long
    // enough for both.
    ASSERT_GT(good.size(), 40u);
    struct Case {
        const char* what;
        std::vector<char> bytes;
    };
    std::vector<char> flipped = good;
    // Xor with a value other than zero changes the byte whatever it held.
    flipped[flipped.size() / 2] ^= 0x5a;
    std::vector<char> mark = good;
    mark[0] = 'X';
    const Case cases[] = {
        {"cut short", {good.begin(), good.end() - 7}},
        {"a payload byte changed", flipped},
        {"another mark", mark},
        {"only a header's worth", {good.begin(), good.begin() + 12}},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.bytes);
        EXPECT_FALSE(Make()) << "not trusted";
        // This needs the driver to give the same binary for the same sources each time. It also
        // hands the next case a good entry to start from.
        EXPECT_EQ(Bytes(), good) << "written anew";
        EXPECT_TRUE(Make());
    }
    // Other sources under the same name: a stale entry, replaced by the new program's.
    EXPECT_FALSE(Make(kOtherFragment));
    EXPECT_NE(Bytes(), good);
    EXPECT_TRUE(Make(kOtherFragment));
    // One name holds one entry, so the other shader's program has pushed out the first, which must
    // be built again.
    EXPECT_FALSE(Make());
}

TEST_F(GfxProgramCacheTest, AShaderThatDoesNotCompileSaysSoAtItsFirstUseAndIsNotKept) {
    Engine::ShaderProgram broken("Broken", kVertex, "out vec4 o_color; void main() { o_color = ; }",
                                 cache_.get());
    try {
        broken.Use();
        // FAIL leaves the test without throwing, so the catch below sees only what Use threw.
        FAIL() << "no error";
    } catch (const Engine::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("shader Broken (fragment) does not compile"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_THROW(broken.Use(), Engine::Exception) << "and at every use after";
    EXPECT_FALSE(std::filesystem::exists(cache_->FileOf("Broken")));
}

}  // namespace
