#pragma once
// The shop's catalogue: every skin, hat and item with its price. The tables belong to the type
// (filled when it is constructed); the data asset "ShopData" only names it.
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/reflection.h"

namespace qv {
template <class T>
class TypeBuilder;
}

namespace game {

/// One look for sale. A price of 0 is the default look, -1 is obtained by a rewarded ad (or as
/// the result screen's skin-progress reward), anything else is paid in the category's currency.
struct ShopEntry {
    std::string id;
    int price = 0;
};

struct ShopData : qv::Asset {
    QV_STRUCT(ShopData)
public:
    ShopData();

    /// Skins and hats cost coins, items money. Rows in slot order (id 0 first).
    std::vector<ShopEntry> skinList;
    std::vector<ShopEntry> hatList;
    std::vector<ShopEntry> itemList;

    static constexpr const char* kResourcePath = "ShopData";
    /// The price of `id` in whichever table holds it, or none.
    const ShopEntry* Find(const std::string& id) const;
};

}  // namespace game
