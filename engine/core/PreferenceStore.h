// A persistent key-value store of ints (32-bit), floats and strings, in one SQLite table
// in `<data-dir>/prefs.sqlite3`. Every set is committed atomically on its own (it survives
// the process being killed); Save makes everything committed so far durable against power
// loss. The disk is waited for on a thread of the store's own, so a save never holds up a
// frame; closing the store waits for it. Main thread only.
//
// Only proven damage (the file is no database, a corrupt page, a failed quick check, a
// prefs table that is not ours) moves the file aside for a fresh store. Any other open
// failure (a locked file, a folder that cannot be written, too few file descriptors)
// leaves the file as it is: its values are read into memory if the file can be read at
// all, the run plays on with them, progress is not saved (said once, as an error, and by
// unsaved()), and the next start tries again. A write that fails later (the file is
// locked by another process, the disk is full) never waits long: the value stays in
// memory, reads see it, and it is written again with the next set or Save.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

class PreferenceStore {
public:
    static constexpr const char* FileName = "prefs.sqlite3";
    // The longest a write waits for another process's lock, in milliseconds.
    static constexpr int BusyTimeoutMs = 5;

    // Opens (creating if needed) the store in `dataDir`. Never throws for a bad file: it
    // recovers as above, and if no file can be used at all, keeps values in memory for
    // this run only.
    explicit PreferenceStore(const std::filesystem::path& dataDir);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Reads return `defaultValue` when the key is missing or holds another type.
    int GetInt(std::string_view key, int defaultValue = 0);
    float GetFloat(std::string_view key, float defaultValue = 0.0f);
    std::string GetString(std::string_view key, std::string_view defaultValue = {});

    // Each set (and delete) replaces the key's value and type and commits. True when the
    // store took it (in its file, or in memory when it has none); false when the file
    // could not be written: the value then waits in memory (reads see it, unsaved() is
    // true) and is written again with the next set or Save.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key);
    // The type the key's value was set with; None when the key is missing.
    enum class ValueType { None, Int, Float, String };
    ValueType TypeOf(std::string_view key);
    bool DeleteKey(std::string_view key);
    bool DeleteAll();
    // Writes what earlier writes could not, then starts flushing committed values to stable
    // storage (a checkpoint of the write-ahead log, on the store's own thread). False when
    // anything is unsaved. A flush that fails is told once, as a warning, and tried again
    // with the next save.
    bool Save();
    // Waits until the flush the last Save started is done; false when it failed (or there
    // is no file). Closing the store waits the same way.
    bool WaitUntilDurable();

    // The file in use, or empty when the store keeps its values in memory only.
    const std::filesystem::path& path() const { return path_; }
    bool persistent() const { return !path_.empty(); }
    // Values of this run that are not in the file: the store could not be opened for
    // writing, or writes are waiting to be written again.
    bool unsaved() const { return !persistent() || !pending_.empty(); }
    // Why progress is not being saved (empty while it is).
    std::string problem() const { return unsaved() ? problem_ : std::string(); }

private:
    struct Db;
    class Flusher;
    // A set or delete that could not be written yet.
    struct Pending {
        ValueType type = ValueType::None;  // None: the key was deleted
        std::int64_t intValue = 0;
        double floatValue = 0;
        std::string text;
    };

    bool Write(std::string_view key, Pending value);
    bool WritePending();
    void Failed(const std::string& what);
    std::string WaitingKeys() const;
    void TellFlushFailure(const std::string& why);
    const Pending* FindPending(std::string_view key) const;

    std::filesystem::path path_;
    std::unique_ptr<Db> db_;
    std::unique_ptr<Flusher> flusher_;  // after db_: it goes first, its connection too
    std::map<std::string, Pending, std::less<>> pending_;
    std::string problem_;
    bool told_ = false;
    bool checkpointTold_ = false;
};

}  // namespace Engine
