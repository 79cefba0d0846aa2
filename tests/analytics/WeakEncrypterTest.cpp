/*
 * Checks a file format that stores a four-byte hash followed by text XORed with a repeating key,
 * and a plain mode that stores the bare text when no key is given. Tests save through the class,
 * then read, damage or replace the raw file in a temporary folder and load it again. Errors come
 * back as exception pointers, where null means success, and the loaded value is left empty on
 * failure.
 */
#include "analytics/WeakEncrypter.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "AnalyticsTestSupport.h"
#include "engine/core/LogCapture.h"

namespace {

using Vortil::WeakEncrypter;
using Bytes = std::vector<std::uint8_t>;

// Rethrows the stored exception to reach its text. The pointer must not be null, since rethrowing
// a null one is undefined.
std::string Message(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

Bytes ReadBytes(const std::string& path) {
    const std::string text = AnalyticsTest::ReadText(path);
    return {text.begin(), text.end()};
}

void WriteBytes(const std::string& path, const Bytes& bytes) {
    AnalyticsTest::WriteText(path, std::string(bytes.begin(), bytes.end()));
}

class WeakEncrypterTest : public ::testing::Test {
protected:
    AnalyticsTest::TempFolder folder;
    // Built from folder, so it has to be declared after it.
    std::string path = folder.File("secret.bin");
    Engine::LogCapture log;
};

// The scrambled bytes are 0x41 ^ 0x6B = 0x2A and 0x42 ^ 0x6B = 0x29, the last two of the six; the
// first four are the hash, highest byte first.
TEST_F(WeakEncrypterTest, WritesTheHashBigEndianThenTheTextXoredWithTheKey) {
    // "AB" with key "k": 0x41^0x6B, 0x42^0x6B; the hash of those two bytes under the
    // scheme's constants. A change of constants makes old files unreadable, so it is pinned.
    EXPECT_EQ(WeakEncrypter::Encrypt("AB", "k"), (Bytes{0x3B, 0x76, 0xDA, 0x14, 0x2A, 0x29}));
    // The empty text is the initial value alone, and reads back with any key.
    const Bytes empty = WeakEncrypter::Encrypt("", "key");
    EXPECT_EQ(empty, (Bytes{0x81, 0x1C, 0x9D, 0xC5}));
    EXPECT_EQ(WeakEncrypter::Decrypt(empty, "other"), std::optional<std::string>(""));
}

TEST_F(WeakEncrypterTest, SaveThenLoadReturnsTheText) {
    const std::pair<std::string, std::string> cases[] = {
        {"", "k"},
        {"hello", "k"},
        {"a text much longer than its key, so the key wraps many times", "key"},
        {"short", "a key longer than the text"},
        {"\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80", "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87"},
    };
    // Every round saves to the same path, so a save must replace the earlier content, including
    // when the new text is shorter.
    for (const auto& [text, key] : cases) {
        ASSERT_EQ(WeakEncrypter::Save(text, key, path), nullptr) << text;
        std::optional<std::string> loaded;
        EXPECT_EQ(WeakEncrypter::Load(key, path, loaded), nullptr) << text;
        EXPECT_EQ(loaded, text);
    }
}

TEST_F(WeakEncrypterTest, LoadWithAnotherKeyPassesAndUnscramblesWithThatKey) {
    ASSERT_EQ(WeakEncrypter::Save("abc", "k", path), nullptr);
    std::optional<std::string> loaded;
    // The hash covers the scrambled bytes, not the text or the key, so a wrong key isn't detected:
    // 'a' (0x61) simply comes back as 0x60, a backquote.
    EXPECT_EQ(WeakEncrypter::Load("j", path, loaded), nullptr);
    EXPECT_EQ(loaded, "`cb");  // each byte ^ 'k' ^ 'j' = ^ 0x01
}

TEST_F(WeakEncrypterTest, LoadWithAnotherKeyGivesValidUtf8EvenWhenTheBytesAreNot) {
    // The file holds 0A 09 08 after the hash. XORed with C3 A9 and then C3 again as the key wraps,
    // they give C9 A0 CB; the lone CB is replaced by U+FFFD.
    ASSERT_EQ(WeakEncrypter::Save("abc", "k", path), nullptr);
    std::optional<std::string> loaded;
    // Unscrambled with "\xC3\xA9" the bytes are C9 A0 (a character) and a lone CB.
    EXPECT_EQ(WeakEncrypter::Load("\xC3\xA9", path, loaded), nullptr);
    EXPECT_EQ(loaded, "\xC9\xA0\xEF\xBF\xBD");
}

TEST_F(WeakEncrypterTest, AChangedByteFailsTheHashCheck) {
    ASSERT_EQ(WeakEncrypter::Save("some saved text", "key", path), nullptr);
    const Bytes saved = ReadBytes(path);
    // Offsets 0, 1 and 3 fall in the hash, 4 is the first scrambled byte, and the last is 18, as
    // 15 bytes of text follow the hash.
    for (std::size_t offset :
         {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{4}, saved.size() - 1}) {
        Bytes damaged = saved;
        damaged[offset] ^= 0x01;
        WriteBytes(path, damaged);
        // Starts with a value to show that a failed load clears it.
        std::optional<std::string> loaded = "stale";
        const std::exception_ptr error = WeakEncrypter::Load("key", path, loaded);
        ASSERT_NE(error, nullptr) << "offset " << offset;
        EXPECT_EQ(Message(error), "hash value not match.") << "offset " << offset;
        EXPECT_FALSE(loaded.has_value());
    }
}

TEST_F(WeakEncrypterTest, ContentShorterThanTheHashFailsInBothModes) {
    // Three bytes can't hold the four-byte hash. The length is checked without a key too, so plain
    // content this short is also refused.
    WriteBytes(path, {'a', 'b', 'c'});
    for (WeakEncrypter::Key key : {WeakEncrypter::Key("k"), WeakEncrypter::Key()}) {
        std::optional<std::string> loaded;
        EXPECT_EQ(Message(WeakEncrypter::Load(key, path, loaded)), "hash value not match.");
        EXPECT_FALSE(loaded.has_value());
    }
}

TEST_F(WeakEncrypterTest, PlainModeWritesAndReadsTheBareText) {
    // A missing key selects plain mode, with a warning; an empty key is a different case and is an
    // error when there is text to scramble.
    ASSERT_EQ(WeakEncrypter::Save("plain text", std::nullopt, path), nullptr);
    EXPECT_EQ(AnalyticsTest::ReadText(path), "plain text");
    EXPECT_TRUE(log.Contains(Engine::LogType::Warning,
                             "WeakEncrypter.Encrypt() : no key. return plain text."));
    std::optional<std::string> loaded;
    EXPECT_EQ(WeakEncrypter::Load(std::nullopt, path, loaded), nullptr);
    EXPECT_EQ(loaded, "plain text");
}

TEST_F(WeakEncrypterTest, FailuresAreReturnedNotThrown) {
    std::optional<std::string> loaded;
    EXPECT_NE(WeakEncrypter::Load("k", folder.File("missing.bin"), loaded), nullptr);
    EXPECT_FALSE(loaded.has_value());

    EXPECT_NE(WeakEncrypter::Save("text", "k", folder.File("no/such/folder/x.bin")), nullptr);

    // An empty key cannot scramble text: nothing is written.
    EXPECT_NE(WeakEncrypter::Save("text", "", path), nullptr);
    EXPECT_FALSE(std::filesystem::exists(path));
    // Reading keyed content with an empty key is logged and reported as not matching.
    ASSERT_EQ(WeakEncrypter::Save("text", "k", path), nullptr);
    EXPECT_EQ(Message(WeakEncrypter::Load("", path, loaded)), "hash value not match.");
    // Only the load with the empty key logs an exception. The missing file, the missing folder and
    // the refused save above report through their return value alone.
    EXPECT_EQ(log.Count(Engine::LogType::Exception), 1u);
}

TEST_F(WeakEncrypterTest, ObjectsAreSavedAsCompactJsonAndLoadBack) {
    const std::map<std::string, int> record{{"coins", 12}, {"level", 3}};
    // std::map iterates in key order, so the JSON can be compared as an exact string.
    ASSERT_EQ(WeakEncrypter::Save(record, std::nullopt, path), nullptr);
    EXPECT_EQ(AnalyticsTest::ReadText(path), R"({"coins":12,"level":3})");

    ASSERT_EQ(WeakEncrypter::Save(record, "key", path), nullptr);
    std::optional<std::map<std::string, int>> loaded;
    EXPECT_EQ(WeakEncrypter::Load("key", path, loaded), nullptr);
    EXPECT_EQ(loaded, record);

    // The key and the hash are right here; it is turning a JSON object into an int that fails.
    std::optional<int> wrongType;
    EXPECT_NE(WeakEncrypter::Load("key", path, wrongType), nullptr);
    EXPECT_FALSE(wrongType.has_value());
}

}  // namespace
