/*
 * Drives the settings store against real files, disks and processes, and checks the values it
 * hands back, the log lines it writes and the files it leaves in the folder. The fixture gives
 * each test its own folder and a freshly cleared record of log lines, so a line count belongs to
 * that test. Values typically go in through one store, which is closed before a second store, raw
 * SQLite or plain file calls look at the result; closing folds the log into the database file.
 * Work that needs another user, a small disk or a time limit runs in a child process.
 */
#include "engine/store/SettingsStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>

#include "StoreTestUtil.h"

namespace {

using eng::SettingsStore;
using storetest::inChild;
using storetest::readFile;
using storetest::storeLines;
using storetest::TempDir;
using storetest::writeFile;
namespace fs = std::filesystem;
using Type = SettingsStore::Type;

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setLogEcho(false);
        eng::setLogRecording(true);
        // The record of log lines is shared by the whole process, so lines from an earlier test
        // would spoil the exact counts made here.
        eng::clearLogLines();
    }
    TempDir dir;
    std::string file() const { return dir / "settings.db"; }
};

// Changes a database behind the store's back. The error text is copied before it is freed, and the
// connection is closed before the result is judged, so a failing statement does not leave the file
// open. When the last connection to a database with a write-ahead log closes, SQLite folds the
// log, so the change is then in the file itself.
void rawSql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The store's log lines as one string, for failure messages.
std::string joinedLines() {
    std::string out;
    for (const auto& line : storeLines()) out += "\n  " + line;
    return out;
}

// The seed fixes the sequence, and the standard fixes what mt19937 yields for it, so a case
// damages its file with the same bytes on every run.
std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (auto& c : out) c = static_cast<char>(rng());
    return out;
}

// A real store with enough keys to span several pages.
void makeStore(const std::string& dir, int keys) {
    // The store closes when this returns, which folds and removes its log. Callers rely on that:
    // they then cut or overwrite settings.db alone and know that it held everything.
    auto store = SettingsStore::open(dir);
    for (int i = 0; i < keys; ++i) store->setInt("level." + std::to_string(i) + ".stars.collected", i);
}

// ---- round trip ----

TEST_F(StoreTest, ValuesOfBothTypesSurviveReopenSortedByKey) {
    // Covers both ends of int and a key outside ASCII. That key's literal is split in two because
    // the f after \xa4 is a hex digit and would be taken into the escape.
    const std::vector<SettingsStore::Entry> written = {
        {"sound", Type::Bool, 1},         {"music", Type::Bool, 0},       {"coins", Type::Int, INT_MAX},
        {"debt", Type::Int, INT_MIN},     {"zero", Type::Int, 0},         {"", Type::Int, 7},
        {"k\xc3\xa4" "fer.level", Type::Int, -3}, {"level.10", Type::Bool, 1}, {"level.9", Type::Int, 9},
    };
    const std::string nested = dir / "a/b/c";
    {
        auto store = SettingsStore::open(nested);
        EXPECT_EQ(store->path(), nested + "/settings.db");
        for (const auto& e : written)
            e.type == Type::Bool ? store->setBool(e.key, e.value != 0) : store->setInt(e.key, e.value);
    }
    auto sorted = written;
    // Keys compare byte by byte, so level.10 comes before level.9, since '1' is less than '9'. The
    // store must list its entries in this order, not the order they were set in.
    std::sort(sorted.begin(), sorted.end(), [](auto& a, auto& b) { return a.key < b.key; });

    auto store = SettingsStore::open(nested);
    EXPECT_EQ(store->entries(), sorted);
    EXPECT_EQ(store->getInt("coins"), INT_MAX);
    EXPECT_EQ(store->getInt("debt"), INT_MIN);
    EXPECT_TRUE(storeLines().empty());
    // Creation builds its scratch file aside and leaves none behind.
    EXPECT_FALSE(fs::exists(nested + "/settings.db.new"));
}

TEST_F(StoreTest, ReadsAcrossTypesAbsentKeysAndRetyping) {
    {
        auto store = SettingsStore::open(dir.path());
        EXPECT_FALSE(store->has("missing"));
        EXPECT_FALSE(store->getBool("missing"));
        EXPECT_EQ(store->getInt("missing"), 0);

        store->setInt("five", 5);
        store->setInt("nought", 0);
        store->setInt("minus", -1);
        store->setBool("yes", true);
        store->setBool("no", false);
        // A number read as a bool is true unless it is 0, so 5 and -1 both count as true. A bool
        // read as a number is 1 or 0. An absent key reads as false or 0, and only has() tells it
        // from a stored one.
        EXPECT_TRUE(store->getBool("five"));
        EXPECT_FALSE(store->getBool("nought"));
        EXPECT_TRUE(store->getBool("minus"));
        EXPECT_EQ(store->getInt("yes"), 1);
        EXPECT_EQ(store->getInt("no"), 0);
        EXPECT_TRUE(store->has("no"));

        // A key takes the type of its latest set, also when the value stays the same.
        store->setBool("five", true);
        store->setInt("yes", 1);
    }
    auto store = SettingsStore::open(dir.path());
    // Checked after a reopen, so the change of type must have reached the disk. `yes` held 1
    // before and after; a store that skipped sets of an equal value would still list it as Bool.
    const std::vector<SettingsStore::Entry> expected = {
        {"five", Type::Bool, 1}, {"minus", Type::Int, -1}, {"no", Type::Bool, 0},
        {"nought", Type::Int, 0}, {"yes", Type::Int, 1},
    };
    EXPECT_EQ(store->entries(), expected);
}

// The value of `key` in the database file alone, as if its log were not there.
int valueInFileAlone(const std::string& file, const char* key) {
    sqlite3* db = nullptr;
    // With immutable=1 SQLite takes the file as unchanging and looks at neither locks nor log, so
    // values still in the -wal stay unseen. The path goes into the URI unescaped and so must hold
    // no ?, # or %.
    const std::string uri = "file:" + file + "?immutable=1";
    EXPECT_EQ(sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key=?1", -1, &stmt, nullptr), SQLITE_OK);
    sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
    // -1 stands for a key with no row, so this helper cannot tell an absent key from a stored -1.
    const int value = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

TEST_F(StoreTest, SetsLeaveFoldingTheLogToCheckpointAndAnOverlongLogIsFoldedAnyway) {
    auto store = SettingsStore::open(dir.path());
    store->setInt("PhoneCoinValue", 0);
    // The first set happens before this copy is taken. The 1500 sets that follow must all stay in
    // the log, so the database file has to compare equal byte for byte.
    const std::string before = readFile(file());
    for (int i = 1; i <= 1500; ++i) store->setInt("PhoneCoinValue", i);  // past SQLite's own 1000-page point
    EXPECT_EQ(readFile(file()), before) << "a set folded the log into the file";

    store->checkpoint();
    store->awaitCheckpoint();
    EXPECT_EQ(valueInFileAlone(file(), "PhoneCoinValue"), 1500);
    // Once fully folded, a log is written again from its start without being cut shorter. 100 sets
    // fit in the space that 1500 took, so the size stays the same; appending instead would make it
    // grow.
    const auto logSize = fs::file_size(file() + "-wal");
    for (int i = 1; i <= 100; ++i) store->setInt("PhoneCoinValue", i);
    EXPECT_EQ(fs::file_size(file() + "-wal"), logSize) << "the log starts over after a checkpoint";

    // A game that never calls checkpoint() still gets a bounded log.
    for (int i = 1; i <= 3500; ++i) store->setInt("PhoneCoinValue", i);
    // A log frame is a 4096-byte page plus 24 bytes, so 3500 sets with no fold would need at least
    // 3500 * 4120 = 14,420,000 bytes. The limit is 3100 * 4096 = 12,697,600, which only a fold
    // along the way can keep to.
    EXPECT_LT(fs::file_size(file() + "-wal"), 3100u * 4096);
    EXPECT_TRUE(storeLines().empty()) << joinedLines();
}

// The fold runs on the store's own thread: sets go on meanwhile, none is lost or reordered, the
// calling thread never folds, and the log keeps starting over.
TEST_F(StoreTest, CheckpointsFoldOnTheStoresThreadWhileSetsGoOn) {
    {
        auto store = SettingsStore::open(dir.path());
        // Scene changes: a short log is left for later; a long one is handed over and folded
        // while a few sets go on.
        store->setInt("PhoneCoinValue", 1);
        store->checkpoint();
        store->awaitCheckpoint();
        // -1 means the file has no row for the key yet: the value is still in the log alone.
        EXPECT_EQ(valueInFileAlone(file(), "PhoneCoinValue"), -1) << "a short log was folded at a scene change";
        for (int round = 1; round <= 10; ++round) {
            // 1100 sets make the log long enough for a plain checkpoint() to fold it. The value
            // names its round and step, round 3 and i 20 giving 30020, so a lost or late write
            // shows up as a wrong number at the end.
            for (int i = 0; i < 1100; ++i) store->setInt("slot" + std::to_string(i % 8), round * 10000 + i);
            store->checkpoint();
            for (int i = 0; i < 3; ++i) store->setInt("PhoneCoinValue", round * 3 + i);
            store->awaitCheckpoint();
        }
        store->checkpoint(SettingsStore::Fold::Always);
        store->awaitCheckpoint();
        // The last value set is that of round 10 with i at 2, so 10 * 3 + 2 = 32.
        EXPECT_EQ(valueInFileAlone(file(), "PhoneCoinValue"), 32) << "a fold with no set under way copies the whole log";
        // A fold that raced a set leaves the log to grow until the next one; this one did not.
        const auto logSize = fs::file_size(file() + "-wal");
        for (int i = 0; i < 100; ++i) store->setInt("slot0", i);
        EXPECT_EQ(fs::file_size(file() + "-wal"), logSize) << "the log did not start over";
        const auto activity = store->activity();
        EXPECT_EQ(activity.folds, 0) << "the playing thread folded the log";
        // Eleven folds were asked for on a log worth folding, ten in the rounds and one with
        // Always, so two of them may give way to a set.
        EXPECT_GE(activity.backgroundFolds, 9) << "a fold may give way to a set now and then, not often";
        // One set at the start, then 1100 + 3 in each of ten rounds, then 100 more: 11,131. A set
        // written twice, or one left unwritten, would change the count.
        EXPECT_EQ(activity.writes, 1 + 10 * 1103 + 100);
        // Sets without a pause through many folds (a log that then never finds a moment to start
        // over is folded by a set once it is very long): none is lost.
        for (int i = 1; i <= 2000; ++i) {
            store->setInt("PhoneCoinValue", i);
            if (i % 50 == 0) store->checkpoint(SettingsStore::Fold::Always);
        }
        // 3001 appears nowhere else in this test, so finding it in the file after the close proves
        // that this very last set was folded.
        store->setInt("PhoneCoinValue", 3001);
        store->checkpoint(SettingsStore::Fold::Always);  // still running, or not even begun, when the store closes
    }
    EXPECT_FALSE(fs::exists(file() + "-wal")) << "closing folds and removes the log";
    EXPECT_EQ(valueInFileAlone(file(), "PhoneCoinValue"), 3001);
    // slot7 takes each i that leaves 7 when divided by 8. The last below 1100 is 1095, and in
    // round 10 that stores 10 * 10000 + 1095.
    EXPECT_EQ(valueInFileAlone(file(), "slot7"), 101095);
    EXPECT_TRUE(storeLines().empty()) << joinedLines();
}

// ---- damaged files ----

struct DamageCase {
    const char* name;
    // Makes the damaged file, given both the folder and the file, because some cases need a real
    // store built first and then spoiled. The reason is matched as a part of the log line, so a
    // case whose text comes partly from SQLite can name just the fixed piece.
    std::function<void(const std::string& dir, const std::string& file)> make;
    const char* reason;  // expected inside the parentheses of the log line
};

// gtest finds this by name and prints the case through it; without it a failure would show the
// struct as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// The cases go from files that are no database at all, through real stores that were cut or
// overwritten, to sound databases that are not this store's. Each must be caught by a different
// check, which is why the expected reason is part of the case.
const DamageCase kDamageCases[] = {
    {"EmptyFile", [](auto&, auto& f) { writeFile(f, ""); }, "(empty file)"},
    {"GarbageBytes", [](auto&, auto& f) { writeFile(f, randomBytes(8192, 1)); }, "(not a database)"},
    {"PngImage",
     [](auto&, auto& f) {
         // The length is given because the bytes hold zeros; built from the pointer alone, the
         // string would end at the first of them.
         writeFile(f, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0", 29) +
                          randomBytes(200, 2));
     },
     "(not a database)"},
    {"TextFile", [](auto&, auto& f) { writeFile(f, "sound=on\nmusic=off\nlevel=4\n"); }, "(not a database)"},
    {"CutInsideHeader",
     [](auto& d, auto& f) {
         makeStore(d, 3);
         // SQLite's file header is 100 bytes long, so at 60 the file starts like a database but
         // its header is incomplete.
         writeFile(f, readFile(f).substr(0, 60));
     },
     "(truncated)"},
    {"CutInsidePage",
     [](auto& d, auto& f) {
         makeStore(d, 400);
         const std::string bytes = readFile(f);
         // Taking off 1000 bytes leaves a last page that is only partly there, so the file's size
         // is no longer a whole number of pages.
         writeFile(f, bytes.substr(0, bytes.size() - 1000));
     },
     "(truncated)"},
    {"CutAtPageBoundary",
     [](auto& d, auto& f) {
         makeStore(d, 400);
         const std::string bytes = readFile(f);
         ASSERT_GT(bytes.size(), 3u * 4096);
         // Two whole pages remain, so the size looks right and the header is untouched. The damage
         // shows only when the content is followed into pages that are gone.
         writeFile(f, bytes.substr(0, 2 * 4096));
     },
     "malformed"},
    {"GarbageInsidePages",
     [](auto& d, auto& f) {
         makeStore(d, 400);
         std::string bytes = readFile(f);
         // Overwrites the second page and nothing else. Header and size still agree, so it takes
         // an integrity check to find this.
         bytes.replace(4096, 4096, randomBytes(4096, 3));
         writeFile(f, bytes);
     },
     "(integrity check failed: "},
    {"OtherApplicationsDatabase",
     [](auto&, auto& f) { rawSql(f, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 3);"); },
     "(not a Critterdrive settings file)"},
    {"NewerVersion", [](auto& d, auto& f) { makeStore(d, 2), rawSql(f, "PRAGMA user_version=2;"); },
     "(unsupported settings version 2)"},
    {"MarkedButNoTable",
     [](auto&, auto& f) {
         // The id and the version are set so that opening gets past those two checks and on to
         // looking for the table.
         rawSql(f, "PRAGMA application_id=1129464918; PRAGMA user_version=1; CREATE TABLE other(x);");
     },
     "no settings table"},
};

class DamagedStoreTest : public StoreTest, public ::testing::WithParamInterface<DamageCase> {};

// The steps matter: spoil the file, copy its bytes, open the store, then compare the copy with the
// file moved aside. The set in between shows that the replacement really saves, which the second
// open confirms with exactly that one entry and no new log line.
TEST_P(DamagedStoreTest, IsMovedAsideIntactLoggedOnceAndReplacedByAWorkingStore) {
    const DamageCase& c = GetParam();
    c.make(dir.path(), file());
    // A failed ASSERT inside a case's lambda returns from the lambda alone, so the test has to ask
    // and stop here itself.
    if (HasFatalFailure()) return;
    const std::string original = readFile(file());
    eng::clearLogLines();

    {
        auto store = SettingsStore::open(dir.path());
        EXPECT_TRUE(store->entries().empty());
        EXPECT_EQ(store->path(), file());
        const auto lines = storeLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("settings store " + file() + " is damaged ("), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
        // SQLite's integrity check can report several lines; the store has to put its finding on
        // one.
        EXPECT_EQ(lines[0].find('\n'), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("moved aside to settings.db.damaged-1, starting with defaults"), std::string::npos)
            << lines[0];
        store->setInt("after", 42);
    }

    const std::string aside = dir / "settings.db.damaged-1";
    EXPECT_EQ(readFile(aside), original) << "the damaged file must be kept byte for byte";

    eng::clearLogLines();
    auto store = SettingsStore::open(dir.path());
    EXPECT_EQ(store->entries(), (std::vector<SettingsStore::Entry>{{"after", Type::Int, 42}}));
    EXPECT_TRUE(storeLines().empty());
}

// The case name becomes part of the test's name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedStoreTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// One value the game cannot read is not a damaged file: it reads as absent, the rest stays in play,
// and the next set of that key writes over it.
TEST_F(StoreTest, ARowOfAnotherTypeReadsAsAbsentAndIsWrittenOverByTheNextSet) {
    struct Case {
        const char* sql;
        const char* says;
    };
    // SQLite lets a column hold a value of another type, so each statement leaves a sound database
    // with one odd row: text, an unknown type, a number a bool cannot be, and a blob. `says` is
    // the part of the log line that explains it.
    const Case cases[] = {
        {"UPDATE settings SET value='wide' WHERE key='WindowWidth';", "is not a key with an integer type and value"},
        {"UPDATE settings SET type=7 WHERE key='WindowWidth';", "unknown type 7"},
        {"UPDATE settings SET type=1, value=2 WHERE key='WindowWidth';", "out-of-range value 2"},
        {"UPDATE settings SET value=x'00ff' WHERE key='WindowWidth';", "is not a key with an integer type and value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // Each case starts without the folder, so neither the row nor the file of the case before
        // can carry over.
        fs::remove_all(dir / "data");
        const std::string data = dir / "data", dataFile = data + "/settings.db";
        {
            auto store = SettingsStore::open(data);
            store->setInt("PhoneCoinValue", 4321);
            store->setInt("WindowWidth", 1280);
            store->setBool("THEME1_Level1", true);
        }
        rawSql(dataFile, c.sql);
        eng::clearLogLines();
        {
            auto store = SettingsStore::open(data);
            EXPECT_EQ(store->path(), dataFile);
            EXPECT_FALSE(store->has("WindowWidth"));
            EXPECT_EQ(store->getInt("PhoneCoinValue"), 4321);
            EXPECT_TRUE(store->getBool("THEME1_Level1"));
            ASSERT_EQ(storeLines().size(), 1u) << joinedLines();
            EXPECT_NE(storeLines()[0].find("1 row the game cannot read (row \"WindowWidth\" "), std::string::npos)
                << storeLines()[0];
            EXPECT_NE(storeLines()[0].find(c.says), std::string::npos) << storeLines()[0];
            EXPECT_FALSE(fs::exists(data + "/settings.db.damaged-1"));
            // Setting the key again must replace the odd row and not add one beside it; the next
            // open then lists three entries and logs nothing.
            store->setInt("WindowWidth", 1024);
        }
        eng::clearLogLines();
        auto store = SettingsStore::open(data);
        const std::vector<SettingsStore::Entry> expected = {
            {"PhoneCoinValue", Type::Int, 4321}, {"THEME1_Level1", Type::Bool, 1}, {"WindowWidth", Type::Int, 1024}};
        EXPECT_EQ(store->entries(), expected);
        EXPECT_TRUE(storeLines().empty()) << joinedLines();
    }
}

TEST_F(StoreTest, DamagedFileTakesFirstFreeNumberWithItsJournalAndLeavesOlderOnesAlone) {
    writeFile(dir / "settings.db.damaged-1", "older");
    // Number 2 is taken by a log alone, with no database beside it. A number counts as free only
    // if none of its names exist, so the damaged file must become number 3; as number 2 it would
    // be paired with a log that is not its own.
    writeFile(dir / "settings.db.damaged-2-wal", "older log");
    writeFile(file(), "not sqlite");
    writeFile(file() + "-wal", "its log");
    writeFile(file() + "-shm", "its index");

    auto store = SettingsStore::open(dir.path());
    EXPECT_EQ(storeLines().size(), 1u);
    // The three files move under one number, so the damaged database keeps its own log and index
    // beside it.
    EXPECT_TRUE(eng::logContains("store", "moved aside to settings.db.damaged-3,"));
    EXPECT_EQ(readFile(dir / "settings.db.damaged-1"), "older");
    EXPECT_EQ(readFile(dir / "settings.db.damaged-2-wal"), "older log");
    EXPECT_EQ(readFile(dir / "settings.db.damaged-3"), "not sqlite");
    EXPECT_EQ(readFile(dir / "settings.db.damaged-3-wal"), "its log");
    EXPECT_EQ(readFile(dir / "settings.db.damaged-3-shm"), "its index");
    store->setBool("works", true);
    // The first store is still open here, so the second has to read the value with the file shared
    // between them.
    EXPECT_TRUE(SettingsStore::open(dir.path())->getBool("works"));
}

TEST_F(StoreTest, JournalWithoutItsDatabaseIsMovedAsideBeforeAFreshStoreIsMade) {
    // A log left from an older file would be replayed into the fresh one.
    writeFile(file() + "-wal", randomBytes(5000, 4));
    auto store = SettingsStore::open(dir.path());
    EXPECT_EQ(storeLines().size(), 1u);
    EXPECT_TRUE(eng::logContains("store", "moved them aside to settings.db.damaged-1-wal"));
    EXPECT_TRUE(fs::exists(dir / "settings.db.damaged-1-wal"));
    store->setInt("n", 1);
    EXPECT_EQ(SettingsStore::open(dir.path())->getInt("n"), 1);
}

// ---- disk trouble ----

TEST_F(StoreTest, FolderThatCannotBeMadeGivesAMemoryOnlyStoreThatLogsOnce) {
    // A plain file where a folder is needed stops root as well, so unlike the permission tests
    // this one needs no child process.
    writeFile(dir / "blocker", "a file where the folder should go");
    auto store = SettingsStore::open(dir / "blocker/critterdrive");
    EXPECT_EQ(store->path(), "");
    store->setInt("coins", 3);
    store->setBool("sound", true);
    EXPECT_EQ(store->getInt("coins"), 3);
    EXPECT_EQ(store->entries().size(), 2u);
    ASSERT_EQ(storeLines().size(), 1u);
    EXPECT_NE(storeLines()[0].find("memory only"), std::string::npos) << storeLines()[0];
}

// As root these run in a child that has become an ordinary user, since root ignores permissions.
TEST_F(StoreTest, ReadOnlyFolderGivesAMemoryOnlyStore) {
    // The first function prepares the child, here by giving up root, and the second is the test
    // itself. A returned text is the reason the child could not be prepared, and the test is then
    // skipped with it.
    const auto skipped = inChild([&] { return storetest::asUnprivileged(dir.path()); }, [&] {
        ::chmod(dir.path().c_str(), 0555);
        auto store = SettingsStore::open(dir.path());
        EXPECT_EQ(store->path(), "");
        store->setInt("coins", 3);
        EXPECT_EQ(store->getInt("coins"), 3);
        ASSERT_EQ(storeLines().size(), 1u) << joinedLines();
        EXPECT_NE(storeLines()[0].find("memory only"), std::string::npos) << storeLines()[0];
    });
    if (skipped) GTEST_SKIP() << *skipped;
}

TEST_F(StoreTest, StoreInReadOnlyFolderKeepsItsValuesAndIsNeitherMovedNorChanged) {
    makeStore(dir.path(), 3);
    const std::string original = readFile(file());
    const auto skipped = inChild([&] { return storetest::asUnprivileged(dir.path()); }, [&] {
        ::chmod(dir.path().c_str(), 0555);
        {
            auto store = SettingsStore::open(dir.path());
            EXPECT_EQ(store->path(), "");
            EXPECT_EQ(store->getInt("level.2.stars.collected"), 2);
            // The value read came from the file, but this new one can live in memory only. The
            // later comparison shows that the file did not change by a byte.
            store->setInt("level.2.stars.collected", 5);
            EXPECT_EQ(store->getInt("level.2.stars.collected"), 5);
            ASSERT_EQ(storeLines().size(), 1u) << joinedLines();
            EXPECT_NE(storeLines()[0].find("using the values it holds"), std::string::npos) << storeLines()[0];
        }
        EXPECT_EQ(readFile(file()), original);
        EXPECT_FALSE(fs::exists(dir / "settings.db.damaged-1"));
    });
    if (skipped) GTEST_SKIP() << *skipped;
}

TEST_F(StoreTest, UnreadableFileIsNotDamageAndIsLeftWhereItIs) {
    makeStore(dir.path(), 3);
    // Read before the child takes away all access, since afterwards the parent might not be able
    // to read it either until the mode is put back.
    const std::string original = readFile(file());
    const auto skipped = inChild([&] { return storetest::asUnprivileged(dir.path()); }, [&] {
        ::chmod(file().c_str(), 0);
        {
            auto store = SettingsStore::open(dir.path());
            EXPECT_EQ(store->path(), "");
            EXPECT_TRUE(store->entries().empty());
            store->setInt("coins", 3);
            EXPECT_EQ(store->getInt("coins"), 3);
            ASSERT_EQ(storeLines().size(), 1u) << joinedLines();
            const std::string line = storeLines()[0];
            EXPECT_NE(line.find("settings store " + file() + " cannot be read (Permission denied)"), std::string::npos)
                << line;
            EXPECT_NE(line.find("left where it is"), std::string::npos) << line;
            EXPECT_NE(line.find("memory only"), std::string::npos) << line;
        }
    });
    if (skipped) GTEST_SKIP() << *skipped;
    // One entry in the folder rules out a log, a scratch file and a copy moved aside all at once.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << "only settings.db";
    ::chmod(file().c_str(), 0600);
    EXPECT_EQ(readFile(file()), original);
}

// ---- things that are not a regular file ----

struct OddFileCase {
    const char* name;
    std::function<void(const std::string& file)> make;  // puts the odd thing in place of `file`
    const char* kind;                                    // how the log line names it
    // Stays 0 unless a case leaves a sound database in place. With a FIFO as its log, the three
    // keys of makeStore() are still read while the store refuses to write.
    size_t keptEntries = 0;                              // values still read from a whole file beside it
};

void PrintTo(const OddFileCase& c, std::ostream* os) { *os << c.name; }

void makeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path is a fixed array, and the copy below includes the closing zero, so the path has to
    // be strictly shorter than the array.
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    // bind() creates the socket's file, and closing the descriptor does not remove it, so the name
    // stays for the store to run into.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
    ::close(fd);
}

const OddFileCase kOddFileCases[] = {
    {"Fifo", [](auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "a FIFO"},
    {"Folder", [](auto& f) { fs::create_directory(f); }, "a folder"},
    {"Socket", [](auto& f) { makeSocket(f); }, "a socket"},
    {"DeviceThroughALink", [](auto& f) { fs::create_symlink("/dev/null", f); }, "a device"},
    {"BrokenLink", [](auto& f) { fs::create_symlink("nowhere", f); }, "a link to nothing"},
    {"FifoAsItsLog",
     [](auto& f) {
         // The closed store has removed its log, which leaves the name free; mkfifo() fails on a
         // name that exists.
         makeStore(fs::path(f).parent_path(), 3);
         ASSERT_EQ(::mkfifo((f + "-wal").c_str(), 0600), 0);
     },
     "-wal is a FIFO", 3},
};

class OddFileTest : public StoreTest, public ::testing::WithParamInterface<OddFileCase> {};

TEST_P(OddFileTest, IsRefusedWithoutBlockingLeftAloneAndTheStoreRunsFromMemory) {
    const OddFileCase& c = GetParam();
    c.make(file());
    if (HasFatalFailure()) return;
    // symlink_status looks at the link itself. Following it would report the device behind it, or
    // nothing for the broken link, and would miss a link that had been replaced.
    const auto before = fs::symlink_status(file()).type();
    // A child, so that a store blocked for ever in open() fails the test instead of hanging it.
    inChild(storetest::asIs, [&] {
        auto store = SettingsStore::open(dir.path());
        EXPECT_EQ(store->path(), "");
        EXPECT_EQ(store->entries().size(), c.keptEntries);
        store->setBool("sound", true);
        EXPECT_TRUE(store->getBool("sound"));
        ASSERT_EQ(storeLines().size(), 1u) << joinedLines();
        const std::string line = storeLines()[0];
        EXPECT_NE(line.find("settings store " + file()), std::string::npos) << line;
        EXPECT_NE(line.find(c.kind), std::string::npos) << line;
        EXPECT_NE(line.find("memory only"), std::string::npos) << line;
    }, 5);
    EXPECT_EQ(fs::symlink_status(file()).type(), before);
    EXPECT_FALSE(fs::exists(dir / "settings.db.damaged-1"));
    EXPECT_FALSE(fs::exists(file() + ".new"));
}

INSTANTIATE_TEST_SUITE_P(Cases, OddFileTest, ::testing::ValuesIn(kOddFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Caps the size of files this process may write, so that SQLite's next append fails for real.
class FileSizeLimit {
public:
    // Going over the limit raises SIGXFSZ, which by default ends the process; with the signal
    // ignored, write() fails with an error instead. The limit covers every file the process writes
    // while this object lives.
    explicit FileSizeLimit(rlim_t bytes) {
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit capped = old_;
        // Only the soft limit is lowered. The hard one stays, so the destructor can raise the soft
        // limit again without any privilege.
        capped.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    sighandler_t oldHandler_;
};

TEST_F(StoreTest, FailingWritesKeepValuesLogOnceAndAreWrittenWhenTheDiskRecovers) {
    auto store = SettingsStore::open(dir.path());
    store->setInt("a", 1);
    ASSERT_TRUE(fs::exists(file() + "-wal"));
    {
        // The cap is the log's present size, so the next bytes appended to it do not fit. All
        // three sets fail, and together they may log one line.
        FileSizeLimit full(fs::file_size(file() + "-wal"));
        store->setInt("b", 2);
        store->setBool("c", true);
        store->setInt("a", 10);
    }
    EXPECT_EQ(store->getInt("a"), 10);
    EXPECT_EQ(store->getInt("b"), 2);
    EXPECT_TRUE(store->getBool("c"));
    ASSERT_EQ(storeLines().size(), 1u);
    EXPECT_NE(storeLines()[0].find("cannot save"), std::string::npos) << storeLines()[0];

    store->setInt("d", 4);  // the disk has room again: this write carries the unsaved ones along
    // The second line is the one for saving again, so a whole spell of trouble costs two lines
    // however many sets it hits.
    EXPECT_EQ(storeLines().size(), 2u);
    store.reset();
    eng::clearLogLines();
    const std::vector<SettingsStore::Entry> expected = {
        {"a", Type::Int, 10}, {"b", Type::Int, 2}, {"c", Type::Bool, 1}, {"d", Type::Int, 4}};
    EXPECT_EQ(SettingsStore::open(dir.path())->entries(), expected);
    EXPECT_TRUE(storeLines().empty());
}

TEST_F(StoreTest, CreationThatCannotWriteGivesAMemoryOnlyStoreAndNoHalfMadeFile) {
    std::unique_ptr<SettingsStore> store;
    {
        // With a limit of 0 no file can take a single byte, so creating the store fails at its
        // first write. The limit is lifted before the checks.
        FileSizeLimit full(0);
        store = SettingsStore::open(dir.path());
    }
    EXPECT_EQ(store->path(), "");
    ASSERT_EQ(storeLines().size(), 1u);
    EXPECT_NE(storeLines()[0].find("memory only"), std::string::npos) << storeLines()[0];
    EXPECT_FALSE(fs::exists(file()));
    EXPECT_FALSE(fs::exists(file() + ".new"));
    store->setInt("coins", 2);
    EXPECT_EQ(store->getInt("coins"), 2);
}

// A session of coin pickups, each stored at once as a race does, with the log folded on the
// store's thread after every 300 as going to the background does; returns the balance read back
// after the store was closed and opened again.
constexpr int kCoinSets = 1200;
// The inner block closes the store, so whatever a running fold has not finished must be on disk by
// the time the second one opens. Folds are asked for at 300, 600, 900 and 1200, the last just
// before closing.
int coinsKeptAfterReopening(const std::string& dataDir) {
    {
        auto store = SettingsStore::open(dataDir);
        for (int i = 1; i <= kCoinSets; ++i) {
            store->setInt("PhoneCoinValue", i);
            if (i % 300 == 0) store->checkpoint(SettingsStore::Fold::Always);
        }
    }
    return SettingsStore::open(dataDir)->getInt("PhoneCoinValue");
}

TEST_F(StoreTest, LogThatRunsOutOfRoomIsFoldedIntoTheFileAndEveryCoinIsKept) {
    int kept = 0;
    {
        // A frame takes 4120 bytes and the log's header 32, so 64 KiB holds at most 15 frames.
        // 1200 sets can then be kept only if the store folds the log each time it runs out of
        // room, and it must do so without logging a failure.
        FileSizeLimit full(64 << 10);
        kept = coinsKeptAfterReopening(dir / "data");
    }
    EXPECT_EQ(kept, kCoinSets);
    EXPECT_TRUE(storeLines().empty()) << joinedLines();
}

// On a real small disk (a tmpfs in a private mount namespace; needs root, which CI has).
class NearlyFullDiskTest : public StoreTest, public ::testing::WithParamInterface<long> {};

TEST_P(NearlyFullDiskTest, EveryCoinOfASessionIsKept) {
    // The size of the whole disk in bytes, which the database, its log and its index have to
    // share.
    const long room = GetParam();
    const auto skipped = inChild([&] { return storetest::onSmallDisk(dir.path(), room); }, [&] {
        const int kept = coinsKeptAfterReopening(dir / "data");
        std::printf("[ FIGURE   ] %ld KiB free: %d of %d coin sets kept after reopening\n", room >> 10, kept,
                    kCoinSets);
        EXPECT_EQ(kept, kCoinSets);
        EXPECT_TRUE(storeLines().empty()) << joinedLines();
    });
    if (skipped) GTEST_SKIP() << *skipped;
}

// The name is the size in KiB, so 1L << 20 becomes 1024KiB.
INSTANTIATE_TEST_SUITE_P(Free, NearlyFullDiskTest, ::testing::Values(64L << 10, 1L << 20, 2L << 20),
                         [](const auto& info) { return std::to_string(info.param >> 10) + "KiB"; });

// Going to the background after every 300 coins on a disk with about 300 KiB free: the log is
// folded on the store's thread while the next coins come, and a coin that finds no room then
// waits for that fold instead of staying in memory only (a kill would lose it).
TEST_F(StoreTest, NearlyFullDiskKeepsEverySetOnDiskWhileTheStoresThreadFolds) {
    const auto skipped = inChild([&] { return storetest::onSmallDisk(dir.path(), 4L << 20); }, [&] {
        storetest::leaveFree(dir / "filler", 300L << 10);
        const std::string data = dir / "data";
        int heldInMemory = 0, sets = 0;
        {
            auto store = SettingsStore::open(data);
            for (int round = 0; round < 40; ++round) {
                for (int i = 1; i <= 300; ++i, ++sets) {
                    store->setInt("PhoneCoinValue", sets);
                    // Asked straight after each set, because a later set could carry an unsaved
                    // value along and hide that it was in memory only for a while.
                    if (!store->unsaved().empty()) ++heldInMemory;
                }
                store->checkpoint(SettingsStore::Fold::Always);
            }
        }
        std::printf("[ FIGURE   ] 300 KiB free, folds on the store's thread: %d of %d sets held in memory only\n",
                    heldInMemory, sets);
        EXPECT_EQ(heldInMemory, 0);
        EXPECT_TRUE(storeLines().empty()) << joinedLines();
        // `sets` counts on after the last write: 40 rounds of 300 make 12,000, and the last value
        // stored is 11,999.
        EXPECT_EQ(SettingsStore::open(data)->getInt("PhoneCoinValue"), sets - 1);
    }, 60);
    if (skipped) GTEST_SKIP() << *skipped;
}

// Takes every byte left on the disk that holds `file`.
void fillDisk(const std::string& file) {
    // Writes whole blocks until write() fails for want of room. The file stays, so the disk
    // remains full until the caller removes it.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
}

TEST_F(StoreTest, FullDiskKeepsChangesInMemoryLogsOnceAndWritesThemWhenRoomReturnsAndAtExit) {
    const auto skipped = inChild([&] { return storetest::onSmallDisk(dir.path(), 1L << 20); }, [&] {
        const std::string data = dir / "data", filler = dir / "filler";
        makeStore(data, 1);
        // Opened again its log is empty, so folding it frees nothing: the disk is truly full.
        auto store = SettingsStore::open(data);
        fillDisk(filler);
        for (int i = 1; i <= 300; ++i) store->setInt("PhoneCoinValue", i);
        store->setBool("THEME1_Level1", true);
        EXPECT_EQ(store->getInt("PhoneCoinValue"), 300);
        // 301 sets fail here, yet one line is logged; the reads before it still come from memory.
        ASSERT_EQ(storeLines().size(), 1u) << joinedLines();
        EXPECT_NE(storeLines()[0].find("cannot save"), std::string::npos) << storeLines()[0];

        fs::remove(filler);
        store->setInt("PhoneCoinValue", 301);  // room again: the unsaved ones go along
        EXPECT_EQ(storeLines().size(), 2u) << joinedLines();

        // Closed before the next open. The assignment alone would open the second store while the
        // first still had the file.
        store.reset();
        store = SettingsStore::open(data);
        fillDisk(filler);
        // This value misses the disk, and no other set follows once there is room, so the close is
        // the only chance to write it.
        store->setBool("THEME1_Level2", true);
        fs::remove(filler);
        store.reset();  // closing writes what is still unsaved

        eng::clearLogLines();
        store = SettingsStore::open(data);
        EXPECT_EQ(store->getInt("PhoneCoinValue"), 301);
        EXPECT_TRUE(store->getBool("THEME1_Level1"));
        EXPECT_TRUE(store->getBool("THEME1_Level2"));
        EXPECT_TRUE(storeLines().empty()) << joinedLines();
    });
    if (skipped) GTEST_SKIP() << *skipped;
}

// ---- two games at once ----

// Two games started together on a folder that does not exist yet (a double click): both create the
// store at once, one file wins, and the other opens it, so both keep their progress on disk.
TEST_F(StoreTest, TwoFirstStartsAtOnceShareOneFileAndKeepBothGamesValues) {
    int lost = 0, inMemory = 0;
    constexpr int kTries = 40;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const std::string data = dir / ("data" + std::to_string(attempt));
        int go[2];
        // The pipe is a starting gate: both children wait in read(). A pipe ends when its last
        // writing end is closed, so the children close theirs and the parent's close after both
        // forks wakes the two together.
        ASSERT_EQ(::pipe(go), 0);
        // Empties the output buffers first, or each child would inherit the pending text and could
        // print it again.
        std::fflush(nullptr);
        pid_t children[2];
        for (int k = 0; k < 2; ++k) {
            children[k] = ::fork();
            if (children[k] == 0) {
                ::close(go[1]);
                char byte;
                (void)!::read(go[0], &byte, 1);  // both start when the parent lets go
                // The fork copied the parent's record of log lines too; the child may count only
                // its own.
                eng::clearLogLines();
                auto store = SettingsStore::open(data);
                // The child leaves through _exit(), which runs no destructors, so the store is not
                // closed and the value has to be on disk when setInt() returns. Exit status 3
                // means memory only, 4 a logged line, 0 neither.
                store->setInt("game" + std::to_string(k), 1);
                ::_exit(store->path().empty() ? 3 : storeLines().empty() ? 0 : 4);
            }
        }
        ::close(go[0]);
        ::close(go[1]);
        for (pid_t child : children) {
            int status = 0;
            ::waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status)) << status;
            inMemory += WEXITSTATUS(status) == 3;
            EXPECT_NE(WEXITSTATUS(status), 4) << "a start logged a line";
        }
        auto store = SettingsStore::open(data);
        // Each child set its own key to 1, so a key that reads false is a game whose value was
        // lost. The comparison counts the attempt once, even if both are gone.
        lost += !store->getBool("game0") || !store->getBool("game1");
        for (const auto& entry : fs::directory_iterator(data))
            EXPECT_TRUE(entry.path().filename().string().starts_with("settings.db"));
        EXPECT_FALSE(fs::exists(data + "/settings.db.new")) << "scratch left behind";
    }
    std::printf("[ FIGURE   ] %d of %d double first starts lost a game's values; %d of %d starts kept them in memory only\n",
                lost, kTries, inMemory, 2 * kTries);
    EXPECT_EQ(lost, 0) << "of " << kTries << " double starts";
    EXPECT_EQ(inMemory, 0) << "of " << 2 * kTries << " starts";
}

// A fresh store still being built by another start (its scratch file locked) is never taken for
// a leftover; one nobody holds and that has lain there a while is cleared away with its journal.
TEST_F(StoreTest, ScratchOfACreationInProgressIsLeftAloneAndOldLeftoversAreCleared) {
    const std::string building = file() + ".new-AbC123", legacy = file() + ".new", stale = file() + ".new-old999";
    std::vector<int> held;
    for (const std::string& path : {building, legacy}) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // A flock() belongs to the open file, not to the process, so the store's own attempt on
        // the same path meets this lock although both run in one process. The descriptors are kept
        // in `held` because closing one would drop its lock.
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
        held.push_back(fd);
    }
    writeFile(stale, "half made");
    writeFile(stale + "-journal", "its journal");
    writeFile(file() + ".new-gone11-journal", "a journal whose scratch is gone");
    // All five are made an hour old, so age speaks against every one of them and the lock alone
    // can save the first two.
    const timeval longAgo[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    for (const std::string& path : {building, legacy, stale, stale + "-journal", file() + ".new-gone11-journal"})
        ASSERT_EQ(::utimes(path.c_str(), longAgo), 0);

    auto store = SettingsStore::open(dir.path());
    EXPECT_EQ(store->path(), file());
    EXPECT_TRUE(storeLines().empty()) << joinedLines();
    EXPECT_TRUE(fs::exists(building));
    EXPECT_TRUE(fs::exists(legacy));
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_FALSE(fs::exists(stale + "-journal"));
    EXPECT_FALSE(fs::exists(file() + ".new-gone11-journal"));
    for (int fd : held) ::close(fd);
}

// ---- a folder that is not the player's own ----

// Another user's folder or file, or a folder others may write to, is not where a child's progress
// goes, nor where it is read from: one line, and the game plays from memory.
TEST_F(StoreTest, AFolderOrFileThatIsNotThePlayersOwnIsRefused) {
    const passwd* nobody = ::getpwnam("nobody");
    const uid_t other = nobody ? nobody->pw_uid : 65534;
    struct Case {
        const char* name;
        bool needsRoot;
        std::function<void(const std::string& data)> make;
        const char* says;
    };
    const Case cases[] = {
        {"folder open to everyone", false, [](auto& d) { ::chmod(d.c_str(), 0777); }, "can be changed by other users (mode 0777)"},
        {"folder its group may change", false, [](auto& d) { ::chmod(d.c_str(), 0770); }, "can be changed by other users (mode 0770)"},
        {"another user's folder", true,
         [&](auto& d) { ASSERT_EQ(::chown(d.c_str(), other, other), 0); },
         "belongs to another user"},
        {"another user's file, open to everyone", true,
         [&](auto& d) {
             ::chmod((d + "/settings.db").c_str(), 0666);
             // The file is open to everyone, so it is the owner and not the file's mode that must
             // get it refused.
             ASSERT_EQ(::chown((d + "/settings.db").c_str(), other, other), 0);
         },
         "settings.db belongs to another user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0) continue;  // only root can hand a file to another user
        const std::string data = dir / "data";
        fs::remove_all(data);
        // The temporary store closes at the end of this statement, so the value is in settings.db,
        // and no log lies beside it, when the case changes owner or mode.
        SettingsStore::open(data)->setInt("PhoneCoinValue", 5);
        c.make(data);
        if (HasFatalFailure()) return;
        const std::string before = readFile(data + "/settings.db");
        eng::clearLogLines();
        {
            auto store = SettingsStore::open(data);
            EXPECT_EQ(store->path(), "");
            EXPECT_FALSE(store->has("PhoneCoinValue")) << "read from a file others could have written";
            store->setInt("PhoneCoinValue", 9);
            EXPECT_EQ(store->getInt("PhoneCoinValue"), 9);
            ASSERT_EQ(storeLines().size(), 1u) << joinedLines();
            EXPECT_NE(storeLines()[0].find(c.says), std::string::npos) << storeLines()[0];
            EXPECT_NE(storeLines()[0].find("memory only"), std::string::npos) << storeLines()[0];
        }
        EXPECT_EQ(readFile(data + "/settings.db"), before);
        EXPECT_FALSE(fs::exists(data + "/settings.db-wal"));
    }
}

// ---- data folder ----

class EnvVar {
public:
    // Sets a variable, or removes it when the value is null, and puts the old state back at the
    // end of the scope. The old value is copied, since setenv() may overwrite what getenv()
    // pointed to; the name is kept as a pointer and must outlive the object.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~EnvVar() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

unsigned modeOf(const std::string& path) {
    // Keeps the nine read, write and execute bits and drops the rest, such as the sticky bit.
    return static_cast<unsigned>(fs::status(path).permissions() & fs::perms::all);
}

TEST_F(StoreTest, FolderFileAndJournalsAreTheOwnersAloneWhateverTheUmask) {
    // With a umask of 0 nothing is taken off the modes the store asks for, so 0700 and 0600 must
    // be its own doing. The umask belongs to the whole process, so the destructor puts it back
    // however the test ends.
    struct OpenUmask {
        mode_t old = ::umask(0);
        ~OpenUmask() { ::umask(old); }
    } openUmask;
    const std::string data = dir / "share/critterdrive";
    auto store = SettingsStore::open(data);
    store->setInt("PhoneCoinValue", 6);
    EXPECT_EQ(modeOf(dir / "share"), 0700u);
    EXPECT_EQ(modeOf(data), 0700u);
    EXPECT_EQ(modeOf(data + "/settings.db"), 0600u);
    ASSERT_TRUE(fs::exists(data + "/settings.db-wal"));
    EXPECT_EQ(modeOf(data + "/settings.db-wal"), 0600u);
    EXPECT_EQ(modeOf(data + "/settings.db-shm"), 0600u);
    // Closed first, so that the chmod below meets a file at rest and it is the next open that has
    // to tighten it.
    store.reset();

    // A file an older build left open to everyone is closed up when next opened.
    ::chmod((data + "/settings.db").c_str(), 0666);
    store = SettingsStore::open(data);
    EXPECT_EQ(store->getInt("PhoneCoinValue"), 6);
    store->setInt("PhoneCoinValue", 7);
    EXPECT_EQ(modeOf(data + "/settings.db"), 0600u);
    EXPECT_EQ(modeOf(data + "/settings.db-wal"), 0600u);
}

TEST(DefaultDataDir, FollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An absolute XDG folder wins, with or without a slash at its end, and gets one slash before
    // the name. Otherwise the path is built from HOME.
    const Case cases[] = {
        {"/data/xdg", "/home/kid", "/data/xdg/critterdrive"},
        {"/data/xdg/", "/home/kid", "/data/xdg/critterdrive"},
        {nullptr, "/home/kid", "/home/kid/.local/share/critterdrive"},
        {"", "/home/kid", "/home/kid/.local/share/critterdrive"},
        {"relative/xdg", "/home/kid", "/home/kid/.local/share/critterdrive"},  // relative XDG paths are invalid
    };
    for (const auto& c : cases) {
        // Both variables are put back after each case, so the cases do not depend on their order
        // or on the machine's own settings.
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(eng::defaultDataDir(), c.expected) << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
