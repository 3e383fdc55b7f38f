/*
 * Converts the save record to JSON text and back, and pulls its numbers into range. Reading walks
 * the reflected field list member by member: Read keeps what it can and reports the rest, while
 * FromJson runs Read and accepts the result only when nothing was reported. Neither of them limits
 * the size of a number, so ClampToRanges has to run on the record afterwards where ranges matter.
 */
#include "game/core/user_data.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/core/reflection_json.h"

namespace game {

QV_REFLECT_STRUCT(UserData) {
    // Each string is the JSON key that Read looks up. After a key is renamed, texts stored under
    // the old one give that member its default.
    t.Field("vip", &UserData::vip)
        .Field("firstOpen", &UserData::firstOpen)
        .Field("rateShowed", &UserData::rateShowed)
        .Field("coins", &UserData::coins)
        .Field("money", &UserData::money)
        .Field("level", &UserData::level)
        .Field("currentSkin", &UserData::currentSkin)
        .Field("ownedSkins", &UserData::ownedSkins)
        .Field("skinProgress", &UserData::skinProgress)
        .Field("unlockSkinIndex", &UserData::unlockSkinIndex)
        .Field("keyAmount", &UserData::keyAmount)
        .Field("tall_lv", &UserData::tall_lv)
        .Field("weight_lv", &UserData::weight_lv)
        .Field("speed_lv", &UserData::speed_lv)
        .Field("buildNameList", &UserData::buildNameList)
        .Field("buildGradeList", &UserData::buildGradeList)
        .Field("currentTask", &UserData::currentTask)
        .Field("currentTaskCount", &UserData::currentTaskCount)
        .Field("currentTaskIdx", &UserData::currentTaskIdx)
        .Field("disableTask", &UserData::disableTask)
        .Field("waitTask", &UserData::waitTask)
        .Field("taskSet", &UserData::taskSet)
        .Field("loginDay", &UserData::loginDay)
        .Field("newTask", &UserData::newTask);
}

std::string UserData::ToJson() const {
    return qv::RecordToJson(*this);
}

bool UserData::FromJson(const std::string& text, UserData& out, std::string* error) {
    // Read resets its target before it parses, so it works on a local record here; `out` is
    // replaced only after the whole text has passed.
    UserData parsed;
    ReadReport report = Read(text, parsed);
    if (!report.Whole()) {
        if (error) *error = report.problems.empty() ? "not readable" : report.problems.front();
        return false;
    }
    out = std::move(parsed);
    return true;
}

UserData::ReadReport UserData::Read(const std::string& text, UserData& out) {
    ReadReport report;
    // Resetting first means that both early returns below hand back a new record, not the caller's
    // old values.
    out = UserData{};
    // With exceptions turned off, malformed text comes back as a discarded value instead of a
    // throw.
    qv::Json j = qv::Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        report.problems.push_back("not JSON");
        return report;
    }
    if (!j.is_object()) {
        report.problems.push_back("not a JSON object");
        return report;
    }
    report.object = true;
    for (const qv::FieldInfo& field : StaticType().fields) {
        auto it = j.find(field.name);
        // A float that was not finite is written as null; reading it back keeps the default.
        if (it == j.end() || it->is_null()) continue;
        // Read into a scratch record first: a list that fails halfway must not leave half of
        // itself in the record kept.
        UserData scratch;
        qv::ReadContext ctx;
        try {
            auto scope = ctx.Enter(field.name);
            // A bad value shows up either as an exception or as an entry in ctx.errors. The catch
            // turns the first into the second, so one test below covers both.
            field.read(&scratch, *it, ctx);
        } catch (const std::exception& e) {
            ctx.errors.push_back("/" + field.name + ": " + e.what());
        }
        if (!ctx.errors.empty()) {
            report.problems.push_back(ctx.errors.front());
            continue;
        }
        // The trial read went through, so the same value is read again, this time into the record
        // that is kept.
        qv::ReadContext again;
        field.read(&out, *it, again);
    }
    const UserData fresh;
    // The task types are checked first because a bad list here replaces all three arrays. The two
    // checks after it then pass, and one fault gives one problem line.
    if (out.currentTask.size() != kTaskSlots) {
        report.problems.push_back("/currentTask: does not hold three elements");
        out.currentTask = fresh.currentTask;
        out.currentTaskCount = fresh.currentTaskCount;
        out.currentTaskIdx = fresh.currentTaskIdx;
    }
    if (out.currentTaskCount.size() != kTaskSlots) {
        report.problems.push_back("/currentTaskCount: does not hold three elements");
        out.currentTaskCount = fresh.currentTaskCount;
    }
    if (out.currentTaskIdx.size() != kTaskSlots) {
        report.problems.push_back("/currentTaskIdx: does not hold three elements");
        out.currentTaskIdx = fresh.currentTaskIdx;
    }
    if (out.buildNameList.size() != out.buildGradeList.size()) {
        report.problems.push_back(
            "/buildGradeList: the build name and grade lists differ in length");
        // The shorter length is taken before either list changes. Three names with two grades keep
        // two pairs; names with no grades at all leave both lists empty.
        const size_t n = std::min(out.buildNameList.size(), out.buildGradeList.size());
        out.buildNameList.resize(n);
        out.buildGradeList.resize(n);
    }
    return report;
}

std::vector<std::string> UserData::ClampToRanges() {
    std::vector<std::string> changed;
    auto clamp = [&changed](const char* name, auto& value, auto lo, auto hi) {
        using T = std::decay_t<decltype(value)>;
        const T before = value;
        if (!(value >= T(lo))) value = T(lo);  // NaN lands on lo too
        if (value > T(hi)) value = T(hi);
        // The comparison also reports a NaN, which is never equal to the value that replaced it.
        // The search keeps a name from being listed twice.
        if (!(value == before) && std::find(changed.begin(), changed.end(), name) == changed.end())
            changed.push_back(name);
    };
    // kMaxCurrency is the largest int, so only the lower bound can change a currency: -5 becomes
    // 0.
    clamp("coins", coins, 0, kMaxCurrency);
    clamp("money", money, 0, kMaxCurrency);
    clamp("level", level, 1, kMaxCount);
    clamp("skinProgress", skinProgress, 0.f, 1.f);
    clamp("unlockSkinIndex", unlockSkinIndex, 0, 22);
    clamp("keyAmount", keyAmount, 0, kMaxCount);
    clamp("tall_lv", tall_lv, 0, kMaxCount);
    clamp("weight_lv", weight_lv, 0, kMaxCount);
    clamp("speed_lv", speed_lv, 0, kMaxCount);
    // Entries are clamped one at a time under the list's name: grades {-1, 3, -2} become {0, 3, 0}
    // and buildGradeList is reported once.
    for (int& grade : buildGradeList)
        clamp("buildGradeList", grade, 0, kMaxCount);
    for (int& count : currentTaskCount)
        clamp("currentTaskCount", count, 0, kMaxCount);
    clamp("taskSet", taskSet, 0, kMaxCount);
    return changed;
}

}  // namespace game
