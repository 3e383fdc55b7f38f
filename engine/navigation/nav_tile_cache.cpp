/*
 * Hands out copies of built tiles by key under one lock, and remembers the order keys first came
 * in so the oldest can be dropped.
 */
#include "engine/navigation/nav_tile_cache.h"

namespace qv {

std::optional<std::vector<unsigned char>> NavTileCache::Find(const std::string& key) const {
    std::lock_guard lock(mutex_);
    if (!enabled_) return std::nullopt;
    auto found = tiles_.find(key);
    if (found == tiles_.end()) return std::nullopt;
    return found->second;
}

void NavTileCache::Keep(const std::string& key, std::vector<unsigned char> tile) {
    std::lock_guard lock(mutex_);
    if (!enabled_) return;
    // At 512 tiles the 256 oldest keys go in one sweep, so the next inserts need no eviction.
    if (tiles_.size() >= kMaxTiles) {
        const auto half = order_.begin() + long(order_.size() / 2);
        for (auto it = order_.begin(); it != half; ++it)
            tiles_.erase(*it);
        order_.erase(order_.begin(), half);
    }
    // A key joins order_ only when it is new; replacing a tile keeps its old age.
    if (tiles_.insert_or_assign(key, std::move(tile)).second) order_.push_back(key);
}

void NavTileCache::Clear() {
    std::lock_guard lock(mutex_);
    tiles_.clear();
    order_.clear();
}

void NavTileCache::SetEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
}

NavTileCache& NavTileCache::Shared() {
    static NavTileCache cache;
    return cache;
}

}  // namespace qv
