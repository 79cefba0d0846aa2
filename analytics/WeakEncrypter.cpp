/*
 * Turns text into a scrambled byte block with a hash in front and back again, and moves that block
 * through WholeFile. Encrypt hashes each byte after scrambling it and Decrypt hashes it as read,
 * so both sums run over the same stored bytes. Save and Load wrap the two and hand failures back
 * as exception pointers instead of throwing.
 */
#include "analytics/WeakEncrypter.h"

#include <stdexcept>

#include "analytics/Utf8Text.h"
#include "analytics/WholeFile.h"
#include "engine/core/Debug.h"

namespace Vortil {
namespace {

// AsText and AsBytes borrow the bytes without copying, so the source must outlive the view.
std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::uint32_t WeakEncrypter::UpdateHash(std::uint32_t prev, std::uint8_t newByte) {
    return prev * HashMultiplier + newByte;  // unsigned arithmetic wraps modulo 2^32
}

std::vector<std::uint8_t> WeakEncrypter::Encrypt(std::string_view text, Key key) {
    const auto data = AsBytes(text);
    if (!key) {
        Engine::Debug::LogWarning("WeakEncrypter.Encrypt() : no key. return plain text.");
        return {data.begin(), data.end()};
    }
    const auto k = AsBytes(*key);
    // An empty key would make k[j] read out of range. With no text the loop does not run, so the
    // empty key is accepted then.
    if (k.empty() && !data.empty()) throw std::invalid_argument("WeakEncrypter: empty key");

    std::vector<std::uint8_t> out(data.size() + 4);
    std::uint32_t hash = HashInitialValue;
    for (std::size_t i = 0, j = 0; i < data.size(); ++i) {
        const auto scrambled = static_cast<std::uint8_t>(data[i] ^ k[j]);
        out[i + 4] = scrambled;
        hash = UpdateHash(hash, scrambled);
        // The key repeats: with a three-byte key, text bytes 0 to 3 use key bytes 0, 1, 2 and 0.
        if (++j == k.size()) j = 0;
    }
    // Shifting fixes the byte order whatever the machine's own: empty text gives 81 1C 9D C5, the
    // initial value.
    out[0] = static_cast<std::uint8_t>(hash >> 24);
    out[1] = static_cast<std::uint8_t>(hash >> 16);
    out[2] = static_cast<std::uint8_t>(hash >> 8);
    out[3] = static_cast<std::uint8_t>(hash);
    return out;
}

std::optional<std::string> WeakEncrypter::Decrypt(std::span<const std::uint8_t> encrypted,
                                                  Key key) {
    // Keeps the subtraction of the four hash bytes below from wrapping around.
    if (encrypted.size() < 4) return std::nullopt;
    if (!key) return Utf8Text::Sanitize(AsText(encrypted));
    try {
        const auto k = AsBytes(*key);
        if (k.empty() && encrypted.size() > 4)
            throw std::invalid_argument("WeakEncrypter: empty key");

        std::vector<std::uint8_t> plain(encrypted.size() - 4);
        std::uint32_t hash = HashInitialValue;
        for (std::size_t i = 4, j = 0; i < encrypted.size(); ++i) {
            hash = UpdateHash(hash, encrypted[i]);
            plain[i - 4] = static_cast<std::uint8_t>(encrypted[i] ^ k[j]);
            if (++j == k.size()) j = 0;
        }
        const std::uint32_t stored = std::uint32_t{encrypted[0]} << 24 |
                                     std::uint32_t{encrypted[1]} << 16 |
                                     std::uint32_t{encrypted[2]} << 8 | std::uint32_t{encrypted[3]};
        if (hash != stored) return std::nullopt;
        return Utf8Text::Sanitize(AsText(plain));
    } catch (const std::exception& e) {
        // An empty key ends here as nullopt, so Load reports it with the same message as a failed
        // hash.
        Engine::Debug::LogException(e);
        return std::nullopt;
    }
}

std::exception_ptr WeakEncrypter::Save(std::string_view text, Key key, const std::string& path) {
    try {
        // The content is complete before the write begins, so a failure in Encrypt leaves the file
        // as it was.
        WholeFile::WriteAtomically(path, Encrypt(text, key));
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

std::exception_ptr WeakEncrypter::Load(Key key, const std::string& path,
                                       std::optional<std::string>& textOut) {
    // Cleared first, so that no failure leaves a caller's earlier text in place.
    textOut.reset();
    try {
        auto text = Decrypt(WholeFile::Read(path), key);
        if (!text) return std::make_exception_ptr(std::runtime_error("hash value not match."));
        textOut = std::move(text);
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

}  // namespace Vortil
