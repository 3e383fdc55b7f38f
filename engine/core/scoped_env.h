#pragma once
// An environment variable set for the life of a scope (a library that reads it at start-up), with
// what was there before put back when the scope ends: set to the same value, or unset again.
#include <cstdlib>
#include <optional>
#include <string>

namespace qv {

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* was = std::getenv(name)) was_ = was;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (was_)
            setenv(name_.c_str(), was_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> was_;
};

}  // namespace qv
