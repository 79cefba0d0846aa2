// A persistent key-value store of ints (32-bit), floats and strings, in one SQLite table
// in `<data-dir>/prefs.sqlite3`. Every set is committed atomically on its own; Save makes
// everything committed so far durable against power loss. A damaged or unreadable file is
// moved aside (with an error logged) and a fresh store is used, so the game never stops on
// it. Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class PreferenceStore {
public:
    static constexpr const char* FileName = "prefs.sqlite3";

    // Opens (creating if needed) the store in `dataDir`. Never throws for a bad file: it
    // recovers as above, and if even a fresh file cannot be made, keeps values in memory
    // for this run only (logged as an error).
    explicit PreferenceStore(const std::filesystem::path& dataDir);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Reads return `defaultValue` when the key is missing or holds another type.
    int GetInt(std::string_view key, int defaultValue = 0);
    float GetFloat(std::string_view key, float defaultValue = 0.0f);
    std::string GetString(std::string_view key, std::string_view defaultValue = {});

    // Each set replaces the key's value and type and commits. False (with an error in the
    // log) when the store could not write it.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key);
    // The type the key's value was set with; None when the key is missing.
    enum class ValueType { None, Int, Float, String };
    ValueType TypeOf(std::string_view key);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Flushes committed values to stable storage (a full checkpoint of the write-ahead log).
    bool Save();

    // The file in use, or empty when the store fell back to memory.
    const std::filesystem::path& path() const { return path_; }
    bool persistent() const { return !path_.empty(); }

private:
    struct Db;
    std::filesystem::path path_;
    std::unique_ptr<Db> db_;
};

}  // namespace Engine
