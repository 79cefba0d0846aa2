/*
 * Checks reading a file in one go into a vector of bytes: files are written to a temporary folder,
 * read back and compared byte for byte. The vector passed in is reused output, so its old contents
 * must be gone after success and failure alike.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/WholeFile.h"
#include "support/TempFolder.h"

namespace {

// Binary mode keeps line ends from being translated on Windows. The stream is a temporary, so it
// is flushed and closed when the statement ends, before anyone reads the file.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace

TEST(WholeFileTest, ReadsEveryByteOfFilesOfAnySize) {
    const Testing::TempFolder folder;
    // The odd 17 bytes keep the size from being a multiple of a round block size.
    std::string large(3 * 1024 * 1024 + 17, '\0');
    // As 131 is odd, 256 successive bytes take all 256 values: 0, 131, 6 and so on.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 131) % 256);
    // The length 8 is explicit because the text starts with a zero byte. The literal is split
    // since the "e" of "end" would otherwise be read as another hex digit of \x1a.
    const std::vector<std::string> contents = {"", "x",
                                               std::string("\0\xff\r\n\x1a"
                                                           "end",
                                                           8),
                                               large};
    for (const std::string& content : contents) {
        SCOPED_TRACE(content.size());
        WriteBytes(folder / "file.bin", content);
        std::vector<std::byte> bytes(5, std::byte{7});  // what was there goes
        ASSERT_TRUE(Engine::ReadWholeFile(folder / "file.bin", bytes));
        ASSERT_EQ(bytes.size(), content.size());
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), content.begin(),
                               [](std::byte b, char c) { return b == std::byte(c); }));
        // The same read has to work for another byte-sized element type.
        std::vector<unsigned char> unsignedBytes;
        ASSERT_TRUE(Engine::ReadWholeFile(folder / "file.bin", unsignedBytes));
        EXPECT_EQ(std::string(unsignedBytes.begin(), unsignedBytes.end()), content);
    }
}

TEST(WholeFileTest, AFileThatCannotBeReadGivesFalseAndNothing) {
    const Testing::TempFolder folder;
    std::vector<char> bytes = {'o', 'l', 'd'};
    EXPECT_FALSE(Engine::ReadWholeFile(folder / "missing.bin", bytes));
    EXPECT_TRUE(bytes.empty());
    // Filled again, so that the second failure has something to clear too.
    bytes = {'o', 'l', 'd'};
    EXPECT_FALSE(Engine::ReadWholeFile(folder.path(), bytes));  // a folder
    EXPECT_TRUE(bytes.empty());
}
