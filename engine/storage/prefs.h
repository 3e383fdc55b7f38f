#pragma once
// The player's preferences and save records: one store for the whole process, opened on the
// data folder at boot. Game code reads and writes through these names only.
//
// Every Set/Delete is durable when it returns, so Save() has nothing left to do; it exists so
// code that saves at checkpoints reads naturally. Kind mixing follows KeyValueStore (an int
// read as float converts; other mismatches give the default). Main thread only.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/key_value_store.h"

namespace qv {

class Prefs {
public:
    /// Opens `directory`/prefs.db (see KeyValueStore::Open); false when it cannot be written
    /// (read-only, or kept in memory).
    static bool Open(const std::filesystem::path& directory,
                     StoreAccess access = StoreAccess::ReadWrite);
    /// True when the data folder was opened to play with but what is written is not kept:
    /// read-only file, in-memory fallback, or a write that failed (full disk).
    static bool CannotSave();
    /// Closes the file; until the next Open the values live in memory.
    static void Close();

    static bool HasKey(std::string_view key);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static void SetString(std::string_view key, std::string_view value);
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    /// Deletes the file called `name` (a bare file name, no folders) in the data folder beside
    /// the store, if there is one. Nothing happens while the store lives in memory.
    static void DeleteDataFile(std::string_view name);
    /// Nothing to do: every write is already on its way to disk when it returns.
    static void Save() {}

    /// Every key with its kind and value, ordered by key (for `quorvane --prefs-dump`).
    static std::vector<KeyValueStore::Entry> Dump();
    /// The store itself, for tools and tests.
    static KeyValueStore& Store();
};

}  // namespace qv
