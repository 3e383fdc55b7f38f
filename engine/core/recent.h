#pragma once
// In-memory records kept for looking back (tests, dumps, the debug overlay) must not grow with
// the length of a session: a long play keeps only the most recent entries.
#include <cstddef>
#include <vector>

namespace qv {

/// Appends `item`, dropping the oldest entries once more than `keep` are held. Drops in batches
/// (down to `keep` whenever `2 * keep` is reached), so appending stays cheap.
template <class T>
void AppendRecent(std::vector<T>& records, T item, size_t keep) {
    if (records.size() >= 2 * keep)
        records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(keep - 1));
    records.push_back(std::move(item));
}

}  // namespace qv
