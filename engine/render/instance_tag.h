#pragma once
// A number that tells one CPU-side resource from another for the GPU caches: a copy or an
// assignment gets a new number, so an object rebuilt by assignment (or a new one at a freed
// address) is uploaded again.
#include <cstdint>

namespace qv {

class InstanceTag {
public:
    InstanceTag() : value_(Next()) {}
    InstanceTag(const InstanceTag&) : value_(Next()) {}
    InstanceTag& operator=(const InstanceTag&) {
        value_ = Next();
        return *this;
    }
    uint64_t value() const { return value_; }

private:
    static uint64_t Next();
    uint64_t value_;
};

}  // namespace qv
