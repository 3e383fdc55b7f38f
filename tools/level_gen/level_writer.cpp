/*
 * Serialises a finished LevelPlan as the JSON text of one level. WriteLevel first collects the
 * rows, lamps, start arch and finish in one list per part, then writes the parts with those lists
 * as children, and last adds the scenery and root pieces. The plan places things by world z, so
 * PartOf picks the part and DistanceAlong turns z into a distance along it. Keys keep their
 * insertion order, so the order of the assignments shows in the text that level_gen --check
 * compares byte for byte.
 */
#include "tools/level_gen/level_writer.h"

#include <cmath>
#include <cstdio>

namespace level_gen {
namespace {

using Json = nlohmann::ordered_json;

// Both lists are indexed by the plan's theme, so they must stay in step and the theme must be 0 to
// 4: theme 1 takes the PurpleCity road materials and fog #e4d4fb.
const char* const kThemeNames[] = {"BlueCity", "PurpleCity", "Abstract", "ConeAbstract", "Water"};
const char* const kFog[] = {"#cfe0fa", "#e4d4fb", "#f4d9ff", "#ffe9cf", "#ccecfb"};

// Two decimals are plenty for placements and keep the text stable.
double Round(float v) {
    const double r = std::round(double(v) * 100.0) / 100.0;
    // A small negative such as -0.004 rounds to negative zero, which would be written as -0.0;
    // this makes it plain 0.0.
    return r == 0 ? 0.0 : r;
}

Json Vec(float x, float y, float z) {
    return Json::array({Round(x), Round(y), Round(z)});
}

// The 0.01 of slack absorbs float error at a part's ends. Where two parts meet the earlier one
// wins, and a z that no part covers falls to the last part.
int PartOf(const LevelPlan& plan, float z) {
    for (size_t i = 0; i < plan.parts.size(); ++i) {
        const auto& pts = plan.parts[i].points;
        if (z >= pts.front().second - 0.01f && z <= pts.back().second + 0.01f) return int(i);
    }
    return int(plan.parts.size()) - 1;
}

// Distance along a part's control polyline from its start to where it reaches `z`.
float DistanceAlong(const Part& part, float z) {
    float s = 0;
    for (size_t i = 0; i + 1 < part.points.size(); ++i) {
        const auto [x0, z0] = part.points[i];
        const auto [x1, z1] = part.points[i + 1];
        const float seg = std::hypot(x1 - x0, z1 - z0);
        // With points (0, 0), (3, 4) and (3, 14), z = 9 passes the first segment (length 5) and
        // lies halfway along the second (length 10), which gives 10. The floor on the divisor
        // prevents a division by zero where a segment has no extent in z.
        if (z <= z1) return s + seg * (z - z0) / std::max(1e-4f, z1 - z0);
        s += seg;
    }
    // A z past the last point is held at the part's full length.
    return s;
}

Json Group(const std::string& name, float position, Json children) {
    Json g;
    g["name"] = name;
    g["components"] = Json::array({Json{{"type", "GroupElement"}, {"position", Round(position)}}});
    g["children"] = std::move(children);
    return g;
}

Json Instance(const std::string& prefab, const std::string& name, Json position, Json overrides) {
    Json o;
    o["prefab"] = prefab;
    o["name"] = name;
    o["position"] = std::move(position);
    if (!overrides.empty()) o["overrides"] = std::move(overrides);
    return o;
}

// The switch: a pad whose trigger slides the bombs of a later row off the road.
Json Switch(const Item& it, const std::string& targetPrefix, const Row& target) {
    Json entries = Json::array();
    for (const std::string& name : it.clears)
        for (const Item& t : target.items)
            if (t.name == name) {
                // Pushes the item 9 further out on the side it already lies, so 2 becomes 11 and
                // -1.5 becomes -10.5, beyond the road's half width of 3. An item on the centre
                // line goes to the positive side.
                const float away = t.offset + (t.offset >= 0 ? 9.f : -9.f);
                entries.push_back({{"target", targetPrefix + name},
                                   {"isTransmuted", false},
                                   {"showLocalPosition", true},
                                   {"localPostion", Vec(away, 0, 0)}});
            }
    Json pad;
    pad["name"] = "Pad";
    pad["position"] = Vec(0, 0.06f, 0);
    pad["scale"] = Vec(1.5f, 0.12f, 1.2f);
    pad["components"] =
        Json::array({Json{{"type", "MeshFilter"}, {"primitive", "Box"}},
                     Json{{"type", "MeshRenderer"},
                          {"materials", Json::array({"Prefabs/Road/Mat/kicker_pad"})}}});
    Json label;
    label["name"] = "Label";
    label["position"] = Vec(0, 0.2f, 0);
    label["rotation"] = Vec(90, 0, 0);
    label["components"] = Json::array({Json{{"type", "TextLabel3D"},
                                            {"text", "OPEN"},
                                            {"size", 0.45},
                                            {"color", "#1a1a1a"},
                                            {"bold", true},
                                            {"outline", true}}});
    Json o;
    o["name"] = it.name;
    o["position"] = Vec(it.offset, 0, 0);
    o["components"] =
        Json::array({Json{{"type", "BoxCollider"},
                          {"isTrigger", true},
                          {"size", Vec(1.6f, 1.2f, 1.2f)},
                          {"center", Vec(0, 0.6f, 0)}},
                     Json{{"type", "Transmuter"}, {"time", 0.6}, {"transmutes", entries}}});
    o["children"] = Json::array({pad, label});
    return o;
}

}  // namespace

// main.cpp adds ".json" to this for the file name, so the root object and its file share one name;
// the padding keeps the files in numeric order.
std::string LevelName(int number) {
    char name[16];
    std::snprintf(name, sizeof name, "level%03d", number);
    return name;
}

std::string WriteLevel(const LevelPlan& plan) {
    const int theme = plan.theme;
    Json root;
    root["name"] = LevelName(plan.number);
    root["components"] =
        Json::array({Json{{"type", "Road"}, {"theme", theme}, {"playerBornPos", "PlayerBornPos"}},
                     Json{{"type", "EnvironmentSettings"},
                          {"fog", true},
                          {"fogColor", kFog[theme]},
                          {"fogMode", 0},
                          {"fogStart", 45},
                          {"fogEnd", 190}}});
    Json children = Json::array();
    // The Road component above refers to this child by name, so the two strings must match.
    children.push_back(Json{{"name", "PlayerBornPos"}, {"position", Vec(0, 0, 3)}});

    // Each part's rows, lamps and (first part) the start arch.
    std::vector<Json> partChildren(plan.parts.size(), Json::array());
    // Needs a plan with at least one part. The arch and the lamps get their distance through an
    // override of their GroupElement instead of a Group around them.
    partChildren[0].push_back(Json{{"prefab", "Environment/StartArch"},
                                   {"name", "StartArch"},
                                   {"overrides", Json{{"#GroupElement", Json{{"position", 8}}}}}});
    for (size_t r = 0; r < plan.rows.size(); ++r) {
        const Row& row = plan.rows[r];
        const int p = PartOf(plan, row.z);
        Json items = Json::array();
        for (const Item& it : row.items) {
            if (it.name.empty()) continue;
            if (it.prefab.empty()) {
                // The rows a switch clears are found by name: "Row" + index.
                const int targetRow = std::stoi(it.clearsRow.substr(3)) - 1;
                // "Row12" gives index 11. An empty clearsRow would throw in substr, so an item
                // without a prefab must name its target row.
                const Row& target = plan.rows[size_t(targetRow)];
                const std::string prefix =
                    "Part" + std::to_string(PartOf(plan, target.z) + 1) + "/" + it.clearsRow + "/";
                // The path, such as "Part2/Row12/", must match the names given to parts and rows
                // below; using PartOf for both keeps it pointing at the part that holds the row.
                items.push_back(Switch(it, prefix, target));
                continue;
            }
            items.push_back(Instance(it.prefab, it.name, Vec(it.offset, 0, 0), it.overrides));
        }
        // A row left without items is dropped but its number is not reused, so the row names that
        // switches refer to stay valid.
        if (items.empty()) continue;
        partChildren[size_t(p)].push_back(Group(
            "Row" + std::to_string(r + 1), DistanceAlong(plan.parts[size_t(p)], row.z), items));
    }
    {
        const int p = PartOf(plan, plan.finishZ);
        partChildren[size_t(p)].push_back(
            Group("FinishSlot", DistanceAlong(plan.parts[size_t(p)], plan.finishZ),
                  Json::array(
                      {Instance("Prefabs/Road/Finish", "Finish", Vec(0, 0, 0), Json::object())})));
    }
    int lamp = 0;
    for (size_t i = 0; i < plan.parts.size(); ++i) {
        const Part& part = plan.parts[i];
        const float from = part.points.front().second,
                    to = std::min(plan.finishZ - 10, part.points.back().second);
        // Lamps stand on a world grid of 20, 60, 100 and so on, whatever the part's start: from =
        // 50 gives ceil(70 / 40) * 40 - 20 = 60. They stop at least 4 short of the part's end and
        // 14 short of the finish.
        for (float z = std::ceil((from + 20) / 40) * 40 - 20; z < to - 4; z += 40)
            partChildren[i].push_back(
                Json{{"prefab", "Environment/LampPair"},
                     {"name", "Lamps" + std::to_string(++lamp)},
                     {"overrides",
                      Json{{"#GroupElement", Json{{"position", Round(DistanceAlong(part, z))}}}}}});
    }

    for (size_t i = 0; i < plan.parts.size(); ++i) {
        const Part& part = plan.parts[i];
        // The part's position carries the world offset and its points are relative to it: (2,
        // 100), (5, 140) become position (2, 0, 100) with points (0, 0, 0) and (3, 0, 40).
        const auto [ox, oz] = part.points.front();
        Json points = Json::array();
        for (const auto& [x, z] : part.points)
            points.push_back(Vec(x - ox, 0, z - oz));
        Json p;
        p["name"] = "Part" + std::to_string(i + 1);
        p["position"] = Vec(ox, 0, oz);
        // Width repeats the value of kRoadHalfWidth as a literal, so the two must change together.
        p["components"] = Json::array(
            {Json{{"type", "SolidRoad"},
                  {"Width", 3},
                  {"smooth", 0.1},
                  {"thickness", 5},
                  {"points", points}},
             Json{
                 {"type", "MeshRenderer"},
                 {"materials",
                  Json::array({std::string("Environment/Mat/road_top_") + kThemeNames[theme],
                               std::string("Environment/Mat/road_side_") + kThemeNames[theme]})}}});
        p["children"] = partChildren[i];
        children.push_back(p);
    }

    // Scenery blocks at the root, so every stretch keeps its surroundings (blocks under parts
    // beyond the second are switched off by the road).
    const float end = plan.parts.back().points.back().second;
    // The prefabs cycle through three while the names keep counting: block 3 is
    // Environment/Scenery1 named Scenery4.
    int block = 0;
    for (float z = 0; z < end + 20; z += 40, ++block)
        children.push_back(Instance("Environment/Scenery" + std::to_string(block % 3 + 1),
                                    "Scenery" + std::to_string(block + 1),
                                    Vec(plan.CentreAt(z), 0, z), Json::object()));
    // Pieces already hold world coordinates, so they need no part lookup.
    for (const RootPiece& piece : plan.pieces)
        children.push_back(
            Instance(piece.prefab, piece.name, Vec(piece.x, 0, piece.z), Json::object()));

    root["children"] = children;
    return root.dump(1) + "\n";
}

}  // namespace level_gen
