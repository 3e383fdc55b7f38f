#include "game/level/road.h"

#include "engine/core/random.h"
#include "engine/core/reflection_json.h"
#include "game/level/environment_part.h"
#include "game/level/road_part.h"

namespace game {

QV_REFLECT(Road) {
    t.Field("roadParts", &Road::roadParts)
        .Field("theme", &Road::theme)
        .Field("Length", &Road::Length)
        .Field("playerBornPos", &Road::playerBornPos)
        .Field("environmentParts", &Road::environmentParts)
        .Method("ValidateLevelPart", &Road::ValidateLevelPart)
        .Method("RandomTheme", &Road::RandomTheme);
}

std::vector<RoadPart*> Road::ActiveParts() const {
    std::vector<RoadPart*> parts;
    for (RoadPart* p : gameObject()->GetComponentsInChildren<RoadPart>(false))
        if (p->enabled()) parts.push_back(p);
    return parts;
}

void Road::Init() {
    Length = 0;
    std::vector<RoadPart*> parts = ActiveParts();
    roadParts.assign(parts.begin(), parts.end());
    for (RoadPart* part : parts) {
        part->Init();
        Length += part->Length();
    }
    RefreshEnvironment();
    // Only the first two parts keep their scenery: later blocks would be drawn far beyond the fog.
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i]->SetActiveEnvironment(i < 2);
}

void Road::RefreshEnvironment() {
    environmentParts.clear();
    for (EnvironmentPart* part : gameObject()->GetComponentsInChildren<EnvironmentPart>(true)) {
        environmentParts.push_back(part);
        part->ActiveTheme(theme);
    }
}

void Road::ValidateLevelPart() {
    std::vector<RoadPart*> parts = ActiveParts();
    roadParts.assign(parts.begin(), parts.end());
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i + 1 < parts.size()) parts[i]->Next = parts[i + 1];
        if (i == 0) continue;
        RoadPart* before = parts[i - 1];
        parts[i]->Backward = before;
        const qv::Vec3 out = before->OutDirection();
        if (glm::length(out) > 0)
            parts[i]->transform()->SetRotation(qv::LookRotation(out, qv::Vectors::Up));
        parts[i]->transform()->SetPosition(before->EndPoint());
    }
    RefreshEnvironment();
}

void Road::RandomTheme() {
    // Water is left out: its islands need a level laid out for them.
    theme = EnvironmentTheme(qv::Random::Range(0, kEnvironmentThemeCount - 1));
}

}  // namespace game
