// The weakly scrambled file: the input is a key (its first byte gives the length, 0 for
// plain mode) and a text. Whatever the text, decrypting its encryption with the same key
// gives it back (as UTF-8); changing any one stored byte of a keyed file fails the check; reading
// the raw input as a file never fails in any other way than by giving nothing.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "analytics/Utf8Text.h"
#include "analytics/WeakEncrypter.h"
#include "fuzz/FuzzSupport.h"

using Vortil::WeakEncrypter;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Fuzz::Quiet(), true);
    (void)quiet;
    if (size == 0) return 0;
    const std::size_t keyLength = std::min<std::size_t>(data[0] % 17, size - 1);
    const std::string keyText(reinterpret_cast<const char*>(data + 1), keyLength);
    const WeakEncrypter::Key key =
        keyLength == 0 ? WeakEncrypter::Key() : WeakEncrypter::Key(keyText);
    const std::string_view text = Fuzz::Text(data + 1 + keyLength, size - 1 - keyLength);

    (void)WeakEncrypter::Decrypt(std::span(data, size), key);

    std::vector<std::uint8_t> stored = WeakEncrypter::Encrypt(text, key);
    const std::optional<std::string> back = WeakEncrypter::Decrypt(stored, key);
    // Reading gives UTF-8: bytes that are not come back replaced, as any reader decodes them.
    if (key || text.size() >= 4)  // a plain file shorter than a hash reads as nothing
        Fuzz::Require(back && *back == Vortil::Utf8Text::Sanitize(text),
                      "a text reads back as it was stored");
    if (key && !stored.empty()) {
        const std::size_t at = data[0] % stored.size();
        stored[at] ^= static_cast<std::uint8_t>(1u + data[size - 1] % 255u);
        Fuzz::Require(!WeakEncrypter::Decrypt(stored, key), "a changed byte fails the check");
    }
    Engine::MainThreadQueue::Drain();
    return 0;
}
