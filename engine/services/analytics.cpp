/*
 * Records analytics events in a SQLite table and a short in-memory list, and passes on changes of
 * a remote configuration file. The event calls and the ad-revenue listeners all end in Append,
 * which writes the row and then keeps the memory copy. Everything shares one static state without
 * a lock, so calls have to come from one thread. Initialize comes first, opening the database and
 * checking the configuration; after that Poll looks for changes at most once a second and tells
 * the listeners.
 */
#include "engine/services/analytics.h"

#include <sqlite3.h>

#include <memory>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/recent.h"
#include "engine/services/ad_network.h"
#include "engine/services/remote_config.h"
#include "engine/services/service_settings.h"
#include "engine/services/services_system.h"

namespace qv {
namespace {
struct AnalyticsState {
    bool initialized = false;
    std::filesystem::path folder;
    sqlite3* db = nullptr;
    // Prepared once and reused for every event. Null means there is no usable table, and Append
    // then keeps events in memory only.
    sqlite3_stmt* insert = nullptr;
    std::vector<Analytics::Event> events;
    RemoteConfigFile remote;
    // Far in the past, so the first Poll after initialisation is never held back by the one-second
    // limit.
    double lastPoll = -1e9;
    std::vector<std::pair<int, std::function<void()>>> listeners;
    int nextToken = 1;
    // The network whose impressions are heard. Held weakly: a later boot's network may be made
    // where the last one was, and must be subscribed to afresh.
    std::weak_ptr<AdNetwork> impressionsOf;
};
AnalyticsState& State() {
    static AnalyticsState s;
    return s;
}

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " at INTEGER NOT NULL DEFAULT (strftime('%s','now')),"
    " kind TEXT NOT NULL, action TEXT NOT NULL, ad_type TEXT NOT NULL, network TEXT NOT NULL,"
    " name TEXT NOT NULL, value REAL NOT NULL)";

// The statement goes first, since sqlite3_close refuses to close a connection that still has one.
// Clearing both pointers makes a repeated call harmless and turns off the table branch in Append.
void CloseDb(AnalyticsState& s) {
    if (s.insert) sqlite3_finalize(s.insert);
    if (s.db) sqlite3_close(s.db);
    s.insert = nullptr;
    s.db = nullptr;
}

// The events keep working in memory when the file cannot be opened.
void OpenDb(AnalyticsState& s, const std::filesystem::path& file) {
    std::error_code ec;
    // The error is dropped on purpose: if the folder is missing, opening the file fails next and
    // is reported there.
    std::filesystem::create_directories(file.parent_path(), ec);
    if (sqlite3_open(file.string().c_str(), &s.db) != SQLITE_OK ||
        sqlite3_exec(s.db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                     nullptr) != SQLITE_OK ||
        sqlite3_exec(s.db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(s.db,
                           "INSERT INTO events(kind, action, ad_type, network, name, value) "
                           "VALUES(?,?,?,?,?,?)",
                           -1, &s.insert, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails. It carries the message,
        // so it is read before CloseDb, and it still has to be closed.
        Log::Error(file.string(), ": analytics table not available (",
                   s.db ? sqlite3_errmsg(s.db) : "cannot open", "); events stay in memory");
        CloseDb(s);
    }
}

// The table holds every event; memory only the recent ones (a long session reports thousands).
constexpr size_t kEventsKept = 1000;

void Append(Analytics::Event e) {
    AnalyticsState& s = State();
    // Only a warning: the event is still kept in memory, but it misses the table because no
    // statement is prepared yet.
    if (!s.initialized)
        Log::Warning("analytics event before initialisation: ", e.kind, " ", e.name);
    if (s.insert) {
        const std::string* texts[] = {&e.kind, &e.action, &e.adType, &e.network, &e.name};
        // Bind positions count from 1 and follow the column list of the INSERT, so this array,
        // that list and the value at position 6 must change together.
        for (int i = 0; i < 5; ++i)
            sqlite3_bind_text(s.insert, i + 1, texts[i]->c_str(), int(texts[i]->size()),
                              SQLITE_TRANSIENT);
        sqlite3_bind_double(s.insert, 6, e.value);
        if (sqlite3_step(s.insert) != SQLITE_DONE)
            Log::Error("analytics event not stored: ", sqlite3_errmsg(s.db));
        // Without the reset the statement could not take new values for the next event. It is done
        // after a failed step too, so one bad write does not block later ones.
        sqlite3_reset(s.insert);
    }
    // Comes last because it moves the strings out of the event, and the binding and the warning
    // above still need them.
    AppendRecent(s.events, std::move(e), kEventsKept);
}

void Notify() {
    // A listener may add or remove listeners.
    auto snapshot = State().listeners;
    for (auto& [token, fn] : snapshot)
        fn();
}
}  // namespace

const char* ProgressionStatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    return "";
}
const char* AdActionName(AdAction a) {
    switch (a) {
        case AdAction::Clicked:
            return "clicked";
        case AdAction::Show:
            return "show";
        case AdAction::FailedShow:
            return "failed_show";
    }
    return "";
}
const char* AdTypeName(AdType t) {
    switch (t) {
        case AdType::RewardedVideo:
            return "rewarded_video";
        case AdType::Interstitial:
            return "interstitial";
        case AdType::Banner:
            return "banner";
    }
    return "";
}

std::filesystem::path Analytics::DatabasePath() {
    return ServiceSettings::DataFolder() / "analytics.db";
}

// Can be called repeatedly: the same folder returns early and keeps the connection and events,
// while a new folder closes the old table and opens its own. Remote-config listeners stay
// registered across the switch.
void Analytics::Initialize() {
    AnalyticsState& s = State();
    ServicesSystem::Ensure();
    std::filesystem::path folder = ServiceSettings::DataFolder();
    if (s.initialized && s.folder == folder) return;
    // Another data folder is another player's run: what the last one recorded is not theirs.
    if (s.initialized) s.events.clear();
    CloseDb(s);
    s.initialized = true;
    s.folder = folder;
    OpenDb(s, DatabasePath());
    s.remote = RemoteConfigFile(folder / "remote_config.json");
    // Calls Check directly rather than CheckRemoteConfigNow, so the first reading does not notify
    // the listeners.
    s.remote.Check();
    s.lastPoll = -1e9;
}

bool Analytics::initialized() {
    return State().initialized;
}

void Analytics::ProgressionEvent(ProgressionStatus status, const std::string& name) {
    // Fields go in the order kind, action, ad type, network, name, value. Those that do not apply
    // stay empty, not null, because the columns are NOT NULL.
    Append({"progression", ProgressionStatusName(status), "", "", name, 0});
}

void Analytics::AdEvent(AdAction action, AdType type, const std::string& network,
                        const std::string& placement) {
    Append({"ad", AdActionName(action), AdTypeName(type), network, placement, 0});
}

void Analytics::SubscribeAdImpressions() {
    AnalyticsState& s = State();
    std::shared_ptr<AdNetwork> network = AdNetwork::CurrentShared();
    // Once the earlier network is gone, lock() gives null, which never equals the current one, so
    // a new network is subscribed to even at the same address. A repeated call for a living
    // network adds nothing; without this test each impression would be recorded twice.
    if (s.impressionsOf.lock() == network) return;
    s.impressionsOf = network;
    for (AdFormat f :
         {AdFormat::AppOpen, AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
        // Captures only the format, not the network, which would otherwise own a listener that
        // keeps it alive. A rewarded impression is stored with action "rewarded", an empty ad
        // type, the unit as name and the revenue as value.
        network->events(f).revenuePaid.Add([f](std::string unit, AdInfo info) {
            Append({"impression", AdFormatName(f), "", info.networkName, unit, info.revenue});
        });
    }
}

std::string Analytics::GetRemoteConfigValue(const std::string& key,
                                            const std::string& defaultValue) {
    const RemoteValues& values = State().remote.values();
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

int Analytics::AddRemoteConfigListener(std::function<void()> listener) {
    AnalyticsState& s = State();
    // Stored with the current token, which is then returned and stepped on, so removing a listener
    // never frees its number for another.
    s.listeners.emplace_back(s.nextToken, std::move(listener));
    return s.nextToken++;
}

void Analytics::RemoveRemoteConfigListener(int token) {
    std::erase_if(State().listeners, [token](auto& l) { return l.first == token; });
}

void Analytics::Poll(double realTime) {
    AnalyticsState& s = State();
    // With a check at 10.0, a call at 10.9 returns and one at 11.0 checks again.
    if (!s.initialized || realTime - s.lastPoll < 1.0) return;
    s.lastPoll = realTime;
    CheckRemoteConfigNow();
}

// Skips the one-second limit and leaves lastPoll alone. Listeners run before it returns, and only
// when Check reports true.
bool Analytics::CheckRemoteConfigNow() {
    AnalyticsState& s = State();
    if (!s.initialized || !s.remote.Check()) return false;
    Notify();
    return true;
}

const std::vector<Analytics::Event>& Analytics::events() {
    // This is the live list: the next event changes it and may move its storage, so copy it to
    // hold on to entries.
    return State().events;
}

// Opens its own read-only connection, so it neither creates a file nor touches the one used for
// writing. A missing file gives an empty list silently; one that cannot be read gives an empty
// list and a log entry.
std::vector<Analytics::Event> Analytics::ReadTable(const std::filesystem::path& database) {
    std::vector<Event> rows;
    std::error_code ec;
    if (!std::filesystem::exists(database, ec)) return rows;
    sqlite3* db = nullptr;
    sqlite3_stmt* q = nullptr;
    if (sqlite3_open_v2(database.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(
            db, "SELECT kind, action, ad_type, network, name, value FROM events ORDER BY id", -1,
            &q, nullptr) == SQLITE_OK) {
        auto text = [q](int i) {
            // Result columns count from 0, unlike the bind positions in Append. A null pointer
            // must not reach std::string, so it becomes an empty string.
            auto* t = sqlite3_column_text(q, i);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        while (sqlite3_step(q) == SQLITE_ROW)
            rows.push_back(
                {text(0), text(1), text(2), text(3), text(4), sqlite3_column_double(q, 5)});
    } else {
        Log::Error(database.string(), ": analytics table unreadable (",
                   db ? sqlite3_errmsg(db) : "", ")");
    }
    // Runs on the failure path too, where the connection may exist without a statement; the
    // statement is again released first.
    if (q) sqlite3_finalize(q);
    if (db) sqlite3_close(db);
    return rows;
}

void Analytics::ResetForTests() {
    AnalyticsState& s = State();
    // Must come before the assignment, which would overwrite the raw SQLite pointers and leave the
    // connection open.
    CloseDb(s);
    s = AnalyticsState{};
}

}  // namespace qv
