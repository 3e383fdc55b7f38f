#pragma once
// The balance report drawn from the styles' runs and the shipped prices: the table of when each
// upgrade, look and building first comes within reach (README.md and balance.csv), the runs
// themselves (levels.csv) and the charts (PNG). Every file is a pure function of its inputs.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/balance/play.h"

namespace qv::balance {

struct PricedThing {
    std::string id;
    int price = 0;  // in its currency; -1: a rewarded ad
};

struct Building {
    std::string name;
    int type = 0;  // 0 coins, 1 or 2 body size, 3 rewarded ads
    int need = 0;
};

struct UpgradeCard {
    std::string name;  // "tall", "weight", "speed"
    std::vector<int32_t> costList;
};

struct Prices {
    std::vector<UpgradeCard> cards;
    std::vector<PricedThing> skins, hats, items;
    std::vector<Building> buildings;
    /// The result wheel's multiplier for a tap at a random moment.
    double meanMultiplier = 1;
    /// Skin progress in percent per won level and per watched progress ad.
    int winProgress = 15, adProgress = 20;
    /// A digest of the content the runs play (the level files and the build table), so that a
    /// report made before a change to any of them no longer matches.
    std::string contentDigest;
};

/// The prices as the game reads them: the upgrade cards of Prefabs/Hud, the shop's catalogue,
/// BuildData; false with `error` when a table cannot be read.
bool LoadPrices(Prices& prices, std::string& error);

/// Every file of docs/balance/, by name, for `runs` (in Styles() order) and `prices`.
std::map<std::string, std::string> BuildReport(const std::vector<StyleRun>& runs,
                                               const Prices& prices);

/// The first level after which `held` (one value per level, from `firstLevel`) reaches
/// `need`; 0 when it never does.
int FirstReached(const std::vector<double>& held, int firstLevel, double need);

}  // namespace qv::balance
