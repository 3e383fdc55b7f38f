/*
 * Opens a library and looks up its symbols, keeping the first failure as text.
 */
#include "engine/core/shared_library.h"

#include <dlfcn.h>

namespace qv {

SharedLibrary::SharedLibrary(const char* soname)
    : handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
    if (!handle_) {
        const char* why = ::dlerror();
        error_ = why ? why : std::string(soname) + ": not found";
    }
}

void* SharedLibrary::Symbol(const char* name) {
    void* symbol = handle_ ? ::dlsym(handle_, name) : nullptr;
    // Later misses, or a failed open, leave the first error in place.
    if (!symbol && error_.empty()) error_ = std::string("no ") + name;
    return symbol;
}

}  // namespace qv
