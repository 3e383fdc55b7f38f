#include "game/core/user_data.h"

#include "engine/core/reflection_json.h"

namespace game {

QV_REFLECT_STRUCT(UserData) {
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
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    qv::Json j = qv::Json::parse(text, nullptr, false);
    if (j.is_discarded()) return fail("not JSON");
    if (!j.is_object()) return fail("not a JSON object");
    // A float that was not finite is written as null; reading it back keeps the default rather
    // than throwing the whole record away.
    for (auto it = j.begin(); it != j.end();) {
        if (it->is_null())
            it = j.erase(it);
        else
            ++it;
    }
    UserData parsed;
    qv::ReadContext ctx;
    try {
        qv::ReadStructFields(StaticType(), &parsed, j, ctx);
    } catch (const std::exception& e) {
        return fail(e.what());
    }
    if (!ctx.errors.empty()) return fail(ctx.errors.front());
    if (parsed.currentTask.size() != kTaskSlots || parsed.currentTaskCount.size() != kTaskSlots ||
        parsed.currentTaskIdx.size() != kTaskSlots)
        return fail("a task array does not hold three elements");
    if (parsed.buildNameList.size() != parsed.buildGradeList.size())
        return fail("the build name and grade lists differ in length");
    out = std::move(parsed);
    return true;
}

}  // namespace game
