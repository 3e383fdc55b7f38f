#pragma once
// A system library opened at run time, the first time it is needed, instead of linked at start-up:
// libraries used late or never (the mixer, the HTTP client) then cost nothing before the first
// frame, and a machine without one runs without that feature. The library stays loaded.
#include <string>

namespace qv {

class SharedLibrary {
public:
    explicit SharedLibrary(const char* soname);

    /// Looks `name` up into the function pointer `fn`; a name that is missing makes ok() false.
    template <class Fn>
    void Bind(Fn& fn, const char* name) {
        fn = reinterpret_cast<Fn>(Symbol(name));
    }
    /// Opened, and every name bound so far found.
    bool ok() const { return error_.empty(); }
    /// The loader's reason, or the first name that was missing.
    const std::string& error() const { return error_; }

private:
    void* Symbol(const char* name);
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace qv
