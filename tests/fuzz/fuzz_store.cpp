// Feeds arbitrary bytes to the key-value store as its prefs.db: the game opening a damaged file
// (moved aside, a new store started) and an inspection only looking at it. Neither may crash,
// and a store the game can write must take and give back a save.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/storage/key_value_store.h"

namespace {
struct Folder {
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("qv_fuzz_store_" + std::to_string(::getpid()));
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folder folder;
    static bool quiet = (qv::Log::SetSink([](qv::LogLevel, std::string_view) {}), true);
    (void)quiet;
    std::error_code ec;
    std::filesystem::remove_all(folder.dir, ec);
    std::filesystem::create_directories(folder.dir);
    {
        std::ofstream out(folder.dir / qv::KeyValueStore::kFileName,
                          std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    {
        qv::KeyValueStore look;
        if (look.Open(folder.dir, qv::StoreAccess::ReadOnly)) {
            (void)look.Dump();
            (void)look.GetString("user.dat");
            (void)look.GetInt("coins");
            (void)look.GetFloat("volume");
        }
    }
    qv::KeyValueStore store;
    const bool writable = store.Open(folder.dir);
    for (auto& row : store.Dump())
        (void)store.GetString(row.key);
    (void)store.GetInt("coins");
    store.SetString("user.dat", "{\"level\": 3}");
    // A file it could not use for writing (say, of a format it cannot write) is kept and read
    // only; otherwise the store, on disk or in memory, takes a save and gives it back.
    if ((writable || !store.OnDisk()) && store.GetString("user.dat") != "{\"level\": 3}")
        std::abort();
    if (!writable && store.OnDisk() && !store.ReadOnly()) std::abort();
    store.DeleteKey("user.dat");
    return 0;
}
