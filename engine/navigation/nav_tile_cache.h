#pragma once
// Built navigation tiles kept by what they were traced from. Entering the city builds its walk
// mesh afresh, and the city seldom changes between two visits: a tile whose inputs are the same
// bytes as before is the same tile, so it is copied instead of traced again.
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv {

class NavTileCache {
public:
    /// The tile built from `key` (empty when that tile held no walkable polygon), or none.
    std::optional<std::vector<unsigned char>> Find(const std::string& key) const;
    /// Keeps a tile built from `key`; the oldest half goes once the cache is full.
    void Keep(const std::string& key, std::vector<unsigned char> tile);
    void Clear();
    /// Off, every tile is traced and nothing kept (to compare against, or to rule the cache out).
    void SetEnabled(bool enabled);

    /// The one cache of the process (the walk meshes are built on the main thread, the lock
    /// keeps tests that build meshes on threads of their own safe).
    static NavTileCache& Shared();

    /// Tiles held at most: a few cities' worth.
    static constexpr std::size_t kMaxTiles = 512;

private:
    mutable std::mutex mutex_;
    bool enabled_ = true;
    std::unordered_map<std::string, std::vector<unsigned char>> tiles_;
    std::vector<std::string> order_;
};

}  // namespace qv
