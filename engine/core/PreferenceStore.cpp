#include "engine/core/PreferenceStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <limits>
#include <mutex>
#include <system_error>
#include <utility>

#ifndef __EMSCRIPTEN__
#include <thread>
#endif

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";
// How long the store's own thread keeps trying a flush that a reader holds up before it
// tells of it (the values are kept either way; the next save tries again).
constexpr std::chrono::milliseconds FlushPatience{200};

struct StatementDeleter {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Resets a statement when a call is done with it, whichever way it leaves.
struct ResetOnExit {
    sqlite3_stmt* s;
    ~ResetOnExit() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

// sqlite3_bind_text treats a null pointer as SQL NULL, so an empty view gets a real one.
int BindText(sqlite3_stmt* s, int index, std::string_view text) {
    return sqlite3_bind_text64(s, index, text.empty() ? "" : text.data(), text.size(),
                               SQLITE_STATIC, SQLITE_UTF8);
}

// Open failures that prove the file itself bad. Everything else (a lock, a folder that
// cannot be written, no file descriptor left, a full disk) says nothing about the file.
bool ProvesDamage(int code) {
    return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
}

std::string Timestamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Renames `file` (and its write-ahead log) out of the way; returns the new name.
fs::path MoveAside(const fs::path& file) {
    const std::string stem = file.string() + ".damaged-" + Timestamp();
    fs::path target = stem;
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec); ++n) target = fmt::format("{}-{}", stem, n);
    fs::rename(file, target, ec);
    if (ec) {
        Debug::LogError(
            fmt::format("Preference store: cannot move {} aside: {}", file.string(), ec.message()));
        return {};
    }
    const fs::path wal = file.string() + "-wal";
    if (fs::exists(wal, ec)) fs::rename(wal, target.string() + "-wal", ec);
    fs::remove(file.string() + "-shm", ec);  // only an index of the log; rebuilt on open
    return target;
}

// The file as an SQLite URI, every byte but the plain ones percent-encoded.
std::string FileUri(const fs::path& file, const char* query) {
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '/' || c == '.' || c == '-' || c == '_' || c == '~')
            uri += static_cast<char>(c);
        else
            uri += fmt::format("%{:02X}", c);
    }
    return uri + "?" + query;
}

}  // namespace

struct PreferenceStore::Db {
    sqlite3* handle = nullptr;
    Statement get, set, has, remove, removeAll;

    ~Db() {
        get.reset();
        set.reset();
        has.reset();
        remove.reset();
        removeAll.reset();
        if (handle != nullptr) sqlite3_close_v2(handle);
    }

    std::string Error() const {
        return handle != nullptr ? sqlite3_errmsg(handle) : "out of memory";
    }

    int Exec(const char* sql) { return sqlite3_exec(handle, sql, nullptr, nullptr, nullptr); }

    int Prepare(Statement& out, const char* sql) {
        sqlite3_stmt* s = nullptr;
        const int rc = sqlite3_prepare_v3(handle, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        out.reset(s);
        return rc;
    }

    // Runs a one-row query and tells whether its first column reads `expected`.
    int QueryIs(const char* sql, std::string_view expected, bool& matches) {
        Statement s;
        int rc = Prepare(s, sql);
        if (rc != SQLITE_OK) return rc;
        rc = sqlite3_step(s.get());
        if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_CORRUPT : rc;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        matches = text != nullptr && std::string_view(text) == expected;
        return SQLITE_OK;
    }

    // Opens and checks the store file for reading and writing; SQLITE_OK or the code of
    // the first failure (SQLITE_NOTADB for a prefs table that is not ours).
    int OpenFile(const std::string& file) {
        // A store made now holds nothing yet: setting it up waits for no disk (should the
        // power go meanwhile, the next start finds no store or a damaged one, and starts a
        // fresh one either way).
        std::error_code ec;
        const bool fresh = !fs::exists(file, ec) && !ec;
        int rc = sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        if (rc != SQLITE_OK) return rc;
        sqlite3_extended_result_codes(handle, 1);
        // A write never waits long for another process: what it cannot write waits in memory.
        sqlite3_busy_timeout(handle, BusyTimeoutMs);
        if (fresh && (rc = Exec("PRAGMA synchronous=OFF")) != SQLITE_OK) return rc;
        bool ok = false;
        rc = QueryIs("PRAGMA journal_mode=WAL", "wal", ok);
        if (rc != SQLITE_OK) return rc;
        if (!ok) return SQLITE_CANTOPEN;  // the log could not be set up: not the file's fault
        if (!fresh && (rc = Exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return rc;
        rc = QueryIs("PRAGMA quick_check", "ok", ok);
        if (rc != SQLITE_OK) return rc;
        if (!ok) return SQLITE_CORRUPT;
        if ((rc = Finish()) != SQLITE_OK) return rc;
        if (fresh && (rc = Exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return rc;
        // A file that reads but cannot be written (a log index we may only read) is opened
        // for reading only; one locked by another process for now stays ours, its writes
        // waiting in memory until the lock goes.
        rc = Exec("BEGIN IMMEDIATE");
        if (rc == SQLITE_OK) return Exec("ROLLBACK");
        return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED ? SQLITE_OK : rc;
    }

    // An in-memory store holding a copy of `file`'s values when it can be read (also
    // through another process's lock or a log index that cannot be opened: the file is
    // then read as it stands); an empty one otherwise. False only when even that fails.
    bool OpenMemory(const fs::path& file) {
        if (sqlite3_open_v2(":memory:", &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            return false;
        sqlite3_extended_result_codes(handle, 1);
        std::error_code ec;
        if (!file.empty() && fs::is_regular_file(file, ec)) {
            for (const char* query : {"mode=ro", "immutable=1"})
                if (CopyFrom(FileUri(file, query))) break;
        }
        return Finish() == SQLITE_OK;
    }

    bool CopyFrom(const std::string& uri) {
        sqlite3* source = nullptr;
        bool copied = false;
        if (sqlite3_open_v2(uri.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                            nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(source, BusyTimeoutMs);
            if (sqlite3_backup* backup = sqlite3_backup_init(handle, "main", source, "main")) {
                const int rc = sqlite3_backup_step(backup, -1);
                copied = sqlite3_backup_finish(backup) == SQLITE_OK && rc == SQLITE_DONE;
            }
        }
        sqlite3_close_v2(source);
        if (!copied || !OurTable()) Exec("DROP TABLE IF EXISTS prefs");
        return copied;
    }

    // The prefs table is missing or has our three columns.
    bool OurTable() {
        bool ours = false;
        const int rc = QueryIs(
            "SELECT COUNT(*) = 0 OR (COUNT(*) = 3 AND SUM(name IN ('key', 'type', 'value')) = 3) "
            "FROM pragma_table_info('prefs')",
            "1", ours);
        return rc == SQLITE_OK && ours;
    }

    int Finish() {
        int rc = SQLITE_OK;
        if (!OurTable()) return SQLITE_NOTADB;  // e.g. a foreign table called prefs
        if ((rc = Exec(
                 "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT, value)")) !=
            SQLITE_OK)
            return rc;
        if ((rc = Prepare(get, "SELECT type, value FROM prefs WHERE key = ?1")) != SQLITE_OK)
            return rc;
        if ((rc = Prepare(set,
                          "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                          "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = "
                          "excluded.value")) != SQLITE_OK)
            return rc;
        if ((rc = Prepare(has, "SELECT 1 FROM prefs WHERE key = ?1")) != SQLITE_OK) return rc;
        if ((rc = Prepare(remove, "DELETE FROM prefs WHERE key = ?1")) != SQLITE_OK) return rc;
        return Prepare(removeAll, "DELETE FROM prefs");
    }
};

namespace {

// Copies the write-ahead log into the database file through `handle` (opened on first use),
// syncing the log first and the file after; empty on success, else why not. Pages a reader
// still needs are tried again for up to `patience`, waiting longer each time.
std::string Checkpoint(const std::string& file, sqlite3*& handle,
                       std::chrono::milliseconds patience) {
    // A connection finds the log with its first read: until then a checkpoint does nothing.
    if (handle == nullptr &&
        (sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
         sqlite3_exec(handle, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK)) {
        std::string why = handle != nullptr ? sqlite3_errmsg(handle) : "out of memory";
        sqlite3_close_v2(handle);
        handle = nullptr;
        return why;
    }
    // Passive: a set made meanwhile on the main thread is never blocked by it. A set or a
    // read that was under way keeps the newest pages from being copied; they are tried again
    // shortly (on a loaded machine such a read can take a while).
    int logFrames = 0;
    int copied = 0;
    std::chrono::milliseconds waited{0}, pause{1};
    for (;;) {
        const int rc = sqlite3_wal_checkpoint_v2(handle, nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                                 &logFrames, &copied);
        if (rc != SQLITE_OK) return sqlite3_errmsg(handle);
        if (copied >= logFrames) return {};
        if (waited >= patience) break;
#ifndef __EMSCRIPTEN__
        std::this_thread::sleep_for(pause);
#endif
        waited += pause;
        pause = std::min(pause * 2, std::chrono::milliseconds(16));
    }
    return fmt::format("{} of {} log pages are still read by another connection",
                       logFrames - copied, logFrames);
}

}  // namespace

// Runs the checkpoints Save asks for, one at a time, on a thread with a connection of its
// own (where there are no threads, at once). Asks made while one runs are answered by the
// next; going away finishes what was asked.
class PreferenceStore::Flusher {
public:
    explicit Flusher(std::string file) : file_(std::move(file)) {
#ifndef __EMSCRIPTEN__
        thread_ = std::thread([this] { Run(); });
#endif
    }

    ~Flusher() {
#ifndef __EMSCRIPTEN__
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        asked_.notify_one();
        thread_.join();
#endif
        sqlite3_close_v2(handle_);
    }

    Flusher(const Flusher&) = delete;
    Flusher& operator=(const Flusher&) = delete;

    void Ask() {
#ifdef __EMSCRIPTEN__
        failure_ = Checkpoint(file_, handle_, {});  // nothing else writes meanwhile
        lastFailed_ = !failure_.empty();
#else
        {
            std::lock_guard lock(mutex_);
            ++asks_;
        }
        asked_.notify_one();
#endif
    }

    // Waits for every ask so far; true when the last flush worked.
    bool Wait() {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] { return finished_ == asks_; });
        return !lastFailed_;
    }

    // Why a flush failed since the last call (empty when none did).
    std::string TakeFailure() {
        std::lock_guard lock(mutex_);
        return std::exchange(failure_, {});
    }

private:
#ifndef __EMSCRIPTEN__
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            asked_.wait(lock, [&] { return stopping_ || finished_ < asks_; });
            if (finished_ == asks_) return;  // stopping, nothing left to do
            const std::uint64_t answering = asks_;
            lock.unlock();
            std::string why = Checkpoint(file_, handle_, FlushPatience);
            lock.lock();
            finished_ = answering;
            lastFailed_ = !why.empty();
            if (lastFailed_ && failure_.empty()) failure_ = std::move(why);
            done_.notify_all();
        }
    }

    std::thread thread_;
    std::condition_variable asked_;
    bool stopping_ = false;
#endif
    const std::string file_;
    sqlite3* handle_ = nullptr;  // the thread's own connection
    std::mutex mutex_;
    std::condition_variable done_;
    std::uint64_t asks_ = 0;
    std::uint64_t finished_ = 0;
    bool lastFailed_ = false;
    std::string failure_;
};

PreferenceStore::PreferenceStore(const fs::path& dataDir) {
    const fs::path file = dataDir / FileName;
    std::error_code ec;
    fs::create_directories(dataDir, ec);

    auto db = std::make_unique<Db>();
    int rc = db->OpenFile(file.string());
    if (rc != SQLITE_OK && ProvesDamage(rc) && fs::is_regular_file(file, ec)) {
        const std::string why = db->Error();
        db.reset();
        const fs::path aside = MoveAside(file);
        if (!aside.empty())
            Debug::LogError(
                fmt::format("Preference store {} is damaged or unreadable ({}); moved it to {} and "
                            "started a fresh store",
                            file.string(), why, aside.string()));
        db = std::make_unique<Db>();
        rc = db->OpenFile(file.string());
    }
    if (rc == SQLITE_OK) {
        path_ = file;
        db_ = std::move(db);
        return;
    }

    // Not the file's fault (or no fresh file could be made): the file stays as it is.
    const std::string why = fmt::format("{}: {}", db->Error(), sqlite3_errstr(rc));
    db.reset();
    problem_ =
        fmt::format("preference store {} cannot be opened for writing ({})", file.string(), why);
    db = std::make_unique<Db>();
    if (db->OpenMemory(file)) {
        db_ = std::move(db);
        Debug::LogError(fmt::format(
            "Preference store {} cannot be opened for writing ({}); progress is not being saved: "
            "its values are kept in memory for this run only, the file is left as it is and "
            "tried again at the next start",
            file.string(), why));
    } else {
        Debug::LogError(
            fmt::format("Preference store {} cannot be opened ({}) and even an in-memory store "
                        "failed; nothing is kept",
                        file.string(), why));
    }
    told_ = true;
}

PreferenceStore::~PreferenceStore() = default;

bool PreferenceStore::WaitUntilDurable() {
    if (!flusher_) return persistent() && db_ != nullptr;
    const bool ok = flusher_->Wait();
    if (const std::string why = flusher_->TakeFailure(); !why.empty()) TellFlushFailure(why);
    return ok;
}

void PreferenceStore::TellFlushFailure(const std::string& why) {
    if (checkpointTold_) return;
    checkpointTold_ = true;
    Debug::LogWarning(fmt::format(
        "Preference store: cannot make {} durable yet: {}; the values are kept and the next "
        "save tries again",
        path_.string(), why));
}

const PreferenceStore::Pending* PreferenceStore::FindPending(std::string_view key) const {
    const auto it = pending_.find(key);
    return it == pending_.end() ? nullptr : &it->second;
}

namespace {

// Steps a query bound to `key`; true with the row's type and value column on a hit.
bool Lookup(sqlite3* handle, sqlite3_stmt* get, std::string_view key, std::string_view type) {
    BindText(get, 1, key);
    const int rc = sqlite3_step(get);
    if (rc == SQLITE_ROW) {
        const auto* stored = reinterpret_cast<const char*>(sqlite3_column_text(get, 0));
        return stored != nullptr && std::string_view(stored) == type;
    }
    if (rc != SQLITE_DONE)
        Debug::LogError(
            fmt::format("Preference store: cannot read \"{}\": {}", key, sqlite3_errmsg(handle)));
    return false;
}

}  // namespace

int PreferenceStore::GetInt(std::string_view key, int defaultValue) {
    if (const Pending* p = FindPending(key))
        return p->type == ValueType::Int ? static_cast<int>(p->intValue) : defaultValue;
    if (!db_) return defaultValue;
    sqlite3_stmt* s = db_->get.get();
    ResetOnExit reset{s};
    if (!Lookup(db_->handle, s, key, kInt) || sqlite3_column_type(s, 1) != SQLITE_INTEGER)
        return defaultValue;
    const std::int64_t v = sqlite3_column_int64(s, 1);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(v);
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) {
    if (const Pending* p = FindPending(key))
        return p->type == ValueType::Float ? static_cast<float>(p->floatValue) : defaultValue;
    if (!db_) return defaultValue;
    sqlite3_stmt* s = db_->get.get();
    ResetOnExit reset{s};
    if (!Lookup(db_->handle, s, key, kFloat)) return defaultValue;
    switch (sqlite3_column_type(s, 1)) {
        case SQLITE_FLOAT:
        case SQLITE_INTEGER:
            return static_cast<float>(sqlite3_column_double(s, 1));
        case SQLITE_NULL:
            return std::numeric_limits<float>::quiet_NaN();  // SQLite stores NaN as NULL
        default:
            return defaultValue;
    }
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
    if (const Pending* p = FindPending(key))
        return p->type == ValueType::String ? p->text : std::string(defaultValue);
    if (!db_) return std::string(defaultValue);
    sqlite3_stmt* s = db_->get.get();
    ResetOnExit reset{s};
    if (!Lookup(db_->handle, s, key, kString) || sqlite3_column_type(s, 1) != SQLITE_TEXT)
        return std::string(defaultValue);
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
    const int bytes = sqlite3_column_bytes(s, 1);
    return text != nullptr ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
}

namespace {

// Writes one value (or deletes the key, for type None); the SQLite result code.
int Apply(PreferenceStore::ValueType type, sqlite3_stmt* set, sqlite3_stmt* remove,
          std::string_view key, std::int64_t intValue, double floatValue, std::string_view text) {
    using Type = PreferenceStore::ValueType;
    sqlite3_stmt* s = type == Type::None ? remove : set;
    ResetOnExit reset{s};
    BindText(s, 1, key);
    int rc = SQLITE_OK;
    switch (type) {
        case Type::None:
            break;
        case Type::Int:
            BindText(s, 2, kInt);
            rc = sqlite3_bind_int64(s, 3, intValue);
            break;
        case Type::Float:
            BindText(s, 2, kFloat);
            rc = sqlite3_bind_double(s, 3, floatValue);
            break;
        case Type::String:
            BindText(s, 2, kString);
            rc = BindText(s, 3, text);
            break;
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

bool PreferenceStore::Write(std::string_view key, Pending value) {
    if (!db_) return false;
    if (!pending_.empty()) {
        // Earlier writes wait: this one goes with them, in order, in one transaction.
        pending_.insert_or_assign(std::string(key), std::move(value));
        return WritePending();
    }
    const int rc = Apply(value.type, db_->set.get(), db_->remove.get(), key, value.intValue,
                         value.floatValue, value.text);
    if (rc == SQLITE_OK) return true;
    const std::string why = sqlite3_errmsg(db_->handle);
    if (!persistent()) {
        Debug::LogError(fmt::format("Preference store: cannot keep \"{}\": {}", key, why));
        return false;
    }
    pending_.insert_or_assign(std::string(key), std::move(value));
    Failed(fmt::format("cannot write \"{}\": {}", key, why));
    return false;
}

bool PreferenceStore::WritePending() {
    if (!db_ || !persistent()) return false;
    int rc = db_->Exec("BEGIN IMMEDIATE");
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it)
        rc = Apply(it->second.type, db_->set.get(), db_->remove.get(), it->first,
                   it->second.intValue, it->second.floatValue, it->second.text);
    if (rc == SQLITE_OK) rc = db_->Exec("COMMIT");
    if (rc != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(db_->handle);
        if (!sqlite3_get_autocommit(db_->handle)) db_->Exec("ROLLBACK");
        Failed(fmt::format("cannot write {}: {}", WaitingKeys(), why));
        return false;
    }
    Debug::Log(fmt::format("Preference store: {} waiting value(s) written to {}", pending_.size(),
                           path_.string()));
    pending_.clear();
    return true;
}

std::string PreferenceStore::WaitingKeys() const {
    std::string keys;
    std::size_t shown = 0;
    for (const auto& [key, value] : pending_) {
        if (shown == 4) return keys + fmt::format(" and {} more", pending_.size() - shown);
        keys += (shown++ == 0 ? "\"" : ", \"") + key + "\"";
    }
    return keys;
}

void PreferenceStore::Failed(const std::string& what) {
    problem_ = fmt::format("preference store {} {}", path_.string(), what);
    if (told_) return;  // said once a run; the values wait in memory meanwhile
    told_ = true;
    Debug::LogError(fmt::format(
        "Preference store {} {}; progress is not being saved: the values wait in memory and are "
        "written again with the next save",
        path_.string(), what));
}

bool PreferenceStore::SetInt(std::string_view key, int value) {
    Pending p;
    p.type = ValueType::Int;
    p.intValue = value;
    return Write(key, std::move(p));
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
    Pending p;
    p.type = ValueType::Float;
    p.floatValue = static_cast<double>(value);
    return Write(key, std::move(p));
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Pending p;
    p.type = ValueType::String;
    p.text = std::string(value);
    return Write(key, std::move(p));
}

bool PreferenceStore::HasKey(std::string_view key) {
    if (const Pending* p = FindPending(key)) return p->type != ValueType::None;
    if (!db_) return false;
    sqlite3_stmt* s = db_->has.get();
    ResetOnExit reset{s};
    BindText(s, 1, key);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE)
        Debug::LogError(fmt::format("Preference store: cannot read \"{}\": {}", key,
                                    sqlite3_errmsg(db_->handle)));
    return false;
}

PreferenceStore::ValueType PreferenceStore::TypeOf(std::string_view key) {
    if (const Pending* p = FindPending(key)) return p->type;
    if (!db_) return ValueType::None;
    sqlite3_stmt* s = db_->get.get();
    ResetOnExit reset{s};
    BindText(s, 1, key);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE)
            Debug::LogError(fmt::format("Preference store: cannot read \"{}\": {}", key,
                                        sqlite3_errmsg(db_->handle)));
        return ValueType::None;
    }
    const auto* stored = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    const std::string_view type = stored != nullptr ? stored : "";
    if (type == kInt) return ValueType::Int;
    if (type == kFloat) return ValueType::Float;
    return ValueType::String;
}

bool PreferenceStore::DeleteKey(std::string_view key) {
    return Write(key, Pending{});
}

bool PreferenceStore::DeleteAll() {
    if (!db_) return false;
    pending_.clear();  // whatever waited is deleted too
    sqlite3_stmt* s = db_->removeAll.get();
    ResetOnExit reset{s};
    if (sqlite3_step(s) == SQLITE_DONE) return true;
    Debug::LogError(
        fmt::format("Preference store: cannot delete all keys: {}", sqlite3_errmsg(db_->handle)));
    return false;
}

bool PreferenceStore::Save() {
    if (!db_ || !persistent()) return false;
    if (!pending_.empty() && !WritePending()) return false;
    // With synchronous=NORMAL commits reach the OS but not the disk; the checkpoint syncs
    // the log, copies it into the database file and syncs that too.
    if (!flusher_) flusher_ = std::make_unique<Flusher>(path_.string());
    if (const std::string why = flusher_->TakeFailure(); !why.empty()) TellFlushFailure(why);
    flusher_->Ask();
    return true;
}

}  // namespace Engine
