// The game's preference store: a static facade over the PreferenceStore opened in the
// persistent data folder at start-up. Using it before Open (or after Close) is a
// programming error and throws std::logic_error. Main thread only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/PreferenceStore.h"

namespace Engine {

class PlayerPrefs {
public:
    // Opens the store in `dataDir`, closing any store already open.
    static void Open(const std::filesystem::path& dataDir);
    static void Close();
    static bool IsOpen();
    static PreferenceStore& Store();

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    static void Save();
};

}  // namespace Engine
