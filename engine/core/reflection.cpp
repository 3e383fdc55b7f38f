/*
 * Looks up reflected members by linear scan and component types through one name-sorted map, made
 * on first use so registration can run during static initialisation.
 */
#include "engine/core/reflection.h"

#include <map>

namespace qv {

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

namespace {
std::map<std::string, const TypeInfo*, std::less<>>& Types() {
    static std::map<std::string, const TypeInfo*, std::less<>> types;
    return types;
}
}  // namespace

void TypeRegistry::Add(const TypeInfo& type) {
    // Stores the address, so `type` must outlive the registry; registering a name again replaces
    // the earlier entry.
    Types()[type.name] = &type;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& t = Types();
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : Types())
        out.push_back(t);
    return out;
}

}  // namespace qv
