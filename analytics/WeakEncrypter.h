// Keeps a text in a lightly scrambled file with a check hash, and reads it back. The
// scrambling only keeps casual eyes off the text; it is not encryption. With a key the
// file is a 4-byte big-endian check hash followed by the text's UTF-8 bytes, each XORed
// with the key's UTF-8 bytes in turn; without a key it is the bare UTF-8 text.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"

namespace Vortil {

class WeakEncrypter {
public:
    using Key = std::optional<std::string_view>;  // std::nullopt: plain mode

    // The check hash, the same on writing and on reading: start from HashInitialValue,
    // then hash = hash * HashMultiplier + byte (mod 2^32) over the stored bytes. Files
    // written with another pair do not pass.
    static constexpr std::uint32_t HashInitialValue = 0x811C9DC5u;
    static constexpr std::uint32_t HashMultiplier = 0x01000193u;

    WeakEncrypter() = default;

    // The file content for `text`. Throws std::invalid_argument for an empty key when
    // there is text to scramble.
    static std::vector<std::uint8_t> Encrypt(std::string_view text, Key key);
    // The text, or nullopt when the content is shorter than 4 bytes or fails the hash
    // check. A wrong key is not detected (the hash covers the stored bytes); bytes that
    // do not decode as UTF-8 come back as U+FFFD.
    static std::optional<std::string> Decrypt(std::span<const std::uint8_t> encrypted, Key key);

    // Encrypts and writes `path` (created or replaced). Returns the failure, or null.
    static std::exception_ptr Save(std::string_view text, Key key, const std::string& path);
    // Saves `obj` as compact JSON. A serialisation failure is thrown, not returned.
    template <typename T>
    requires(!std::is_convertible_v<const T&, std::string_view>) static std::exception_ptr
        Save(const T& obj, Key key, const std::string& path) {
        const std::string text = nlohmann::json(obj).dump();
        return Save(std::string_view(text), key, path);
    }

    // Reads and decrypts `path`. On success `textOut` holds the text and the result is
    // null; otherwise `textOut` is empty and the failure is returned ("hash value not
    // match." when the content does not pass).
    static std::exception_ptr Load(Key key, const std::string& path,
                                   std::optional<std::string>& textOut);
    // Loads a value saved with the object form of Save. Parse and conversion failures are
    // returned like read failures.
    template <typename T>
    static std::exception_ptr Load(Key key, const std::string& path, std::optional<T>& objOut) {
        objOut.reset();
        std::optional<std::string> text;
        if (auto error = Load(key, path, text)) return error;
        try {
            objOut = Engine::ParseJsonText(*text).get<T>();
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }

private:
    static std::uint32_t UpdateHash(std::uint32_t prev, std::uint8_t newByte);
};

}  // namespace Vortil
