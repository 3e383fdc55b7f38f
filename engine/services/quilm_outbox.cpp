/*
 * Turns a sequence of static calls into JSON lines appended to a file. CreateMsg opens an empty
 * message, SetMsg and SetMsgInt add fields, PostMsg sets the pair of codes, and CompleteMsg closes
 * the message and writes it. One message is built at a time in a process-wide Outbox, so calls
 * from several threads share it, and its mutex is held through the file write to keep lines whole.
 */
#include "engine/services/quilm_outbox.h"

#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/services/service_settings.h"

namespace qv {
namespace {
struct Outbox {
    std::mutex mutex;
    bool initialized = false;
    bool open = false;  // a message is being built
    // The ordered JSON type keeps keys in the order they were set; the plain one would sort them.
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    nlohmann::ordered_json codes = nlohmann::ordered_json::array();
};
Outbox& TheOutbox() {
    static Outbox o;
    return o;
}

// Tests for each exact type held by the variant. An empty value or an object reference becomes
// JSON null.
nlohmann::ordered_json ToJson(const JavaValue& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<int32_t>(&v)) return *i;
    if (auto* l = std::get_if<int64_t>(&v)) return *l;
    if (auto* b = std::get_if<bool>(&v)) return *b;
    return nullptr;
}
}  // namespace

std::filesystem::path QuilmOutbox::Path() {
    return ServiceSettings::DataFolder() / kFileName;
}

JavaValue QuilmOutbox::Handle(const JavaCall& call) {
    // Field reads and writes get an empty answer, which lets the bridge read back what was
    // written.
    if (call.kind != JavaCall::Kind::CallStatic) return {};
    Outbox& o = TheOutbox();
    std::lock_guard lock(o.mutex);
    const std::string& m = call.member;
    if (m == "InitQuilmSDK") {
        o.initialized = true;
    } else if (m == "CreateMsg") {
        // Starting a message while another is open drops the unfinished one.
        o.open = true;
        o.fields = nlohmann::ordered_json::object();
        o.codes = nlohmann::ordered_json::array();
    } else if ((m == "SetMsg" || m == "SetMsgInt") && call.args.size() == 2) {
        if (!o.open)
            Log::Warning("Quilm: ", m, " outside a message");
        else if (auto* key = std::get_if<std::string>(&call.args[0]))
            o.fields[*key] = ToJson(call.args[1]);
    } else if (m == "PostMsg" && call.args.size() == 2) {
        o.codes = nlohmann::ordered_json::array({ToJson(call.args[0]), ToJson(call.args[1])});
    } else if (m == "CompleteMsg") {
        if (!o.open) {
            Log::Warning("Quilm: CompleteMsg without CreateMsg");
            return {};
        }
        o.open = false;
        // With codes 1 and 2 and a field level of 5, the line reads
        // {"codes":[1,2],"fields":{"level":5}}. Without PostMsg the codes are an empty array.
        nlohmann::ordered_json line{{"codes", o.codes}, {"fields", o.fields}};
        std::filesystem::path file = Path();
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        std::ofstream out(file, std::ios::app);
        // An indent of -1 keeps the message on one line, as ReadAll expects. The replace handler
        // substitutes invalid UTF-8, where the default would throw.
        out << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
        if (!out) Log::Error(file.string(), ": Quilm message not written");
    }
    return {};
}

std::vector<std::string> QuilmOutbox::ReadAll(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    // A file that cannot be opened yields no lines, the same as an empty outbox.
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

bool QuilmOutbox::initialized() {
    std::lock_guard lock(TheOutbox().mutex);
    return TheOutbox().initialized;
}

void QuilmOutbox::ResetForTests() {
    Outbox& o = TheOutbox();
    std::lock_guard lock(o.mutex);
    o.initialized = false;
    o.open = false;
    o.fields = nlohmann::ordered_json::object();
    o.codes = nlohmann::ordered_json::array();
}

}  // namespace qv
