// Content read from one packed zip archive instead of the assets folder, as on a phone.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/assets/asset_files.h"
#include "engine/assets/prefab.h"
#include "engine/assets/resources.h"
#include "engine/assets/text_asset.h"
#include "tests/engine/assets/test_components.h"
#include "tests/testing/harness.h"

namespace qv::testing {
namespace {

namespace fs = std::filesystem;

// Writes a zip archive of `files` (name -> bytes), compressed as `zip -9` does.
void WriteArchive(const fs::path& file, const std::map<std::string, std::string>& files) {
    int error = 0;
    // ZIP_TRUNCATE starts from an empty archive even when the file already exists.
    zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    for (auto& [name, bytes] : files) {
        // The last argument, 0, leaves the buffer with the caller. libzip reads it no earlier than
        // zip_close, so the strings in the map must stay alive and unchanged until then.
        zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        ASSERT_NE(src, nullptr);
        ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
    }
    // The entries are written to disk here, so a failure to write shows up in this result and not
    // in the calls above. A failed ASSERT leaves only this helper; the calling SetUp goes on.
    ASSERT_EQ(zip_close(z), 0);
}

// Gives each test a small archive in a temporary folder named after the process id, so test
// processes running side by side do not share it. SetUp leaves the fixtures folder mounted; a test
// mounts the archive itself. The packed gate has the same path as the folder's gate but the name
// "Packed", so the name tells which source answered.
class AssetArchiveTest : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("qv_archive_" + std::to_string(::getpid()));
    fs::path archive = dir / "pack.zip";
    void SetUp() override {
        UseAssetFixtures();
        fs::create_directories(dir);
        WriteArchive(archive, {{"Resources/Prefabs/Gate.json", R"({"name": "Packed"})"},
                               {"Resources/Text/Note.txt", "packed note"},
                               {"Resources/Data/Empty.txt", ""},
                               {"Scenes/build.json", R"(["Packed"])"}});
    }
    void TearDown() override {
        // The root, the overlay, the cache and the library name outlive the fixture object, so
        // they are put back for the next test. The root moves off the archive before its folder is
        // deleted.
        Resources::ClearCache();
        Resources::SetAssetsRoot(FixturesRoot());
        Resources::SetOverlayRoot({});
        // One test names a library that does not exist; left in place, it would make later mounts
        // fail.
        AssetFiles::SetArchiveLibrary("libzip.so.4");
        fs::remove_all(dir);
    }
    LogCapture log;
};

TEST_F(AssetArchiveTest, AMountedArchiveIsTheOnlySource) {
    ASSERT_TRUE(Resources::SetAssetsRoot(archive));
    EXPECT_TRUE(AssetFiles::archiveMounted());
    auto gate = Resources::Load<Prefab>("Prefabs/Gate");
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->root->name, "Packed");
    auto note = Resources::Load<TextAsset>("Text/Note");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text, "packed note");
    // Filled beforehand, so a read that reports success without touching the string is caught.
    std::string text = "stale";
    EXPECT_TRUE(Resources::ReadAssetFile("Resources/Data/Empty.txt", text));
    EXPECT_EQ(text, "") << "an empty file reads as empty, not as missing";
    EXPECT_TRUE(Resources::ReadAssetFile("Scenes/build.json", text));
    EXPECT_EQ(text, R"(["Packed"])");
    // The fixtures folder has these; with the archive mounted it is never looked at.
    EXPECT_FALSE(Resources::Exists(typeid(TestTuning), "Data/Tuning"));
    EXPECT_EQ(Resources::Load<Prefab>("Prefabs/Spinner"), nullptr);
    EXPECT_FALSE(AssetFiles::Read("Fonts/DejaVuSans.ttf", text))
        << "an archive without fonts has none: the system's are a desktop folder's stand-in";
    // The failed lookups above count as ordinary answers: none of them may log a line.
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(AssetArchiveTest, PathsThatLeaveTheArchiveAreRefused) {
    ASSERT_TRUE(Resources::SetAssetsRoot(archive));
    std::string text;
    // The first path climbs out of the root and the second is absolute. The other three would name
    // the packed note once tidied up, so they show that such paths are refused and not normalised.
    for (const char* path : {"../pack.zip", "/etc/passwd", "Resources//Text/Note.txt",
                             "Resources/./Text/Note.txt", "C:Resources/Text/Note.txt"}) {
        EXPECT_FALSE(AssetFiles::Exists(path)) << path;
        EXPECT_FALSE(AssetFiles::Read(path, text)) << path;
    }
}

TEST_F(AssetArchiveTest, AnArchiveThatCannotBeOpenedLeavesTheFolderMounted) {
    const fs::path broken = dir / "broken.zip";
    // Begins with the letters a zip file starts with, but no archive structure follows.
    std::ofstream(broken) << "PK not really an archive";
    const fs::path truncated = dir / "truncated.zip";
    {
        std::ifstream in(archive, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // A zip keeps its central directory at the end, so the first half of the file has lost it.
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    // The archive library is loaded at the first mount: without it no archive opens either.
    const struct {
        // The last case pairs the good archive with a missing library, so only the library can be
        // the cause of that failure.
        fs::path file;
        const char* library;
        const char* says;
    } cases[] = {{broken, "libzip.so.4", "cannot be opened"},
                 {truncated, "libzip.so.4", "cannot be opened"},
                 {archive, "libqv-no-archive-library.so.4",
                  "cannot be opened: no archive library (libqv-no-archive-library.so.4"}};
    for (const auto& [bad, library, says] : cases) {
        // The name has to be set before the mount, which is when the library is looked up.
        AssetFiles::SetArchiveLibrary(library);
        EXPECT_FALSE(Resources::SetAssetsRoot(bad)) << bad;
        EXPECT_TRUE(log.Contains(says)) << bad;
        EXPECT_FALSE(AssetFiles::archiveMounted());
        // A failed mount must change nothing: the old root stays and assets still load from it.
        EXPECT_EQ(Resources::assetsRoot(), FixturesRoot());
        auto gate = Resources::Load<Prefab>("Prefabs/Gate");
        ASSERT_TRUE(gate);
        EXPECT_EQ(gate->root->name, "Gate") << "still the folder's";
    }
}

TEST_F(AssetArchiveTest, TheOverlayFolderWinsOverTheArchive) {
    const fs::path overlay = dir / "overlay";
    fs::create_directories(overlay / "Resources/Text");
    // The note is now in both sources with different text, while the gate is in the archive alone
    // of the two.
    std::ofstream(overlay / "Resources/Text/Note.txt") << "overlay note";
    ASSERT_TRUE(Resources::SetAssetsRoot(archive));
    Resources::SetOverlayRoot(overlay);
    auto note = Resources::Load<TextAsset>("Text/Note");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text, "overlay note");
    auto gate = Resources::Load<Prefab>("Prefabs/Gate");
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->root->name, "Packed") << "what the overlay lacks comes from the archive";
}

TEST(AssetFolderTest, TheFolderReadsFontsFromTheSystemWhenItHasNone) {
    // This test has no fixture class, so it mounts the folder itself.
    UseAssetFixtures();
    std::string bytes;
    // The fixtures bring no fonts, so the machine running this needs DejaVu Sans Bold installed.
    ASSERT_TRUE(AssetFiles::Read("Fonts/DejaVuSans-Bold.ttf", bytes));
    // The size rules out an empty or stub result without tying the test to one release of the
    // font.
    EXPECT_GT(bytes.size(), 1000u);
    EXPECT_FALSE(AssetFiles::Read("Fonts/NoSuchFont.ttf", bytes));
    // Tidied up, this path would leave the Fonts folder; the fallback to system fonts must not
    // accept it either.
    EXPECT_FALSE(AssetFiles::Read("Fonts/../DejaVuSans.ttf", bytes));
}

}  // namespace
}  // namespace qv::testing
