#pragma once
// The one way content is read: every level, prefab, scene, sound, font, texture and data table
// comes through here as bytes, from whichever source is mounted: the assets folder (the desktop)
// or one packed zip archive (what a phone's package carries). Nothing above this layer opens a
// content file itself, so the game runs the same from either.
//
// Paths are relative to the assets root ("Resources/Levels/level001.json", "Scenes/build.json",
// "Fonts/DejaVuSans.ttf"): slash separated, no empty, "." or ".." parts, never absolute.
// Fonts are packed with the rest; the folder source, which has none of its own, reads "Fonts/"
// from the system's DejaVu folder instead.
#include <filesystem>
#include <string>
#include <string_view>

namespace qv {

class AssetFiles {
public:
    /// Reads from the assets folder `root` (the default: the source tree's assets).
    static void MountFolder(std::filesystem::path root);
    /// Reads from the zip archive `file` alone: no folder is looked at. False, with the reason
    /// logged, when the archive cannot be opened (the previous source stays mounted).
    static bool MountArchive(const std::filesystem::path& file);
    /// The library archives are read with, loaded on the first archive mount rather than at
    /// start ("libzip.so.4"); one that cannot be loaded makes MountArchive fail with the
    /// loader's reason.
    static void SetArchiveLibrary(std::string soname);
    /// Mounts `path`: an archive when it is a regular file, else a folder.
    static bool Mount(const std::filesystem::path& path);
    /// A second folder whose files win over the mounted source's (a designer's overlay, a test's
    /// fixtures); empty for none.
    static void SetOverlay(std::filesystem::path folder);

    /// True when `path` is a file of the overlay or the mounted source.
    static bool Exists(std::string_view path);
    /// The file's bytes; false when it is absent, unreadable or the path is refused.
    static bool Read(std::string_view path, std::string& out);
    /// Where `path` is read from, for messages ("assets/Resources/x.json",
    /// "pack.zip:Resources/x.json").
    static std::string Describe(std::string_view path);
    /// The mounted folder or archive.
    static const std::filesystem::path& mounted();
    static bool archiveMounted();

    /// Relative, slash separated, with no empty, "." or ".." parts and no drive or NUL: a path
    /// that cannot leave the assets.
    static bool IsSafePath(std::string_view path);
};

}  // namespace qv
