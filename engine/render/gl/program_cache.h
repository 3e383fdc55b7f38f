#pragma once
// Internal: linked shader programs kept between runs in the driver's own binary form, so a
// start loads them instead of compiling (a few milliseconds on a desktop, far more on a phone).
#include <epoxy/gl.h>

#include <filesystem>
#include <string>

namespace qv::gl {

class ProgramCache {
public:
    /// Files go in `folder` (created when first written); an empty folder keeps nothing.
    explicit ProgramCache(std::filesystem::path folder = {});

    /// The key of a program: its sources and the driver that builds it, so a file written by
    /// another driver, or for other sources, is never offered to this one.
    static std::string Key(const char* name, const std::string& vertexSource,
                           const std::string& fragmentSource);
    /// The driver can hand out and take back linked programs (and a folder is set).
    bool usable() const;
    /// The program stored under `key`, linked and ready; 0 when there is none or the driver
    /// does not take it back (a damaged file, an updated driver).
    GLuint Load(const std::string& key);
    /// Called before linking a program that will be stored.
    void PrepareForStore(GLuint program) const;
    /// Writes the linked `program` under `key`; nothing when the driver gives no binary or the
    /// folder cannot be written (the next start compiles again).
    void Store(const std::string& key, GLuint program);

    /// Programs that came from the cache so far.
    int loaded() const { return loaded_; }

private:
    std::filesystem::path File(const std::string& key) const;
    std::filesystem::path folder_;
    int usable_ = -1;  // not asked yet
    int loaded_ = 0;
};

}  // namespace qv::gl
