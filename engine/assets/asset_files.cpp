#include "engine/assets/asset_files.h"

#include <zip.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include "engine/core/log.h"
#include "source_paths.h"

namespace qv {
namespace {

// Where the desktop finds the fonts a package carries under "Fonts/".
constexpr const char* kSystemFonts = "/usr/share/fonts/truetype/dejavu";
constexpr std::string_view kFontsPrefix = "Fonts/";

struct ArchiveCloser {
    void operator()(zip_t* z) const {
        if (z) zip_discard(z);  // opened read-only: nothing to write back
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
    zip_stat_init(&st);
    if (zip_stat(z, name.c_str(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return false;
    zip_file_t* f = zip_fopen(z, name.c_str(), 0);
    if (!f) return false;
    out.resize(size_t(st.size));
    zip_int64_t got = st.size ? zip_fread(f, out.data(), st.size) : 0;
    zip_fclose(f);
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
    int error = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, error);
        Log::Error("asset archive ", file.string(), " cannot be opened: ", zip_error_strerror(&e));
        zip_error_fini(&e);
        return false;
    }
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.archive.reset(z);
    s.mounted = file;
    return true;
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
    if (s.archive) return zip_name_locate(s.archive.get(), std::string(path).c_str(), 0) >= 0;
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
