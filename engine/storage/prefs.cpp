#include "engine/storage/prefs.h"

#include "engine/core/log.h"

namespace qv {
namespace {

struct PrefsState {
    KeyValueStore store;
    bool opened = false;        // Open() was called since the last Close()
    bool forWriting = false;    // ... to play with, not only to look at
    bool toldInMemory = false;  // the in-memory notice was logged since then
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

// The store for a read or write; says once when nothing was opened, since values written
// then are gone at exit and that is easy to miss in a tool or a test.
KeyValueStore& Use() {
    PrefsState& s = State();
    if (!s.opened && !s.toldInMemory) {
        s.toldInMemory = true;
        Log::Info("Prefs: no data folder was opened; preferences are kept in memory only");
    }
    return s.store;
}

}  // namespace

bool Prefs::Open(const std::filesystem::path& directory, StoreAccess access) {
    PrefsState& s = State();
    s.opened = true;
    s.forWriting = access == StoreAccess::ReadWrite;
    s.toldInMemory = false;
    return s.store.Open(directory, access);
}

bool Prefs::CannotSave() {
    const PrefsState& s = State();
    return s.opened && s.forWriting &&
           (!s.store.OnDisk() || s.store.ReadOnly() || s.store.WritesFailed());
}

void Prefs::Close() {
    PrefsState& s = State();
    s.store.Close();
    s.opened = false;
    s.forWriting = false;
    s.toldInMemory = false;
}

bool Prefs::HasKey(std::string_view key) {
    return Use().HasKey(key);
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Use().GetString(key, defaultValue);
}
int Prefs::GetInt(std::string_view key, int defaultValue) {
    return Use().GetInt(key, defaultValue);
}
float Prefs::GetFloat(std::string_view key, float defaultValue) {
    return Use().GetFloat(key, defaultValue);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Use().SetString(key, value);
}
void Prefs::SetInt(std::string_view key, int value) {
    Use().SetInt(key, value);
}
void Prefs::SetFloat(std::string_view key, float value) {
    Use().SetFloat(key, value);
}
void Prefs::DeleteKey(std::string_view key) {
    Use().DeleteKey(key);
}
void Prefs::DeleteAll() {
    Use().DeleteAll();
}
void Prefs::DeleteDataFile(std::string_view name) {
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return;
    const auto& db = Store().FilePath();
    if (db.empty()) return;
    std::error_code ec;
    std::filesystem::remove(db.parent_path() / std::string(name), ec);
}

std::vector<KeyValueStore::Entry> Prefs::Dump() {
    return Use().Dump();
}
KeyValueStore& Prefs::Store() {
    return State().store;
}

}  // namespace qv
