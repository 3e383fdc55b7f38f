#pragma once
// A persistent store of small values by key: the player's preferences and save records.
//
// Durability: every Set/Delete is its own committed transaction. A call that returned is never
// lost when the process is killed, and a killed process never leaves a torn value (see the .cpp
// for why that holds with the settings chosen).
//
// Reading a value stored as one kind as another kind:
//   stored int,   read as float  -> the int converted to float
//   stored float, read as int    -> the default (no silent truncation)
//   stored string read as int/float, or an int/float read as string -> the default
// HasKey is true for a key of any kind.
//
// Main thread only: the store holds no lock. Callbacks from other threads must hand their
// writes to the main thread first.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class ValueKind { String, Int, Float };

/// How a store file is opened: for the game (created, repaired), or only to look at it.
enum class StoreAccess { ReadWrite, ReadOnly };

/// "string", "int" or "float".
const char* KindName(ValueKind kind);

class KeyValueStore {
public:
    /// One stored value; `value` is its text form (floats with enough digits to read back).
    struct Entry {
        std::string key;
        ValueKind kind = ValueKind::String;
        std::string value;
    };

    /// The database file's name inside the data folder.
    static constexpr const char* kFileName = "prefs.db";

    /// A store kept in memory until Open() is called.
    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// Opens (creating as needed) `directory`/prefs.db. A file that is not a readable database
    /// is moved aside to prefs.db.corrupt-<timestamp> and a new store started. A healthy file
    /// that cannot be written (read-only folder, full disk) is opened read-only: its values
    /// read, writes fail. Returns false when the store cannot be written: read-only, or kept
    /// in memory when no file could be used.
    /// With StoreAccess::ReadOnly the file is only read: nothing is created, moved or changed,
    /// and a missing or unreadable file gives false (and an empty in-memory store).
    bool Open(const std::filesystem::path& directory, StoreAccess access = StoreAccess::ReadWrite);
    /// Closes the file; later calls work on a fresh in-memory store.
    void Close();
    /// True when the values live in a file (false for the in-memory fallback).
    bool OnDisk() const;
    /// True when the values come from a file that is not written to.
    bool ReadOnly() const;
    /// True when a write or delete failed since the store was opened (full disk, read-only).
    bool WritesFailed() const;
    /// The database file, or empty when in memory.
    const std::filesystem::path& FilePath() const;

    bool HasKey(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;

    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);

    void DeleteKey(std::string_view key);
    void DeleteAll();

    /// Every row, ordered by key.
    std::vector<Entry> Dump() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qv
