/*
 * Stores linked GL programs on disk in the driver's own binary form, so a later start can skip
 * compiling them. The caller makes a key from the name and sources and tries Load; on 0 it
 * compiles, calling PrepareForStore before the link and Store after it. Failures here are quiet
 * and cost no more than the compile. A current GL context is needed for building keys as well as
 * for loading and storing.
 */
#include "engine/render/gl/program_cache.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace qv::gl {
namespace {

// "QVPB", the binary's format, then the driver's bytes.
constexpr char kMagic[4] = {'Q', 'V', 'P', 'B'};

// Takes the running hash and returns it extended, so several texts can be chained into one value.
uint64_t Fnv1a(uint64_t h, const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        h ^= uint8_t(s[i]);
        h *= 0x100000001b3ull;
    }
    return h;
}

uint64_t Fnv1a(uint64_t h, const std::string& s) {
    // The length too, so two texts cut at another place never hash alike.
    const uint64_t n = s.size();
    h = Fnv1a(h, reinterpret_cast<const char*>(&n), sizeof n);
    return Fnv1a(h, s.data(), s.size());
}

std::string GlString(GLenum which) {
    const char* s = reinterpret_cast<const char*>(glGetString(which));
    // glGetString gives null on an error, which a std::string must not be built from.
    return s ? s : "";
}

}  // namespace

ProgramCache::ProgramCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::string ProgramCache::Key(const char* name, const std::string& vertexSource,
                              const std::string& fragmentSource) {
    uint64_t h = 0xcbf29ce484222325ull;
    // Binaries are specific to a driver, so its strings are part of the hash: after a driver
    // update the key differs and the old file is not picked up.
    for (GLenum which : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION})
        h = Fnv1a(h, GlString(which));
    h = Fnv1a(h, vertexSource);
    h = Fnv1a(h, fragmentSource);
    // Sixteen hex digits, zero-padded, and the terminator.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    return std::string(name) + "-" + hex;
}

bool ProgramCache::usable() const {
    if (folder_.empty()) return false;
    // A negative value means not asked yet. The answer is kept after the first query, so that call
    // must come with the context current.
    if (usable_ < 0) {
        // Desktop GL has it from 4.1 or as an extension; GLES from 3.0, though a driver may
        // offer no format at all.
        bool api = epoxy_is_desktop_gl() ? epoxy_gl_version() >= 41 ||
                                               epoxy_has_gl_extension("GL_ARB_get_program_binary")
                                         : epoxy_gl_version() >= 30;
        GLint formats = 0;
        if (api) glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        const_cast<ProgramCache*>(this)->usable_ = api && formats > 0 ? 1 : 0;
    }
    return usable_ == 1;
}

std::filesystem::path ProgramCache::File(const std::string& key) const {
    return folder_ / (key + ".bin");
}

// Returns a program the caller owns, or 0 when it has to compile from source.
GLuint ProgramCache::Load(const std::string& key) {
    if (!usable()) return 0;
    std::ifstream in(File(key), std::ios::binary);
    if (!in) return 0;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t header = sizeof kMagic + sizeof(uint32_t);
    // The file is 4 bytes of magic, 4 of format, then the binary, so 8 bytes or fewer hold no
    // program.
    if (bytes.size() <= header || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return 0;
    uint32_t format = 0;
    std::memcpy(&format, bytes.data() + sizeof kMagic, sizeof format);
    GLuint program = glCreateProgram();
    glProgramBinary(program, GLenum(format), bytes.data() + header, GLsizei(bytes.size() - header));
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // The driver may reject a binary it wrote earlier, so the link status decides, not the file
    // having been read.
    if (!ok) {
        glDeleteProgram(program);
        // A format the driver no longer knows is an error it keeps until asked.
        while (glGetError() != GL_NO_ERROR) {
        }
        return 0;
    }
    ++loaded_;
    return program;
}

// Must run before the program is linked, since the hint takes effect at the link.
void ProgramCache::PrepareForStore(GLuint program) const {
    if (usable()) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
}

void ProgramCache::Store(const std::string& key, GLuint program) {
    if (!usable()) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<char> bytes(sizeof kMagic + sizeof(uint32_t) + size_t(length));
    GLenum format = 0;
    GLsizei got = 0;
    glGetProgramBinary(program, length, &got, &format,
                       bytes.data() + sizeof kMagic + sizeof(uint32_t));
    if (got <= 0) return;
    // The driver may write less than the length it announced; the unused tail is cut so that it
    // does not reach the file.
    bytes.resize(sizeof kMagic + sizeof(uint32_t) + size_t(got));
    std::memcpy(bytes.data(), kMagic, sizeof kMagic);
    const uint32_t format32 = format;
    std::memcpy(bytes.data() + sizeof kMagic, &format32, sizeof format32);
    // Written beside and renamed into place: a start killed halfway leaves no half file.
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::filesystem::path file = File(key);
    std::filesystem::path part = file;
    part += ".part";
    {
        // The enclosing block closes the stream before the rename, which some systems refuse for
        // an open file.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) {
            out.close();
            std::filesystem::remove(part, ec);
            return;
        }
    }
    std::filesystem::rename(part, file, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        return;
    }
    // The program's files for other sources or drivers are of no more use.
    const std::string prefix = key.substr(0, key.rfind('-') + 1);
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        const std::string other = entry.path().filename().string();
        if (other.rfind(prefix, 0) == 0 && entry.path() != file)
            std::filesystem::remove(entry.path(), ec);
    }
}

}  // namespace qv::gl
