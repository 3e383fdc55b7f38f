#include "tools/balance/report.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

#include "engine/assets/asset_files.h"
#include "game/bot/level_bot.h"
#include "game/run/result/result_scene.h"
#include "game/shop/shop_data.h"
#include "game/shop/upgrades/upgrade_cost.h"
#include "tools/balance/plot.h"

namespace qv::balance {
namespace {

using Json = nlohmann::json;
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
// Levels listed for the upgrade cards: bought on one card, and on each of the three.
constexpr int kOneCardLevels[] = {1, 2, 3, 4, 5, 10, 15, 20, 30};
constexpr int kEachCardLevels[] = {5, 10, 20, 30};

bool ReadJson(const char* path, Json& out, std::string& error) {
    std::string text;
    if (!qv::AssetFiles::Read(path, text))
        return error = std::string(path) + ": cannot be read", false;
    out = Json::parse(text, nullptr, false);
    if (out.is_discarded()) return error = std::string(path) + ": not JSON", false;
    return true;
}

void FindCards(const Json& node, std::vector<UpgradeCard>& cards) {
    if (!node.is_object()) return;
    if (auto comps = node.find("components"); comps != node.end() && comps->is_array())
        for (const Json& c : *comps)
            if (c.value("type", "") == "UpgradeButton") {
                UpgradeCard card;
                std::string name = node.value("name", "");
                if (name.size() > 6 && name.ends_with("Button")) name.resize(name.size() - 6);
                for (char& ch : name)
                    ch = char(std::tolower((unsigned char)ch));
                card.name = name;
                if (auto list = c.find("cost_list"); list != c.end() && list->is_array())
                    for (const Json& v : *list)
                        if (v.is_number_integer()) card.costList.push_back(v.get<int32_t>());
                cards.push_back(card);
            }
    if (auto kids = node.find("children"); kids != node.end() && kids->is_array())
        for (const Json& k : *kids)
            FindCards(k, cards);
}

std::string Num(double v, int decimals = 0) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// The cell for "after level N": the level, or "never" within the levels played.
std::string After(int level) {
    return level > 0 ? std::to_string(level) : "never";
}

const StyleRun* RunOf(const std::vector<StyleRun>& runs, const std::string& style) {
    for (const StyleRun& r : runs)
        if (r.style == style && !r.levels.empty()) return &r;
    return nullptr;
}

int FirstLevelOf(const StyleRun& run) {
    return run.levels.empty() ? 1 : run.levels.front().level;
}

std::vector<double> Held(const StyleRun& run) {
    std::vector<double> v;
    for (const LevelRow& r : run.levels)
        v.push_back(r.held);
    return v;
}

// Coins held with the multiplier ad watched on every won level, and the ads watched by then.
std::vector<double> HeldWithAds(const StyleRun& run, double multiplier, std::vector<int>& ads) {
    std::vector<double> v;
    double held = run.levels.empty() ? 0 : run.levels.front().arrived;
    int watched = 0;
    for (const LevelRow& r : run.levels) {
        held += r.Earned() * (r.won ? multiplier : 1.0);
        watched += r.won ? 1 : 0;
        v.push_back(std::floor(held));
        ads.push_back(watched);
    }
    return v;
}

// Body size a won level brings into the city to pay body tiles with (hundredths above the
// base size 0.2 of the larger dimension), summed level by level.
std::vector<double> BodyPaid(const StyleRun& run) {
    std::vector<double> v;
    double sum = 0;
    for (const LevelRow& r : run.levels) {
        if (r.won) sum += std::max<long>(0, std::lround(std::max(r.tall, r.weight) * 100) - 20);
        v.push_back(sum);
    }
    return v;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Table {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    std::string Markdown() const {
        auto line = [](const std::vector<std::string>& cells) {
            std::string s = "|";
            for (const std::string& c : cells)
                s += " " + (c.empty() ? std::string("—") : c) + " |";
            return s + "\n";
        };
        std::string out = line(header) + "|";
        for (size_t i = 0; i < header.size(); ++i)
            out += "---|";
        out += "\n";
        for (const auto& r : rows)
            out += line(r);
        return out;
    }
    std::string Csv() const {
        auto line = [](const std::vector<std::string>& cells) {
            std::string s;
            for (size_t i = 0; i < cells.size(); ++i) {
                const bool quote = cells[i].find_first_of(",\"") != std::string::npos;
                std::string c = cells[i];
                if (quote) {
                    std::string q = "\"";
                    for (char ch : c)
                        q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
                    c = q + "\"";
                }
                s += (i ? "," : "") + c;
            }
            return s + "\n";
        };
        std::string out = line(header);
        for (const auto& r : rows)
            out += line(r);
        return out;
    }
};

struct Context {
    const Prices& prices;
    const StyleRun* steady = nullptr;     // best line, nothing bought
    const StyleRun* careless = nullptr;   // careless, nothing bought
    const StyleRun* upgrading = nullptr;  // best line, buying upgrades
    std::vector<double> steadyHeld, carelessHeld, adHeld;
    std::vector<int> adsWatched;
    std::vector<double> steadyBody, carelessBody;
    int first = 1;

    std::string WithAds(double need) const {
        const int level = FirstReached(adHeld, first, need);
        if (level <= 0) return "never";
        const int ads = adsWatched[size_t(level - first)];
        return std::to_string(level) + " (" + std::to_string(ads) + (ads == 1 ? " ad)" : " ads)");
    }
};

int32_t ReachCost(const std::vector<int32_t>& costList, int levels) {
    int64_t sum = 0;
    for (int lv = 0; lv < levels; ++lv)
        sum += game::UpgradeLevelCost(costList, lv);
    return int32_t(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

// The first level the upgrading player started with `levels` on its cards (`each`: on all of
// them; else on any).
std::string UpgradingReached(const StyleRun* run, int levels, bool each) {
    if (!run) return "";
    for (const LevelRow& r : run->levels) {
        const int lo = std::min({r.speedLv, r.tallLv, r.weightLv});
        const int hi = std::max({r.speedLv, r.tallLv, r.weightLv});
        if ((each ? lo : hi) >= levels) return std::to_string(r.level);
    }
    return "never";
}

std::string ProgressPath(const Prices& p) {
    const int wins = (100 + p.winProgress - 1) / p.winProgress;
    const int fast = (100 + p.winProgress + p.adProgress - 1) / (p.winProgress + p.adProgress);
    return "progress bar: 1 ad every " + std::to_string(wins) + " wins, or " +
           std::to_string(fast + 1) + " ads every " + std::to_string(fast) + " wins";
}

Table AffordTable(const Context& c) {
    Table t;
    t.header = {"kind",
                "what",
                "price",
                "steady player",
                "careless player",
                "with the multiplier ad",
                "buying in price order",
                "upgrading player",
                "free path"};
    const Prices& p = c.prices;
    auto coinRow = [&](const std::string& kind, const std::string& what, int price,
                       std::string order, std::string upgrading, std::string free) {
        t.rows.push_back({kind, what, std::to_string(price) + " coins",
                          After(FirstReached(c.steadyHeld, c.first, price)),
                          After(FirstReached(c.carelessHeld, c.first, price)), c.WithAds(price),
                          std::move(order), std::move(upgrading), std::move(free)});
    };

    // Upgrade cards with the same price list share their rows.
    std::vector<std::pair<std::string, std::vector<int32_t>>> groups;
    for (const UpgradeCard& card : p.cards) {
        auto same = std::find_if(groups.begin(), groups.end(),
                                 [&](const auto& g) { return g.second == card.costList; });
        if (same == groups.end())
            groups.push_back({card.name, card.costList});
        else
            same->first += "/" + card.name;
    }
    for (const auto& [names, costs] : groups) {
        const bool shared = groups.size() == 1 && p.cards.size() > 1;
        const std::string card = shared ? "one card" : "the " + names + " card";
        for (int k : kOneCardLevels)
            coinRow("upgrade", std::to_string(k) + (k == 1 ? " level on " : " levels on ") + card,
                    ReachCost(costs, k), "", UpgradingReached(c.upgrading, k, false),
                    std::to_string(k) + (k == 1 ? " ad" : " ads"));
        if (shared)
            for (int k : kEachCardLevels)
                coinRow("upgrade", std::to_string(k) + " levels on each card",
                        int(p.cards.size()) * ReachCost(costs, k), "",
                        UpgradingReached(c.upgrading, k, true),
                        std::to_string(k * int(p.cards.size())) + " ads");
    }

    // The looks and the coin buildings, bought one after another cheapest first.
    struct Buy {
        std::string id;
        int price;
    };
    std::vector<Buy> order;
    for (const auto* list : {&p.skins, &p.hats})
        for (const PricedThing& look : *list)
            if (look.price > 0) order.push_back({look.id, look.price});
    for (const Building& b : p.buildings)
        if (b.type == 0) order.push_back({b.name, b.need});
    std::stable_sort(order.begin(), order.end(),
                     [](const Buy& a, const Buy& b) { return a.price < b.price; });
    std::map<std::string, std::string> bought;
    double spentBefore = 0;
    for (const Buy& b : order) {
        std::vector<double> left;
        for (double h : c.steadyHeld)
            left.push_back(h - spentBefore);
        const int level = FirstReached(left, c.first, b.price);
        bought[b.id] = After(level);
        if (level <= 0) {
            for (const Buy& rest : order)
                if (!bought.count(rest.id)) bought[rest.id] = "never";
            break;
        }
        spentBefore += b.price;
    }

    auto looks = [&](const char* kind, const std::vector<PricedThing>& list) {
        std::string byAd;
        for (const PricedThing& look : list) {
            if (look.price > 0)
                coinRow(kind, look.id, look.price, bought[look.id], "", ProgressPath(p));
            else if (look.price < 0)
                byAd += (byAd.empty() ? "" : ", ") + look.id;
        }
        if (!byAd.empty())
            t.rows.push_back({kind, byAd, "1 ad each", "", "", "", "", "", "1 ad each"});
    };
    looks("skin", p.skins);
    looks("hat", p.hats);

    for (const Building& b : p.buildings) {
        if (b.type == 0) {
            coinRow("building", b.name, b.need, bought[b.name], "", "");
        } else if (b.type == 1 || b.type == 2) {
            t.rows.push_back({"building", b.name, std::to_string(b.need) + " body",
                              After(FirstReached(c.steadyBody, c.first, b.need)),
                              After(FirstReached(c.carelessBody, c.first, b.need)), "", "", "",
                              ""});
        } else {
            const std::string ads = std::to_string(b.need) + (b.need == 1 ? " ad" : " ads");
            t.rows.push_back({"building", b.name, ads, "", "", "", "", "", ads});
        }
    }

    // Items are paid in money, which the runs are never paid.
    int lo = 0, hi = 0;
    std::string firstItem, lastItem;
    for (const PricedThing& item : p.items)
        if (item.price > 0) {
            if (firstItem.empty()) firstItem = item.id, lo = item.price;
            lastItem = item.id, hi = std::max(hi, item.price);
            lo = std::min(lo, item.price);
        }
    if (!firstItem.empty() && c.steady) {
        std::vector<double> money, carelessMoney;
        for (const LevelRow& r : c.steady->levels)
            money.push_back(r.money);
        if (c.careless)
            for (const LevelRow& r : c.careless->levels)
                carelessMoney.push_back(r.money);
        t.rows.push_back({"item", firstItem + " to " + lastItem,
                          std::to_string(lo) + " to " + std::to_string(hi) + " money",
                          After(FirstReached(money, c.first, lo)),
                          After(FirstReached(carelessMoney, c.first, lo)), "", "", "", ""});
    }
    return t;
}

// Levels whose value stands far from the median of the five levels on either side.
std::string OutOfLine(const StyleRun& run, const std::function<double(const LevelRow&)>& value,
                      double high, double low) {
    std::string out;
    const auto& rows = run.levels;
    for (size_t i = 0; i < rows.size(); ++i) {
        std::vector<double> around;
        for (size_t j = i >= 5 ? i - 5 : 0; j < std::min(rows.size(), i + 6); ++j)
            if (j != i) around.push_back(value(rows[j]));
        const double m = Median(around), v = value(rows[i]);
        if (m <= 0) continue;
        if (v >= m * high || v <= m * low)
            out += (out.empty() ? "" : ", ") + std::to_string(rows[i].level) + " (" +
                   Num(v, v < 10 ? 2 : 0) + " against " + Num(m, m < 10 ? 2 : 0) + ")";
    }
    return out.empty() ? "none" : out;
}

// The cheapest price in `prices` above what is held at each level: the next thing to save for.
std::vector<double> NextPrice(const std::vector<double>& held, std::vector<int> prices) {
    std::sort(prices.begin(), prices.end());
    std::vector<double> v;
    for (double h : held) {
        auto it = std::upper_bound(prices.begin(), prices.end(), int(h));
        v.push_back(it == prices.end() ? kNone : *it);
    }
    return v;
}

std::string Summary(const std::vector<StyleRun>& runs, const Context& c) {
    std::string s;
    if (c.steady) {
        const auto& rows = c.steady->levels;
        std::vector<double> earned, boss;
        for (const LevelRow& r : rows) {
            earned.push_back(r.Earned());
            if (r.Earned() > 0) boss.push_back(std::min(1.0, r.power * 100 / r.Earned()));
        }
        s += "- The steady player (best line, nothing bought) holds ";
        for (int at : {10, 25, 50, 100}) {
            const int i = at - c.first;
            if (i >= 0 && i < int(rows.size()))
                s += std::to_string(rows[size_t(i)].held) + " coins after level " +
                     std::to_string(at) + (at == 100 ? ".\n" : ", ");
        }
        if (c.first + int(rows.size()) - 1 < 100) s += "...\n";
        s += "- A level pays it " + Num(*std::min_element(earned.begin(), earned.end())) + " to " +
             Num(*std::max_element(earned.begin(), earned.end())) + " coins (median " +
             Num(Median(earned)) + "); the boss pays " + Num(Median(boss) * 100) +
             " % of it at the median; the rest is gems (the road's and the bonus area's) and the "
             "coins of finished tasks.\n";
    }
    s += "- Levels won:";
    for (const StyleRun& r : runs) {
        int wins = 0;
        for (const LevelRow& l : r.levels)
            wins += l.won;
        s += " " + r.style + " " + std::to_string(wins) + "/" + std::to_string(r.levels.size()) +
             (&r == &runs.back() ? ".\n" : ",");
    }
    if (c.upgrading && !c.upgrading->levels.empty()) {
        const LevelRow& last = c.upgrading->levels.back();
        s += "- The upgrading player reaches levels " + std::to_string(last.speedLv) + "/" +
             std::to_string(last.tallLv) + "/" + std::to_string(last.weightLv) +
             " (speed/tall/weight) by level " + std::to_string(last.level) + " and holds " +
             std::to_string(last.held) + " coins at the end.\n";
    }
    s += "- The result wheel multiplies by " + Num(c.prices.meanMultiplier, 2) +
         " for a tap at a random moment (2 to 5).\n";
    return s;
}

}  // namespace

int FirstReached(const std::vector<double>& held, int firstLevel, double need) {
    for (size_t i = 0; i < held.size(); ++i)
        if (held[i] >= need) return firstLevel + int(i);
    return 0;
}

bool LoadPrices(Prices& prices, std::string& error) {
    Json hud, build;
    if (!ReadJson("Resources/Prefabs/Hud.json", hud, error) ||
        !ReadJson("Resources/BuildData.json", build, error))
        return false;
    prices.cards.clear();
    FindCards(hud, prices.cards);
    if (prices.cards.empty()) return error = "Prefabs/Hud.json: no upgrade card", false;
    prices.buildings.clear();
    if (auto list = build.find("BuildLockList"); list != build.end() && list->is_array())
        for (const Json& e : *list)
            prices.buildings.push_back(
                {e.value("name", ""), e.value("consumeType", -1), e.value("consumeNum", 0)});
    if (prices.buildings.empty()) return error = "BuildData.json: no building", false;
    const game::ShopData shop;
    auto copy = [](const std::vector<game::ShopEntry>& from) {
        std::vector<PricedThing> to;
        for (const game::ShopEntry& e : from)
            to.push_back({e.id, e.price});
        return to;
    };
    prices.skins = copy(shop.skinList);
    prices.hats = copy(shop.hatList);
    prices.items = copy(shop.itemList);
    // The needle sweeps its track at a steady speed: every whole position is as likely.
    double sum = 0;
    int count = 0;
    for (int x = int(game::ResultScene::MARK_MIN_X); x <= int(game::ResultScene::MARK_MAX_X); ++x) {
        sum += game::ResultScene::SectionMultiplier(game::ResultScene::GetSection(float(x)));
        ++count;
    }
    prices.meanMultiplier = sum / count;
    // FNV-1a over each file's name and bytes, the levels in order, then the build table.
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](const std::string& bytes) {
        for (unsigned char ch : bytes)
            hash = (hash ^ ch) * 1099511628211ull;
    };
    std::vector<std::string> files;
    for (int n = 1;; ++n) {
        char path[64];
        std::snprintf(path, sizeof path, "Resources/Levels/level%03d.json", n);
        if (!qv::AssetFiles::Exists(path)) break;
        files.push_back(path);
    }
    files.push_back("Resources/BuildData.json");
    for (const std::string& f : files) {
        std::string bytes;
        if (!qv::AssetFiles::Read(f, bytes)) return error = f + ": cannot be read", false;
        mix(f);
        mix(bytes);
    }
    char digest[32];
    std::snprintf(digest, sizeof digest, "%016llx", (unsigned long long)hash);
    prices.contentDigest = std::string(digest) + " (" + std::to_string(files.size() - 1) +
                           " level files and BuildData.json)";
    prices.winProgress = int(std::lround(game::ResultScene::WIN_PROGRESS * 100));
    prices.adProgress = int(std::lround(game::ResultScene::AD_PROGRESS * 100));
    return true;
}

std::map<std::string, std::string> BuildReport(const std::vector<StyleRun>& runs,
                                               const Prices& prices) {
    std::map<std::string, std::string> files;
    files["levels.csv"] = LevelsCsv(runs);

    Context c{prices};
    c.steady = RunOf(runs, "best");
    c.careless = RunOf(runs, "careless");
    c.upgrading = RunOf(runs, "best+upgrades");
    if (c.steady) {
        c.first = FirstLevelOf(*c.steady);
        c.steadyHeld = Held(*c.steady);
        c.adHeld = HeldWithAds(*c.steady, prices.meanMultiplier, c.adsWatched);
        c.steadyBody = BodyPaid(*c.steady);
    }
    if (c.careless) {
        c.carelessHeld = Held(*c.careless);
        c.carelessBody = BodyPaid(*c.careless);
    }
    const Table table = AffordTable(c);
    files["balance.csv"] = table.Csv();

    // The charts.
    auto styleSeries = [&](const std::function<double(const LevelRow&)>& f, bool lostGaps) {
        std::vector<Series> out;
        for (size_t i = 0; i < runs.size(); ++i) {
            Series s{runs[i].style, StyleColour(int(i)), {}};
            for (const LevelRow& r : runs[i].levels)
                s.values.push_back(lostGaps && !r.won ? kNone : f(r));
            s.thickness = 1.6;
            if (runs[i].style.find("+upgrades") != std::string::npos) s.dash = 5;
            out.push_back(s);
        }
        return out;
    };
    auto png = [&](const char* name, const Chart& chart) { files[name] = DrawChart(chart).Png(); };
    {
        Chart chart{"Coins a level pays (gems, bonus and boss), by style", "coins", c.first};
        for (Series& s : styleSeries([](const LevelRow& r) { return double(r.Earned()); }, false))
            if (s.name == "best") {
                s.kind = Series::Kind::Bars;
                chart.series.insert(chart.series.begin(), s);
            } else if (s.name == "careless" || s.name == "hold" || s.name == "best+upgrades") {
                chart.series.push_back(s);
            }
        png("coins_per_level.png", chart);
    }
    {
        Chart chart{"Coins held after each level, and the price of the next thing to buy", "coins",
                    c.first};
        chart.logY = true;
        chart.yMin = 10;
        for (Series& s : styleSeries([](const LevelRow& r) { return double(r.held); }, false))
            if (s.name == "best" || s.name == "careless" || s.name == "hold" ||
                s.name == "best+upgrades")
                chart.series.push_back(s);
        std::vector<int> lookPrices, buildingPrices;
        for (const auto* list : {&prices.skins, &prices.hats})
            for (const PricedThing& l : *list)
                if (l.price > 0) lookPrices.push_back(l.price);
        for (const Building& b : prices.buildings)
            if (b.type == 0) buildingPrices.push_back(b.need);
        Series look{"next look (steady)", {214, 39, 40}, NextPrice(c.steadyHeld, lookPrices),
                    Series::Kind::Steps,  1.4,           3};
        Series building{
            "next building (steady)", {60, 60, 60}, NextPrice(c.steadyHeld, buildingPrices),
            Series::Kind::Steps,      1.4,          3};
        Series upgrade{"next upgrade (upgrading)", {23, 150, 170}, {}, Series::Kind::Steps, 1.4, 3};
        if (c.upgrading && !prices.cards.empty())
            for (const LevelRow& r : c.upgrading->levels) {
                int next = std::numeric_limits<int>::max();
                const int levels[] = {r.tallLv, r.weightLv, r.speedLv};
                for (size_t i = 0; i < prices.cards.size(); ++i)
                    next = std::min(next, game::UpgradeLevelCost(prices.cards[i].costList,
                                                                 levels[std::min<size_t>(i, 2)]));
                upgrade.values.push_back(next);
            }
        chart.series.push_back(look);
        chart.series.push_back(building);
        chart.series.push_back(upgrade);
        png("coins_cumulative.png", chart);
    }
    {
        // The multiplier ad's path: the same runs, each won level's coins multiplied as the ad
        // does on average, against the players who watch nothing.
        Chart chart{"Coins held with the multiplier ad on every won level, against no ads", "coins",
                    c.first};
        chart.logY = true;
        chart.yMin = 10;
        double everything = 0;
        for (const auto* list : {&prices.skins, &prices.hats})
            for (const PricedThing& l : *list)
                everything += std::max(0, l.price);
        for (const Building& b : prices.buildings)
            if (b.type == 0) everything += b.need;
        auto adsBy = [](const std::vector<int>& ads) {
            return ads.empty() ? std::string() : " (" + std::to_string(ads.back()) + " ads)";
        };
        std::vector<int> carelessAds;
        const std::vector<double> carelessAdHeld =
            c.careless ? HeldWithAds(*c.careless, prices.meanMultiplier, carelessAds)
                       : std::vector<double>{};
        chart.series = {
            {"best", StyleColour(0), c.steadyHeld, Series::Kind::Line, 1.6, 5},
            {"best + ad" + adsBy(c.adsWatched), StyleColour(0), c.adHeld, Series::Kind::Line, 2.2},
            {"careless", StyleColour(1), c.carelessHeld, Series::Kind::Line, 1.6, 5},
            {"careless + ad" + adsBy(carelessAds), StyleColour(1), carelessAdHeld,
             Series::Kind::Line, 2.2},
            {"every look and coin building: " + Num(everything) + " coins",
             {60, 60, 60},
             std::vector<double>(c.steadyHeld.size(), everything),
             Series::Kind::Line,
             1.4,
             3},
        };
        png("ad_paths.png", chart);
    }
    {
        Chart chart{"Power at the boss (a lost level: when the run ended)", "power", c.first};
        chart.series = styleSeries([](const LevelRow& r) { return r.power; }, false);
        png("power.png", chart);
    }
    {
        Chart chart{"Seconds per level (a lost level: until the run ended)", "seconds", c.first};
        chart.series = styleSeries([](const LevelRow& r) { return r.seconds; }, false);
        png("seconds.png", chart);
    }
    {
        std::vector<std::string> names;
        std::vector<std::vector<int>> wins;
        for (const StyleRun& r : runs) {
            names.push_back(r.style);
            wins.emplace_back();
            for (const LevelRow& l : r.levels)
                wins.back().push_back(l.won ? 1 : 0);
        }
        files["wins.png"] = DrawWinGrid("Which style wins which level", names, wins, c.first).Png();
    }

    // The page.
    std::string md =
        "# Balance report\n\n"
        "Generated by `make balance` (`tools/balance`): the level bot plays the levels in order "
        "from a new profile, headless on the release build, in each of the styles below; the "
        "prices come from the shipped tables. Do not edit these files: change the content and "
        "run `make balance` again (`docs/tools.md` says more). Same content, same numbers.\n\n"
        "Content digest: " +
        prices.contentDigest +
        ".\n\n"
        "## Players\n\n"
        "| style | how it plays |\n|---|---|\n";
    for (const Style& s : Styles())
        md += "| " + s.name + " | " + s.description + " (`--autoplay" +
              (s.args.empty() ? "" : " " + s.args) + "`) |\n";
    md +=
        "\nNo player watches ads, spends in the city or takes a look from the progress bar: "
        "coins only pile up, except what the upgrading players put into upgrades.\n\n"
        "## In short\n\n" +
        Summary(runs, c) +
        "\n## When each thing first comes within reach\n\n"
        "Each cell is the level after whose payouts the player holds the price (saving for "
        "that thing alone, from a new profile). *With the multiplier ad*: the steady player "
        "also watches the result screen's multiplier ad on every won level (at its mean "
        "multiplier, applied to all of the level's coins: a task's reward is counted in, so "
        "this errs a little early), with the ads watched by then. *Buying in price order*: the "
        "steady "
        "player buys every look and coin building, cheapest first, one after another. "
        "*Upgrading player*: the level whose start screen first had those upgrades bought. "
        "*Free path*: the rewarded ads that get it without coins. Body tiles are paid with "
        "the body carried into the city (hundredths above the base size of the larger "
        "dimension at the finish, summed over won levels). The same table is `balance.csv`; "
        "every run, level by level, is `levels.csv`.\n\n" +
        table.Markdown() +
        "\n## Charts\n\n"
        "![coins per level](coins_per_level.png)\n\n"
        "![coins held and prices](coins_cumulative.png)\n\n"
        "The multiplier ad's path over the levels: coins held by the steady and the careless "
        "player when each also watches the result screen's multiplier ad on every won level "
        "(solid, with the ads watched by the last level), against the same players watching "
        "nothing (dashed), and what every look and coin building costs together:\n\n"
        "![coins held with the multiplier ad](ad_paths.png)\n\n"
        "![power at the boss](power.png)\n\n"
        "![seconds per level](seconds.png)\n\n"
        "![wins](wins.png)\n\n"
        "## Levels out of line\n\n"
        "Against the median of the five levels on either side, for the best line:\n\n";
    if (c.steady) {
        md += "- power at the boss at least 2.5 times or at most 0.4 of it: " +
              OutOfLine(
                  *c.steady, [](const LevelRow& r) { return r.power; }, 2.5, 0.4) +
              "\n";
        md += "- seconds at least 1.3 times or at most 0.75 of it: " +
              OutOfLine(
                  *c.steady, [](const LevelRow& r) { return r.seconds; }, 1.3, 0.75) +
              "\n";
    }
    std::string lostByCareful;
    for (const StyleRun& r : runs)
        for (const LevelRow& l : r.levels)
            if (!l.won && r.style.rfind("hold", 0) != 0)
                lostByCareful += (lostByCareful.empty() ? "" : ", ") + std::to_string(l.level) +
                                 " (" + r.style + ")";
    md +=
        "- lost by a player who steers: " + (lostByCareful.empty() ? "none" : lostByCareful) + "\n";
    // A run the bot gave up on neither won nor lost: the character was alive and never got
    // to the end (a dead end for a player too).
    std::string endless;
    for (const StyleRun& r : runs)
        for (const LevelRow& l : r.levels)
            if (!l.won && l.seconds >= game::LevelBot::kGiveUpSeconds)
                endless +=
                    (endless.empty() ? "" : ", ") + std::to_string(l.level) + " (" + r.style + ")";
    md +=
        "- neither won nor lost within the bot's " + Num(game::LevelBot::kGiveUpSeconds) +
        " s (the character alive, the run never ending): " + (endless.empty() ? "none" : endless) +
        "\n";
    std::string holdWins;
    if (const StyleRun* hold = RunOf(runs, "hold"))
        for (const LevelRow& l : hold->levels)
            if (l.won) holdWins += (holdWins.empty() ? "" : ", ") + std::to_string(l.level);
    md += "- won by only holding: " + (holdWins.empty() ? "none" : holdWins) + "\n";
    files["README.md"] = md;
    return files;
}

}  // namespace qv::balance
