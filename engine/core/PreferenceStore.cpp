#include "engine/core/PreferenceStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Debug.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kInt = "int";
constexpr const char* kFloat = "float";
constexpr const char* kString = "string";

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

// Open failures that mean the file itself is bad (moved aside) rather than the machine
// being busy or short of space (the file is left alone for the next run).
bool MeansDamaged(int code) {
    switch (code & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_SCHEMA:
        case SQLITE_ERROR:  // e.g. a foreign table called prefs
            return true;
        default:
            return false;
    }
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

    // Opens and checks the store; returns SQLITE_OK or the code of the first failure.
    int Open(const std::string& file, bool inMemory) {
        int rc = sqlite3_open_v2(file.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        if (rc != SQLITE_OK) return rc;
        sqlite3_extended_result_codes(handle, 1);
        sqlite3_busy_timeout(handle, 2000);
        bool ok = false;
        rc = QueryIs("PRAGMA journal_mode=WAL", inMemory ? "memory" : "wal", ok);
        if (rc != SQLITE_OK) return rc;
        if (!ok) return SQLITE_CANTOPEN;
        if ((rc = Exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return rc;
        if ((rc = Exec(
                 "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type TEXT, value)")) !=
            SQLITE_OK)
            return rc;
        rc = QueryIs("PRAGMA quick_check", "ok", ok);
        if (rc != SQLITE_OK) return rc;
        if (!ok) return SQLITE_CORRUPT;
        if ((rc = Prepare(get, "SELECT type, value FROM prefs WHERE key = ?1")) != SQLITE_OK)
            return rc;
        if ((rc = Prepare(
                 set,
                 "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value")) !=
            SQLITE_OK)
            return rc;
        if ((rc = Prepare(has, "SELECT 1 FROM prefs WHERE key = ?1")) != SQLITE_OK) return rc;
        if ((rc = Prepare(remove, "DELETE FROM prefs WHERE key = ?1")) != SQLITE_OK) return rc;
        return Prepare(removeAll, "DELETE FROM prefs");
    }
};

PreferenceStore::PreferenceStore(const fs::path& dataDir) {
    const fs::path file = dataDir / FileName;
    std::error_code ec;
    fs::create_directories(dataDir, ec);

    auto db = std::make_unique<Db>();
    int rc = db->Open(file.string(), false);
    if (rc != SQLITE_OK && MeansDamaged(rc) && fs::exists(file, ec)) {
        const std::string why = db->Error();
        db.reset();
        const fs::path aside = MoveAside(file);
        if (!aside.empty())
            Debug::LogError(
                fmt::format("Preference store {} is damaged or unreadable ({}); moved it to {} and "
                            "started a fresh store",
                            file.string(), why, aside.string()));
        db = std::make_unique<Db>();
        rc = db->Open(file.string(), false);
    }
    if (rc == SQLITE_OK) {
        path_ = file;
        db_ = std::move(db);
        return;
    }

    Debug::LogError(
        fmt::format("Preference store {} cannot be opened ({}); preferences are kept in memory for "
                    "this run only",
                    file.string(), db->Error()));
    db = std::make_unique<Db>();
    if (db->Open(":memory:", true) == SQLITE_OK) {
        db_ = std::move(db);
    } else {
        Debug::LogError(
            fmt::format("Preference store: even an in-memory store failed ({})", db->Error()));
    }
}

PreferenceStore::~PreferenceStore() = default;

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

template <typename BindValue>
bool Upsert(sqlite3* handle, sqlite3_stmt* set, std::string_view key, const char* type,
            BindValue bindValue) {
    ResetOnExit reset{set};
    BindText(set, 1, key);
    BindText(set, 2, type);
    int rc = bindValue(set);
    if (rc == SQLITE_OK) rc = sqlite3_step(set);
    if (rc == SQLITE_DONE) return true;
    Debug::LogError(
        fmt::format("Preference store: cannot write \"{}\": {}", key, sqlite3_errmsg(handle)));
    return false;
}

}  // namespace

bool PreferenceStore::SetInt(std::string_view key, int value) {
    return db_ && Upsert(db_->handle, db_->set.get(), key, kInt,
                         [&](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 3, value); });
}

bool PreferenceStore::SetFloat(std::string_view key, float value) {
    return db_ && Upsert(db_->handle, db_->set.get(), key, kFloat, [&](sqlite3_stmt* s) {
               return sqlite3_bind_double(s, 3, static_cast<double>(value));
           });
}

bool PreferenceStore::SetString(std::string_view key, std::string_view value) {
    return db_ && Upsert(db_->handle, db_->set.get(), key, kString,
                         [&](sqlite3_stmt* s) { return BindText(s, 3, value); });
}

bool PreferenceStore::HasKey(std::string_view key) {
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
    if (!db_) return false;
    sqlite3_stmt* s = db_->remove.get();
    ResetOnExit reset{s};
    BindText(s, 1, key);
    if (sqlite3_step(s) == SQLITE_DONE) return true;
    Debug::LogError(fmt::format("Preference store: cannot delete \"{}\": {}", key,
                                sqlite3_errmsg(db_->handle)));
    return false;
}

bool PreferenceStore::DeleteAll() {
    if (!db_) return false;
    sqlite3_stmt* s = db_->removeAll.get();
    ResetOnExit reset{s};
    if (sqlite3_step(s) == SQLITE_DONE) return true;
    Debug::LogError(
        fmt::format("Preference store: cannot delete all keys: {}", sqlite3_errmsg(db_->handle)));
    return false;
}

bool PreferenceStore::Save() {
    if (!db_ || !persistent()) return false;
    // With synchronous=NORMAL commits reach the OS but not the disk; a full checkpoint
    // syncs the log, copies it into the database file and syncs that too.
    const int rc =
        sqlite3_wal_checkpoint_v2(db_->handle, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    Debug::LogError(fmt::format("Preference store: cannot save: {}", sqlite3_errmsg(db_->handle)));
    return false;
}

}  // namespace Engine
