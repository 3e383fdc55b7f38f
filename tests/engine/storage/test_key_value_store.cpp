/*
 * Checks that the key-value store keeps each value with its kind, keeps finished writes through a
 * killed process, and stays usable when its file or folder is not. The tests work on real files in
 * a temporary folder, usually by writing through one store, closing it and reading through
 * another. Where a process has to die or live under a file limit, a forked child does the writing
 * and the parent judges what is left on disk. Damaged files must end up beside the new store under
 * another name, which MovedAside looks for.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/storage/key_value_store.h"
#include "tests/engine/storage/temp_dir.h"
#include "tests/testing/harness.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Database files in `dir` whose name starts with prefs.db.corrupt- (their -wal and -shm
// companions, moved with them, not counted).
std::vector<fs::path> MovedAside(const fs::path& dir) {
    std::vector<fs::path> found;
    for (auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // SQLite keeps up to two side files next to a database. Counting them would make one
        // rescued store look like two or three.
        const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.rfind("prefs.db.corrupt-", 0) == 0 && !companion) found.push_back(e.path());
    }
    return found;
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(store.Open(dir.path())); }
    // Declared before the store, so it is destroyed after it: the database is closed before its
    // folder is removed.
    TempDir dir;
    KeyValueStore store;
};

TEST_F(KeyValueStoreTest, EachKindReadsBackAsStored) {
    store.SetString("name", "Runner \xE2\x98\x85");
    store.SetInt("coins", 1250);
    store.SetFloat("volume", 0.35f);
    EXPECT_EQ(store.GetString("name"), "Runner \xE2\x98\x85");
    EXPECT_EQ(store.GetInt("coins"), 1250);
    // Exact equality on purpose: 0.35 has no exact binary form, so any detour through rounded text
    // could show here.
    EXPECT_EQ(store.GetFloat("volume"), 0.35f);
    EXPECT_TRUE(store.HasKey("name"));
    EXPECT_TRUE(store.HasKey("coins"));
    EXPECT_TRUE(store.HasKey("volume"));
}

TEST_F(KeyValueStoreTest, MissingKeysGiveTheDefault) {
    EXPECT_FALSE(store.HasKey("nothing"));
    EXPECT_EQ(store.GetString("nothing"), "");
    EXPECT_EQ(store.GetString("nothing", "fallback"), "fallback");
    EXPECT_EQ(store.GetInt("nothing"), 0);
    EXPECT_EQ(store.GetInt("nothing", -7), -7);
    EXPECT_EQ(store.GetFloat("nothing"), 0.f);
    EXPECT_EQ(store.GetFloat("nothing", 2.5f), 2.5f);
}

TEST_F(KeyValueStoreTest, ValuesAtTheEdgesOfTheirKind) {
    store.SetInt("min", INT_MIN);
    store.SetInt("max", INT_MAX);
    // The smallest float above zero would turn into 0 if precision were lost on the way to disk or
    // back.
    store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    store.SetFloat("big", std::numeric_limits<float>::max());
    store.SetFloat("inf", -std::numeric_limits<float>::infinity());
    store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store.SetString("", "empty key");
    // The length of 3 is given because a string built from the bare literal would end at the zero
    // byte.
    store.SetString("nul", std::string("a\0b", 3));
    store.SetString("blank", "");
    EXPECT_EQ(store.GetInt("min"), INT_MIN);
    EXPECT_EQ(store.GetInt("max"), INT_MAX);
    EXPECT_EQ(store.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store.GetFloat("big"), std::numeric_limits<float>::max());
    EXPECT_EQ(store.GetFloat("inf"), -std::numeric_limits<float>::infinity());
    // NaN is unequal even to itself, so isnan has to test it. The default of 1 shows that the
    // stored value came back: SQLite turns NaN into NULL, which could pass for a missing value.
    EXPECT_TRUE(std::isnan(store.GetFloat("nan", 1.f)));
    EXPECT_EQ(store.GetString(""), "empty key");
    EXPECT_EQ(store.GetString("nul"), std::string("a\0b", 3));
    EXPECT_TRUE(store.HasKey("blank"));
    // An empty string is a stored value, so the default must not replace it.
    EXPECT_EQ(store.GetString("blank", "default"), "");
}

// A value read as another kind than it was stored as.
TEST_F(KeyValueStoreTest, ReadingAsAnotherKind) {
    store.SetInt("i", 42);
    store.SetFloat("f", 2.75f);
    store.SetString("s", "17");
    struct Case {
        const char* key;
        std::string asString;
        int asInt;
        float asFloat;
    } cases[] = {
        {"i", "def", 42, 42.f},   // an int converts to float
        {"f", "def", -1, 2.75f},  // a float is not truncated to an int
        {"s", "17", -1, -1.f},    // text is never parsed as a number
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.GetString(c.key, "def"), c.asString);
        // -1 is stored under none of the keys, so getting it back means that the kind did not fit
        // and the default was used.
        EXPECT_EQ(store.GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(store.GetFloat(c.key, -1.f), c.asFloat);
    }
}

TEST_F(KeyValueStoreTest, SettingAnotherKindReplacesTheValue) {
    store.SetString("k", "text");
    store.SetInt("k", 5);
    EXPECT_EQ(store.GetString("k", "def"), "def");
    EXPECT_EQ(store.GetInt("k"), 5);
    store.SetFloat("k", 1.5f);
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetFloat("k"), 1.5f);
    // One row is left after three writes of different kinds: a key has one value, not one per
    // kind.
    ASSERT_EQ(store.Dump().size(), 1u);
}

TEST_F(KeyValueStoreTest, DeleteOneAndAll) {
    store.SetInt("a", 1);
    store.SetInt("b", 2);
    store.DeleteKey("a");
    // Deleting a key that does not exist must do nothing.
    store.DeleteKey("never-set");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_EQ(store.GetInt("a", 9), 9);
    EXPECT_EQ(store.GetInt("b"), 2);
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_TRUE(store.Dump().empty());
    store.SetInt("a", 3);  // still usable afterwards
    EXPECT_EQ(store.GetInt("a"), 3);
}

TEST_F(KeyValueStoreTest, DumpListsEveryRowByKey) {
    store.SetString("name", "Ann");
    store.SetFloat("b.volume", 0.1f);
    store.SetInt("a.coins", -3);
    auto rows = store.Dump();
    ASSERT_EQ(rows.size(), 3u);
    // Rows are sorted by key, not by time of writing: "name" was set first and comes last.
    EXPECT_EQ(rows[0].key, "a.coins");
    EXPECT_EQ(rows[0].kind, ValueKind::Int);
    EXPECT_EQ(rows[0].value, "-3");
    EXPECT_EQ(rows[1].key, "b.volume");
    EXPECT_EQ(rows[1].kind, ValueKind::Float);
    EXPECT_EQ(std::stof(rows[1].value), 0.1f);  // enough digits to read back exactly
    EXPECT_EQ(rows[2].key, "name");
    EXPECT_STREQ(KindName(rows[2].kind), "string");
    EXPECT_EQ(rows[2].value, "Ann");
}

TEST_F(KeyValueStoreTest, ValuesSurviveCloseAndReopen) {
    store.SetString("s", "kept");
    store.SetInt("i", 7);
    store.SetFloat("f", 0.125f);
    store.SetInt("gone", 1);
    store.DeleteKey("gone");
    // Closing first lets the second store open a file that nobody else holds.
    store.Close();
    EXPECT_FALSE(store.HasKey("s"));  // closed: a fresh in-memory store
    KeyValueStore other;
    ASSERT_TRUE(other.Open(dir.path()));
    EXPECT_EQ(other.FilePath(), dir.path() / "prefs.db");
    EXPECT_EQ(other.GetString("s"), "kept");
    EXPECT_EQ(other.GetInt("i"), 7);
    EXPECT_EQ(other.GetFloat("f"), 0.125f);
    EXPECT_FALSE(other.HasKey("gone"));
}

TEST(KeyValueStoreOpen, CreatesMissingFolders) {
    TempDir dir;
    fs::path nested = dir.path() / "a" / "b";
    KeyValueStore store;
    ASSERT_TRUE(store.Open(nested));
    EXPECT_TRUE(store.OnDisk());
    store.SetInt("x", 1);
    EXPECT_TRUE(fs::exists(nested / "prefs.db"));
}

// A child process writes, then dies without any cleanup; the parent must find every write
// that returned.
TEST(KeyValueStoreDurability, WriteSurvivesAKilledProcess) {
    TempDir dir;
    // The fork comes before any store is opened, because an SQLite connection must not be carried
    // into a child process.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KeyValueStore store;
        // _exit skips destructors. An ordinary return would run the child's copy of TempDir and
        // delete the folder the parent is about to read.
        if (!store.Open(dir.path())) _exit(3);
        store.SetString("save", R"({"level":12})");
        store.SetInt("coins", 990);
        store.SetFloat("best", 41.5f);
        // SIGKILL cannot be caught, so neither Close nor a destructor gets to save anything.
        raise(SIGKILL);
        _exit(4);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A normal exit means the child never reached the kill: code 3 says the store did not open.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    KeyValueStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    EXPECT_EQ(store.GetString("save"), R"({"level":12})");
    EXPECT_EQ(store.GetInt("coins"), 990);
    EXPECT_EQ(store.GetFloat("best"), 41.5f);
}

// Killed at an arbitrary moment in a stream of writes: nothing confirmed is lost and the
// record is never torn.
TEST(KeyValueStoreDurability, KillDuringWritesLosesNothingConfirmed) {
    TempDir dir;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        KeyValueStore store;
        if (!store.Open(dir.path())) _exit(3);
        for (int i = 1;; ++i) {
            // Each record is 1500 equal letters and its number, so a mix of two records cannot
            // pass for a whole one. For i = 27 that is 1500 times 'b', then "27".
            store.SetString("record", std::string(1500, char('a' + i % 26)) + std::to_string(i));
            store.SetInt("count", i);
            // The number is sent only after both writes have returned. Whatever the parent reads
            // is therefore a promise that the store must keep.
            if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(5);
        }
    }
    // The parent has to give up its own writing end, or the reads below would never see the end of
    // the pipe once the child is dead.
    close(pipeFds[1]);
    int confirmed = 0, value = 0;
    // Waiting for 300 rounds puts the kill in the middle of a steady stream of writes, not at the
    // start.
    while (confirmed < 300 && read(pipeFds[0], &value, sizeof value) == sizeof value)
        confirmed = value;
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Numbers sent before the kill may still be waiting in the pipe. They count as confirmed too.
    while (read(pipeFds[0], &value, sizeof value) == sizeof value)
        confirmed = value;
    close(pipeFds[0]);
    ASSERT_GE(confirmed, 300);

    KeyValueStore store;
    ASSERT_TRUE(store.Open(dir.path()));
    int count = store.GetInt("count", -1);
    // The count may be ahead of the confirmed number, since the kill can fall between SetInt and
    // the write to the pipe.
    EXPECT_GE(count, confirmed);
    // The record is written just before the count, so it belongs to count or count + 1.
    std::string record = store.GetString("record");
    // With a count of 300, 300 % 26 is 14, so the record is 1500 times 'o' and "300". Had the
    // child died before the next SetInt, it may also be 1500 times 'p' and "301".
    std::string asCount = std::string(1500, char('a' + count % 26)) + std::to_string(count);
    std::string asNext =
        std::string(1500, char('a' + (count + 1) % 26)) + std::to_string(count + 1);
    EXPECT_TRUE(record == asCount || record == asNext) << record.substr(1490);
}

// A file that is not a usable database: how it gets there and whether it must be moved aside.
struct DamageCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*damage)(const fs::path& file);
    bool movedAside;
};

void FillWithRows(const fs::path& dir) {
    KeyValueStore store;
    ASSERT_TRUE(store.Open(dir));
    // 200 values of 500 bytes make about 100 KB, so the database spans many pages and the damage
    // done later hits real data. The store closes on return, before the file is changed.
    for (int i = 0; i < 200; ++i)
        store.SetString("key" + std::to_string(i), std::string(500, 'x'));
}

const DamageCase kDamage[] = {
    {"garbage bytes",
     [](const fs::path& file) {
         std::string bytes;
         // A fixed formula gives the same junk on each run, starting with 13 and 151, so a failure
         // can be repeated.
         for (int i = 0; i < 4096; ++i)
             bytes += char((i * 7919 + 13) % 251);
         WriteFile(file, bytes);
     },
     true},
    {"text file", [](const fs::path& file) { WriteFile(file, "{\"coins\": 5}\n"); }, true},
    {"truncated database",
     [](const fs::path& file) {
         FillWithRows(file.parent_path());
         fs::resize_file(file, fs::file_size(file) / 2);
     },
     true},
    {"pages overwritten",
     [](const fs::path& file) {
         FillWithRows(file.parent_path());
         std::string bytes = ReadFile(file);
         // The first 4096 bytes, with SQLite's header, stay intact. The file still looks like a
         // database from the start, and the damage shows only further in.
         for (size_t i = 4096; i < bytes.size(); i += 3)
             bytes[i] = char(0xA5);
         WriteFile(file, bytes);
     },
     true},
    {"a folder in its place", [](const fs::path& file) { fs::create_directory(file); }, true},
    // SQLite reads an empty file as an empty database: nothing to rescue.
    {"empty file", [](const fs::path& file) { WriteFile(file, ""); }, false},
};

class KeyValueStoreDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(KeyValueStoreDamage, DamagedFileIsMovedAsideAndANewStoreStarts) {
    TempDir dir;
    fs::path file = dir.path() / "prefs.db";
    GetParam().damage(file);
    // A folder has no bytes to compare, so it gets an empty string, and the comparisons below are
    // skipped for it.
    std::string before = fs::is_regular_file(file) ? ReadFile(file) : "";

    {
        // Only looking at it changes nothing: no move, no repair, no new store.
        KeyValueStore look;
        // Even the empty file gives false here: a read-only look may not turn it into a database.
        EXPECT_FALSE(look.Open(dir.path(), StoreAccess::ReadOnly));
        EXPECT_FALSE(look.OnDisk());
        EXPECT_TRUE(MovedAside(dir.path()).empty());
        if (fs::is_regular_file(file)) {
            EXPECT_EQ(ReadFile(file), before);
        }
    }

    // Capturing starts after the read-only look, so the messages checked below come from the open
    // that moves the file.
    testing::LogCapture log;
    KeyValueStore store;
    // Damage does not make Open fail. It returns true, with a new store on disk.
    ASSERT_TRUE(store.Open(dir.path()));
    auto aside = MovedAside(dir.path());
    if (GetParam().movedAside) {
        ASSERT_EQ(aside.size(), 1u);
        if (fs::is_regular_file(aside[0])) {
            // The old file is moved without being changed, so whatever can still be rescued from
            // it is there.
            EXPECT_EQ(ReadFile(aside[0]), before);
        }
        EXPECT_TRUE(log.Contains(file.string())) << "warning names the damaged file";
        EXPECT_TRUE(log.Contains(aside[0].string())) << "warning names where it went";
    } else {
        EXPECT_TRUE(aside.empty());
    }

    store.SetInt("fresh", 1);
    store.Close();
    KeyValueStore again;
    ASSERT_TRUE(again.Open(dir.path()));
    EXPECT_EQ(again.GetInt("fresh"), 1);
    // The second open must find nothing to move. A higher count would mean the fresh file was
    // itself taken for damaged.
    EXPECT_EQ(MovedAside(dir.path()).size(), aside.size()) << "the new store is healthy";
}

INSTANTIATE_TEST_SUITE_P(Files, KeyValueStoreDamage, ::testing::ValuesIn(kDamage),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST(KeyValueStoreAside, TwoDamagedFilesInOneSecondKeepBoth) {
    TempDir dir;
    fs::path file = dir.path() / "prefs.db";
    for (const char* junk : {"first junk", "second junk"}) {
        // In the second round this overwrites the healthy store that the first round left behind.
        WriteFile(file, std::string(junk) + std::string(2000, '!'));
        KeyValueStore store;
        ASSERT_TRUE(store.Open(dir.path()));
    }
    auto aside = MovedAside(dir.path());
    ASSERT_EQ(aside.size(), 2u);
    // Different contents show that the second rescue did not overwrite the first.
    EXPECT_NE(ReadFile(aside[0]), ReadFile(aside[1]));
}

TEST(KeyValueStoreFallback, UnusableFolderKeepsWorkingInMemory) {
    TempDir dir;
    WriteFile(dir.path() / "plain-file", "x");
    // A folder below a regular file can never be made, whoever runs the test.
    fs::path impossible = dir.path() / "plain-file" / "data";
    testing::LogCapture log;
    KeyValueStore store;
    // False means "not on disk", not "unusable": the reads and writes below go to memory.
    EXPECT_FALSE(store.Open(impossible));
    EXPECT_FALSE(store.OnDisk());
    EXPECT_TRUE(log.Contains(impossible.string()));
    store.SetInt("coins", 5);
    store.SetString("name", "memory");
    EXPECT_EQ(store.GetInt("coins"), 5);
    EXPECT_EQ(store.GetString("name"), "memory");
}

TEST(KeyValueStoreFallback, ReadOnlyFolderKeepsWorkingInMemory) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    TempDir dir;
    fs::path locked = dir.path() / "locked";
    fs::create_directory(locked);
    // Read and execute allow entering and listing the folder, but not creating a file in it.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    KeyValueStore store;
    EXPECT_FALSE(store.Open(locked));
    store.SetInt("coins", 5);
    EXPECT_EQ(store.GetInt("coins"), 5);
    // Write access is given back so that TempDir can remove the folder and anything in it.
    fs::permissions(locked, fs::perms::owner_all);
}

// Opened only to look: values read, nothing written, nothing created.
TEST(KeyValueStoreReadOnly, LookingAtAStoreReadsItAndWritesNothing) {
    TempDir dir;
    {
        // The inner scope closes the writing store before the file is opened for looking.
        KeyValueStore store;
        ASSERT_TRUE(store.Open(dir.path()));
        store.SetInt("coins", 5);
    }
    KeyValueStore look;
    EXPECT_TRUE(look.Open(dir.path(), StoreAccess::ReadOnly));
    EXPECT_TRUE(look.ReadOnly());
    EXPECT_EQ(look.GetInt("coins"), 5);
    look.SetInt("coins", 6);
    // SetInt itself gives no sign of failure, so this flag is how a caller learns that a write was
    // lost. The old 5 stays readable; the 6 is not kept even in memory.
    EXPECT_TRUE(look.WritesFailed());
    EXPECT_EQ(look.GetInt("coins"), 5);
    look.Close();
    // Opening it anew reads what is on disk, not what the first store remembers.
    KeyValueStore again;
    ASSERT_TRUE(again.Open(dir.path()));
    EXPECT_EQ(again.GetInt("coins"), 5);

    TempDir empty;
    KeyValueStore none;
    EXPECT_FALSE(none.Open(empty.path() / "missing", StoreAccess::ReadOnly));
    EXPECT_FALSE(fs::exists(empty.path() / "missing")) << "looking creates no folder";
}

// A healthy store whose folder takes no writes (a read-only folder or a full disk; here no file
// may grow at all, which holds for root too) is read, not replaced by a blank one.
TEST(KeyValueStoreReadOnly, AFolderThatTakesNoWritesStillReadsTheStore) {
    TempDir dir;
    {
        KeyValueStore store;
        ASSERT_TRUE(store.Open(dir.path()));
        store.SetInt("coins", 5);
        store.SetString("user.dat", std::string(3000, 'x'));
    }
    // Taken after the store has closed, when its contents are in the main file and nothing is left
    // to change it.
    const std::string before = ReadFile(dir.path() / "prefs.db");
    // The limit holds for a whole process, and a lowered hard limit cannot in general be raised
    // again, so it is tried out in a child.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writing beyond the limit sends this signal, which kills by default. Once ignored, the
        // write fails with an error that the store can handle.
        signal(SIGXFSZ, SIG_IGN);
        rlimit none{0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
        KeyValueStore store;
        // Failed expectations in the child would not reach the parent's test result, so each check
        // has its own exit code, and 0 means all of them passed.
        if (store.Open(dir.path())) _exit(1);  // it cannot be written: false
        if (!store.ReadOnly()) _exit(2);
        if (store.GetInt("coins") != 5 || store.GetString("user.dat").size() != 3000) _exit(3);
        store.SetInt("coins", 6);
        if (!store.WritesFailed() || store.GetInt("coins") != 5) _exit(4);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(MovedAside(dir.path()).empty());
    // Equal bytes show that neither the failed open nor the refused SetInt touched the file.
    EXPECT_EQ(ReadFile(dir.path() / "prefs.db"), before);
}

TEST(KeyValueStoreFallback, UnopenedStoreWorksInMemory) {
    KeyValueStore store;
    // Open is not required: a new object starts out as a store in memory.
    EXPECT_FALSE(store.OnDisk());
    store.SetFloat("f", 1.f);
    EXPECT_EQ(store.GetFloat("f"), 1.f);
}

}  // namespace
}  // namespace qv
