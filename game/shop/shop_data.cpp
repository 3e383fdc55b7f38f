/*
 * Builds the three price tables in code and finds a row by its id.
 */
#include "game/shop/shop_data.h"

#include "engine/core/reflection_json.h"

namespace game {

QV_REFLECT_STRUCT(ShopData) {
    // The asset stores nothing: the tables are the type's own.
}

namespace {
// The position in the price list becomes part of the id: the fourth item price, 15, belongs to
// "item3". Inserting a price therefore renames all later rows.
std::vector<ShopEntry> Table(const char* prefix, const std::vector<int>& prices) {
    std::vector<ShopEntry> rows;
    for (size_t i = 0; i < prices.size(); ++i)
        rows.push_back({prefix + std::to_string(i), prices[i]});
    return rows;
}
}  // namespace

ShopData::ShopData()
    : skinList(Table("skin", {0, 500, 500, 500, 1000, 1000, 1500, 1500, -1, -1, -1, -1})),
      hatList(Table("hat", {0, 500, 500, 500, 1000, 1000, 1500, 1500, -1, -1, -1, -1})),
      itemList(Table("item", {0, 5, 10, 15, 20, 25, 30, 35, 40, 50, 50, 50})) {}

// The result points into this object's tables and must not outlive them.
const ShopEntry* ShopData::Find(const std::string& id) const {
    for (const auto* list : {&skinList, &hatList, &itemList})
        for (const ShopEntry& e : *list)
            if (e.id == id) return &e;
    return nullptr;
}

}  // namespace game
