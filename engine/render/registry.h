#pragma once
// Internal: the lists of enabled renderers, cameras, lights... with O(1) add and remove. Each
// entry keeps its index in the list; `indexOf(item)` returns a reference to it.
#include <vector>

namespace qv::detail {

template <class T, class IndexOf>
void RegistryAdd(std::vector<T*>& list, T* item, IndexOf indexOf) {
    int& i = indexOf(item);
    if (i >= 0 && size_t(i) < list.size() && list[size_t(i)] == item) return;
    i = int(list.size());
    list.push_back(item);
}

template <class T, class IndexOf>
void RegistryRemove(std::vector<T*>& list, T* item, IndexOf indexOf) {
    int& i = indexOf(item);
    // A copied index may point at the original; only remove what really is this item.
    if (i < 0 || size_t(i) >= list.size() || list[size_t(i)] != item) {
        i = -1;
        return;
    }
    T* last = list.back();
    list[size_t(i)] = last;
    indexOf(last) = i;
    list.pop_back();
    i = -1;
}

}  // namespace qv::detail
