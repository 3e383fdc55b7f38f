#include "engine/storage/key_value_store.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/log.h"

namespace qv {

const char* KindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::String:
            return "string";
        case ValueKind::Int:
            return "int";
        case ValueKind::Float:
            return "float";
    }
    return "string";
}

namespace {

// Kinds are stored as their names so the file reads plainly in any SQLite browser.
ValueKind KindFromText(const unsigned char* text) {
    if (text && text[0] == 'i') return ValueKind::Int;
    if (text && text[0] == 'f') return ValueKind::Float;
    return ValueKind::String;
}

// Local time as 20240131-235959, for the name of a file moved aside.
std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Binds text without copying; an empty view may have no data pointer, which SQLite would take
// for NULL.
void BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text(stmt, index, text.empty() ? "" : text.data(), int(text.size()),
                      SQLITE_STATIC);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(stmt, column))) : std::string();
}

std::string FloatText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

// Errors that mean "this file is not a usable database" (it is worth moving aside), as opposed
// to a healthy file we may not touch right now (read-only, locked by another instance, disk IO).
bool IsDamagedFile(int rc) {
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_CANTOPEN ||
           rc == SQLITE_FORMAT;
}

// What a file that could be opened says about its own bytes: not a database, or damaged.
bool IsDamagedContent(int rc) {
    rc &= 0xff;
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_FORMAT;
}

}  // namespace

struct KeyValueStore::Impl {
    sqlite3* db = nullptr;
    std::filesystem::path file;  // empty when in memory
    bool memoryFailed = false;   // even the in-memory store could not be made
    int failuresLogged = 0;
    bool readOnly = false;     // the file could be read but not written
    bool writeFailed = false;  // a write or delete failed since the file was opened
    std::string checkFailure;  // what the integrity check found, when it failed

    sqlite3_stmt* get = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    sqlite3_stmt* all = nullptr;

    ~Impl() { CloseDatabase(); }

    void CloseDatabase() {
        for (sqlite3_stmt** s : {&get, &put, &remove, &removeAll, &all}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        // The last connection to close checkpoints the WAL back into the main file.
        if (db) sqlite3_close(db);
        db = nullptr;
        file.clear();
        readOnly = false;
        writeFailed = false;
    }

    // Opens `name` (a path or ":memory:") and prepares the statements; returns the SQLite code
    // of the first failure, with its message in `error`. Read-only opens neither create nor
    // change anything: no table, no journal mode, no checkpoint.
    int OpenDatabase(const std::string& name, std::string* error,
                     StoreAccess access = StoreAccess::ReadWrite, bool immutable = false) {
        CloseDatabase();
        const bool writing = access == StoreAccess::ReadWrite;
        int flags = SQLITE_OPEN_NOMUTEX |
                    (writing ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY);
        std::string target = name;
        if (immutable) {
            // Reads the file as it stands, without the shared-memory index a WAL database needs
            // next to it (which a read-only folder or a full disk cannot give).
            flags |= SQLITE_OPEN_URI;
            target = "file:" + UriPath(name) + "?immutable=1";
        }
        int rc = sqlite3_open_v2(target.c_str(), &db, flags, nullptr);
        if (rc == SQLITE_OK) rc = Setup(writing);
        // SQLite falls back to reading a file it may not write; that is a read-only store.
        if (rc == SQLITE_OK && writing && sqlite3_db_readonly(db, "main") == 1)
            rc = SQLITE_READONLY;
        if (rc != SQLITE_OK) {
            *error = !checkFailure.empty() ? checkFailure
                     : db                  ? sqlite3_errmsg(db)
                                           : sqlite3_errstr(rc);
            CloseDatabase();
        }
        return rc;
    }

    // A path as URI text: the characters a URI gives meaning to, escaped.
    static std::string UriPath(const std::string& path) {
        std::string out;
        for (unsigned char c : path) {
            if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                out += hex;
            } else {
                out += char(c);
            }
        }
        return out;
    }

    // Opens the file for reading only: normally, or, when the folder cannot hold the WAL
    // index and no write-ahead log is waiting to be applied, as an immutable file.
    int OpenForReading(const std::filesystem::path& path, std::string* error) {
        int rc = OpenDatabase(path.string(), error, StoreAccess::ReadOnly);
        if (rc == SQLITE_OK || IsDamagedContent(rc)) return rc;
        std::error_code ec;
        std::filesystem::path wal = path;
        wal += "-wal";
        const bool walWaiting =
            std::filesystem::exists(wal, ec) && std::filesystem::file_size(wal, ec) > 0 && !ec;
        if (walWaiting) return rc;
        std::string second;
        int again = OpenDatabase(path.string(), &second, StoreAccess::ReadOnly, true);
        if (again == SQLITE_OK || IsDamagedContent(again)) {
            *error = second;
            return again;
        }
        return rc;
    }

    int Setup(bool writing) {
        checkFailure.clear();
        sqlite3_busy_timeout(db, 200);
        int rc = SQLITE_OK;
        if (writing) {
            // WAL with synchronous=NORMAL: a commit is appended to the -wal file and handed to the
            // OS before the call returns, without an fsync. That survives a killed process (the
            // durability the game needs: at most the current frame is lost) and costs ~30 us a
            // write; only a power cut may drop the last commits, never tear the file.
            // synchronous=FULL would fsync each commit (~140 us) for power-cut durability we do
            // not need on a phone that saves on pause anyway.
            const char* setup =
                "PRAGMA journal_mode=WAL;"
                "PRAGMA synchronous=NORMAL;"
                "CREATE TABLE IF NOT EXISTS prefs("
                " key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID;";
            rc = sqlite3_exec(db, setup, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return rc;
        }
        // A file with a valid header can still be damaged further in; find out now rather
        // than on some later read in the middle of a level.
        std::string check;
        rc = sqlite3_exec(
            db, "PRAGMA quick_check;",
            [](void* out, int, char** values, char**) {
                auto* text = static_cast<std::string*>(out);
                if (text->empty() && values[0]) *text = values[0];
                return 0;
            },
            &check, nullptr);
        if (rc != SQLITE_OK) return rc;
        if (check != "ok") {
            checkFailure = "integrity check: " + check;
            return SQLITE_CORRUPT;
        }
        struct {
            sqlite3_stmt** stmt;
            const char* sql;
        } statements[] = {
            {&get, "SELECT kind, value FROM prefs WHERE key = ?1"},
            {&put,
             "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"
             " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value"},
            {&remove, "DELETE FROM prefs WHERE key = ?1"},
            {&removeAll, "DELETE FROM prefs"},
            {&all, "SELECT key, kind, value FROM prefs ORDER BY key"},
        };
        for (auto& s : statements) {
            rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
            if (rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
    }

    // The database to work on: the opened file, or a fresh in-memory one when none is open.
    bool Ready() {
        if (db) return true;
        if (memoryFailed) return false;
        std::string error;
        if (OpenDatabase(":memory:", &error) != SQLITE_OK) {
            memoryFailed = true;
            Log::Error("Prefs: cannot create even an in-memory store (", error,
                       "); preferences will not be kept");
            return false;
        }
        return true;
    }

    // Reports a failed statement; a full disk would otherwise flood the log every frame.
    void Failed(const char* what, std::string_view key) {
        writeFailed = true;
        constexpr int kMaxReports = 5;
        if (failuresLogged >= kMaxReports) return;
        ++failuresLogged;
        Log::Error("Prefs: ", what, " \"", key, "\" failed: ", sqlite3_errmsg(db),
                   failuresLogged == kMaxReports ? " (further failures not reported)" : "");
    }

    // Binds the key and steps `stmt`, leaving it ready for the next use on scope exit.
    struct Step {
        sqlite3_stmt* stmt;
        int rc;
        Step(sqlite3_stmt* s, std::string_view key) : stmt(s) {
            BindText(stmt, 1, key);
            rc = sqlite3_step(stmt);
        }
        ~Step() {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
    };

    void Put(std::string_view key, ValueKind kind, auto bindValue) {
        if (!Ready()) return;
        sqlite3_bind_text(put, 2, KindName(kind), -1, SQLITE_STATIC);
        bindValue(put);
        Step step(put, key);
        if (step.rc != SQLITE_DONE) Failed("write of", key);
    }
};

KeyValueStore::KeyValueStore() : impl_(std::make_unique<Impl>()) {}
KeyValueStore::~KeyValueStore() = default;

bool KeyValueStore::Open(const std::filesystem::path& directory, StoreAccess access) {
    namespace fs = std::filesystem;
    Close();
    const fs::path file = directory / kFileName;
    std::error_code ec;
    std::string error;
    if (access == StoreAccess::ReadOnly) {
        // Inspection: read the file as it is, or nothing; never create, repair or move it.
        if (!fs::is_regular_file(file, ec)) return false;
        if (impl_->OpenForReading(file, &error) != SQLITE_OK) {
            Log::Error("Prefs: cannot read ", file.string(), " (", error, ")");
            return false;
        }
        impl_->file = file;
        impl_->readOnly = true;
        return true;
    }
    fs::create_directories(directory, ec);
    if (ec) {
        Log::Error("Prefs: cannot create the data folder ", directory.string(), " (", ec.message(),
                   "); keeping preferences in memory for this session");
        return false;
    }
    int rc = impl_->OpenDatabase(file.string(), &error);
    if (rc != SQLITE_OK && fs::is_regular_file(file, ec)) {
        // A healthy store in a folder we may not write (read-only, full disk): play with the
        // saved progress rather than from a blank one.
        std::string readError;
        int readRc = impl_->OpenForReading(file, &readError);
        if (readRc == SQLITE_OK) {
            Log::Error("Prefs: cannot write ", file.string(), " (", error,
                       "); the saved values are read, but nothing is saved this session");
            impl_->file = file;
            impl_->readOnly = true;
            return false;
        }
        if (IsDamagedContent(readRc)) {
            rc = readRc;
            error = readError;
        }
    }
    if (rc != SQLITE_OK && IsDamagedFile(rc) && fs::exists(fs::symlink_status(file, ec))) {
        // Keep the damaged file (and its log, if any) for inspection: never delete a save.
        std::string stamp = Timestamp();
        fs::path aside = file;
        aside += ".corrupt-" + stamp;
        for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n) {
            aside = file;
            aside += ".corrupt-" + stamp + "-" + std::to_string(n);
        }
        fs::rename(file, aside, ec);
        if (!ec) {
            for (const char* suffix : {"-wal", "-shm"}) {
                fs::path from = file, to = aside;
                from += suffix;
                to += suffix;
                std::error_code ignored;
                if (fs::exists(from, ignored)) fs::rename(from, to, ignored);
            }
            Log::Warning("Prefs: ", file.string(), " is not a readable database (", error,
                         "); moved it to ", aside.string(), " and started a new store");
            rc = impl_->OpenDatabase(file.string(), &error);
        } else {
            error += "; moving it aside failed: " + ec.message();
        }
    }
    if (rc != SQLITE_OK) {
        Log::Error("Prefs: cannot open ", file.string(), " (", error,
                   "); keeping preferences in memory for this session");
        return false;
    }
    impl_->file = file;
    return true;
}

void KeyValueStore::Close() {
    impl_->CloseDatabase();
    impl_->failuresLogged = 0;
}

bool KeyValueStore::OnDisk() const {
    return impl_->db && !impl_->file.empty();
}
bool KeyValueStore::ReadOnly() const {
    return OnDisk() && impl_->readOnly;
}
bool KeyValueStore::WritesFailed() const {
    return impl_->writeFailed;
}
const std::filesystem::path& KeyValueStore::FilePath() const {
    return impl_->file;
}

bool KeyValueStore::HasKey(std::string_view key) const {
    if (!impl_->Ready()) return false;
    Impl::Step step(impl_->get, key);
    return step.rc == SQLITE_ROW;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    if (!impl_->Ready()) return std::string(defaultValue);
    Impl::Step step(impl_->get, key);
    if (step.rc != SQLITE_ROW ||
        KindFromText(sqlite3_column_text(step.stmt, 0)) != ValueKind::String)
        return std::string(defaultValue);
    return ColumnText(step.stmt, 1);
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    if (!impl_->Ready()) return defaultValue;
    Impl::Step step(impl_->get, key);
    if (step.rc != SQLITE_ROW || KindFromText(sqlite3_column_text(step.stmt, 0)) != ValueKind::Int)
        return defaultValue;
    return sqlite3_column_int(step.stmt, 1);
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    if (!impl_->Ready()) return defaultValue;
    Impl::Step step(impl_->get, key);
    if (step.rc != SQLITE_ROW) return defaultValue;
    switch (KindFromText(sqlite3_column_text(step.stmt, 0))) {
        case ValueKind::Int:
            return float(sqlite3_column_int(step.stmt, 1));
        case ValueKind::Float:
            // SQLite stores NaN as NULL.
            if (sqlite3_column_type(step.stmt, 1) == SQLITE_NULL)
                return std::numeric_limits<float>::quiet_NaN();
            return float(sqlite3_column_double(step.stmt, 1));
        case ValueKind::String:
            break;
    }
    return defaultValue;
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    impl_->Put(key, ValueKind::String, [&](sqlite3_stmt* s) { BindText(s, 3, value); });
}

void KeyValueStore::SetInt(std::string_view key, int value) {
    impl_->Put(key, ValueKind::Int, [&](sqlite3_stmt* s) { sqlite3_bind_int(s, 3, value); });
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    impl_->Put(key, ValueKind::Float,
               [&](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, double(value)); });
}

void KeyValueStore::DeleteKey(std::string_view key) {
    if (!impl_->Ready()) return;
    Impl::Step step(impl_->remove, key);
    if (step.rc != SQLITE_DONE) impl_->Failed("delete of", key);
}

void KeyValueStore::DeleteAll() {
    if (!impl_->Ready()) return;
    int rc = sqlite3_step(impl_->removeAll);
    sqlite3_reset(impl_->removeAll);
    if (rc != SQLITE_DONE) impl_->Failed("delete of", "all keys");
}

std::vector<KeyValueStore::Entry> KeyValueStore::Dump() const {
    std::vector<Entry> rows;
    if (!impl_->Ready()) return rows;
    sqlite3_stmt* s = impl_->all;
    while (sqlite3_step(s) == SQLITE_ROW) {
        Entry e;
        e.key = ColumnText(s, 0);
        e.kind = KindFromText(sqlite3_column_text(s, 1));
        switch (e.kind) {
            case ValueKind::Int:
                e.value = std::to_string(sqlite3_column_int(s, 2));
                break;
            case ValueKind::Float:
                e.value = sqlite3_column_type(s, 2) == SQLITE_NULL
                              ? "nan"
                              : FloatText(double(float(sqlite3_column_double(s, 2))));
                break;
            case ValueKind::String:
                e.value = ColumnText(s, 2);
                break;
        }
        rows.push_back(std::move(e));
    }
    sqlite3_reset(s);
    return rows;
}

}  // namespace qv
