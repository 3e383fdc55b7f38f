/*
 * Prints one database and one outbox as plain text: a count line for each, then its content. Rows
 * go out tab-separated under a column header, in the order ReadTable returns them, oldest first.
 */
#include "engine/services/analytics_dump.h"

#include <ostream>

#include "engine/services/analytics.h"
#include "engine/services/quilm_outbox.h"

namespace qv {

int PrintAnalyticsDump(std::ostream& out) {
    auto database = Analytics::DatabasePath();
    auto rows = Analytics::ReadTable(database);
    out << "# analytics events (" << database.string() << "): " << rows.size() << "\n";
    out << "kind\taction\tad_type\tnetwork\tname\tvalue\n";
    // With no table file the loop writes nothing, leaving a count of 0 and the header.
    for (auto& r : rows)
        out << r.kind << "\t" << r.action << "\t" << r.adType << "\t" << r.network << "\t" << r.name
            << "\t" << r.value << "\n";
    auto outbox = QuilmOutbox::Path();
    auto messages = QuilmOutbox::ReadAll(outbox);
    out << "# quilm outbox (" << outbox.string() << "): " << messages.size() << "\n";
    for (auto& m : messages)
        out << m << "\n";
    return 0;
}

}  // namespace qv
