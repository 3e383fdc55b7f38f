#pragma once
// `quorvane --analytics-dump`: what this data folder has reported.
#include <iosfwd>

namespace qv {

/// Prints the analytics events table, then the Quilm outbox, of the current data folder.
/// Returns the process exit code (0).
int PrintAnalyticsDump(std::ostream& out);

}  // namespace qv
