#include "engine/assets/asset_files.h"

#include <zip.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/shared_library.h"
#include "source_paths.h"

namespace qv {
namespace {

// The archive library's entry points. It is loaded on the first archive mount instead of at
// process start (with the TLS library it pulls in, a third of the start's dynamic loading): a
// game reading its assets folder never loads it.
struct ZipApi {
    decltype(&zip_open) open = nullptr;
    decltype(&zip_discard) discard = nullptr;
    decltype(&zip_stat) stat = nullptr;
    decltype(&zip_stat_init) statInit = nullptr;
    decltype(&zip_fopen) fopen = nullptr;
    decltype(&zip_fread) fread = nullptr;
    decltype(&zip_fclose) fclose = nullptr;
    decltype(&zip_name_locate) nameLocate = nullptr;
    decltype(&zip_error_init_with_code) errorInit = nullptr;
    decltype(&zip_error_strerror) errorString = nullptr;
    decltype(&zip_error_fini) errorFini = nullptr;
};
ZipApi zip;             // bound by LoadZip, used only while an archive is mounted
std::string zipLoaded;  // the library `zip` was bound from
std::string zipLibrary = "libzip.so.4";

// Binds `zip` from the archive library (once); false, with the loader's reason, without it.
bool LoadZip(std::string& why) {
    if (zipLoaded == zipLibrary) return true;
    SharedLibrary lib(zipLibrary.c_str());
    ZipApi api;
    lib.Bind(api.open, "zip_open");
    lib.Bind(api.discard, "zip_discard");
    lib.Bind(api.stat, "zip_stat");
    lib.Bind(api.statInit, "zip_stat_init");
    lib.Bind(api.fopen, "zip_fopen");
    lib.Bind(api.fread, "zip_fread");
    lib.Bind(api.fclose, "zip_fclose");
    lib.Bind(api.nameLocate, "zip_name_locate");
    lib.Bind(api.errorInit, "zip_error_init_with_code");
    lib.Bind(api.errorString, "zip_error_strerror");
    lib.Bind(api.errorFini, "zip_error_fini");
    if (!lib.ok()) {
        why = lib.error();
        return false;
    }
    zip = api;  // never unloaded: a mounted archive's handle outlives any later attempt
    zipLoaded = zipLibrary;
    return true;
}

// Where the desktop finds the fonts a package carries under "Fonts/".
constexpr const char* kSystemFonts = "/usr/share/fonts/truetype/dejavu";
constexpr std::string_view kFontsPrefix = "Fonts/";

struct ArchiveCloser {
    void operator()(zip_t* z) const {
        if (z) zip.discard(z);  // opened read-only: nothing to write back
    }
};

struct State {
    // One lock for the archive handle (libzip's is not shared between threads) and the mounts.
    std::mutex mutex;
    std::filesystem::path mounted = QV_SOURCE_ASSETS_DIR;
    std::unique_ptr<zip_t, ArchiveCloser> archive;
    std::filesystem::path overlay;
};

State& S() {
    static State* state = new State;  // never destroyed: loads may run during static teardown
    return *state;
}

bool ReadFile(const std::filesystem::path& file, std::string& out) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return bool(in) || in.eof();
}

bool IsFile(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

// The folder file that stands for `path` in the mounted folder.
std::filesystem::path FolderFile(const State& s, std::string_view path) {
    std::filesystem::path file = s.mounted / std::string(path);
    if (path.starts_with(kFontsPrefix) && !IsFile(file))
        return std::filesystem::path(kSystemFonts) / std::string(path.substr(kFontsPrefix.size()));
    return file;
}

bool ArchiveRead(zip_t* z, std::string_view path, std::string& out) {
    std::string name(path);
    zip_stat_t st;
    zip.statInit(&st);
    if (zip.stat(z, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return false;
    zip_file_t* f = zip.fopen(z, name.c_str(), 0);
    if (!f) return false;
    out.resize(size_t(st.size));
    zip_int64_t got = st.size ? zip.fread(f, out.data(), st.size) : 0;
    zip.fclose(f);
    if (got != zip_int64_t(st.size)) {
        Log::Error("asset archive: ", name, " is damaged (", got < 0 ? 0 : got, " of ", st.size,
                   " bytes read)");
        out.clear();
        return false;
    }
    return true;
}

}  // namespace

bool AssetFiles::IsSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find(':') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

void AssetFiles::MountFolder(std::filesystem::path root) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.archive.reset();
    s.mounted = std::move(root);
}

bool AssetFiles::MountArchive(const std::filesystem::path& file) {
    std::string why;
    bool loaded = false;
    {
        std::lock_guard lock(S().mutex);  // the library is bound under the mounts' lock
        loaded = LoadZip(why);
    }
    if (!loaded) {
        Log::Error("asset archive ", file.string(), " cannot be opened: no archive library (", why,
                   ")");
        return false;
    }
    int error = 0;
    zip_t* z = zip.open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!z) {
        zip_error_t e;
        zip.errorInit(&e, error);
        Log::Error("asset archive ", file.string(), " cannot be opened: ", zip.errorString(&e));
        zip.errorFini(&e);
        return false;
    }
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.archive.reset(z);
    s.mounted = file;
    return true;
}

void AssetFiles::SetArchiveLibrary(std::string soname) {
    std::lock_guard lock(S().mutex);
    zipLibrary = std::move(soname);
}

bool AssetFiles::Mount(const std::filesystem::path& path) {
    if (IsFile(path)) return MountArchive(path);
    MountFolder(path);
    return true;
}

void AssetFiles::SetOverlay(std::filesystem::path folder) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.overlay = std::move(folder);
}

bool AssetFiles::Exists(std::string_view path) {
    if (!IsSafePath(path)) return false;
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.overlay.empty() && IsFile(s.overlay / std::string(path))) return true;
    if (s.archive) return zip.nameLocate(s.archive.get(), std::string(path).c_str(), 0) >= 0;
    return IsFile(FolderFile(s, path));
}

bool AssetFiles::Read(std::string_view path, std::string& out) {
    if (!IsSafePath(path)) {
        Log::Error("asset file \"", path, "\" is refused: it must stay inside the assets");
        return false;
    }
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.overlay.empty() && ReadFile(s.overlay / std::string(path), out)) return true;
    if (s.archive) return ArchiveRead(s.archive.get(), path, out);
    return ReadFile(FolderFile(s, path), out);
}

std::string AssetFiles::Describe(std::string_view path) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.overlay.empty() && IsSafePath(path) && IsFile(s.overlay / std::string(path)))
        return (s.overlay / std::string(path)).string();
    if (s.archive) return s.mounted.string() + ":" + std::string(path);
    return FolderFile(s, path).string();
}

const std::filesystem::path& AssetFiles::mounted() {
    return S().mounted;
}

bool AssetFiles::archiveMounted() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.archive != nullptr;
}

}  // namespace qv
