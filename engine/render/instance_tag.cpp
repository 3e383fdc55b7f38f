/*
 * Hands out increasing numbers from one atomic counter, starting at 1.
 */
#include "engine/render/instance_tag.h"

#include <atomic>

namespace qv {

uint64_t InstanceTag::Next() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

}  // namespace qv
