#pragma once
// SettingsStore: the player's progress and options, answered from memory and written through
// to one SQLite file, "settings.db", so that nothing acknowledged is lost when the game dies.
//
// Why SQLite in WAL mode with synchronous=NORMAL
//   - Each set is one committed transaction appended to the write-ahead log. When the call
//     returns the commit sits in the operating system's file cache, so it survives the process
//     being killed at any instant (task killer, the OS reclaiming memory, a crash).
//   - It costs about 15 us a set, cheap enough to write through on every change with no
//     batching and no save points for game code to remember.
//   - synchronous=FULL would also survive a power cut or kernel crash, at about 240 us a set
//     (an fsync each). Losing the last few changes on power loss is the accepted trade.
//   - SQLite's checksummed log, recovery and integrity check give damage detection for free.
//   - Folding the log back into the file (a checkpoint: a millisecond or two of work and two
//     fsyncs, which on a busy disk take tens of ms) never happens inside a set: SQLite's
//     automatic one is off and the game calls checkpoint() at a scene change, which hands the
//     fold, once the log holds a thousand pages, to a thread of the store's own with a
//     second connection to the file. That fold is
//     passive: it never waits for the game's connection nor makes a set wait, sets go on being
//     committed to the log meanwhile, and the first set after a fold that copied everything
//     starts the log over. Where there are no threads (the browser) checkpoint() folds on the
//     spot. Only a log past about 12 MiB, which a game that calls checkpoint() never reaches,
//     is folded by the set that grows it that far.
//
// File layout
//   One table, settings(key TEXT PRIMARY KEY, type INTEGER, value INTEGER) WITHOUT ROWID,
//   type 1 = Bool (value 0/1), 2 = Int. The header's application_id ('CRDV') and
//   user_version (1) mark the file as a Critterdrive store of this layout; anything else is
//   treated as damaged, including a newer version.
//
// Damage at open
//   A file that cannot be ours or is not whole (zero length, not SQLite, truncated, failing
//   SQLite's integrity check, foreign application id or version, missing table) is renamed to
//   "settings.db.damaged-N", N the first free number, its -wal/-shm/-journal beside it as
//   "settings.db.damaged-N-wal" and so on, so the
//   pair can still be opened by hand. Nothing is ever deleted or overwritten. One line is
//   logged under "store" and the store starts empty.
//   A fresh file is built under a name of its own, "settings.db.new-XXXXXX", locked while it is
//   built, and put in place only if no settings.db has appeared meanwhile, so a crash during
//   creation leaves no half-made settings.db, and of two games starting together on a new
//   folder the second opens the file the first put in place. A scratch file is cleared away
//   only when nobody holds its lock and it is some seconds old, never while another process
//   builds it. A zero-length settings.db can therefore only
//   come from outside (a file system that lost the data, a tool); it holds nothing, but it is
//   still moved aside and logged like any other damage rather than silently reused.
//   Journal files found without their settings.db are moved aside too: replaying a stray log
//   into a fresh file would corrupt it.
//
// What is not damage
//   A row this code could not have written (a value of another type, an unknown type code, a
//   bool that is neither 0 nor 1) is one value gone wrong: it reads as absent, one line names
//   it, and the next set of its key writes over it. Every other value stays in play.
//   Only the bytes make a file damaged. A settings.db that cannot be read (permissions, an
//   I/O error) is left where it is: the store runs in memory with defaults and logs one line,
//   so the progress is still there once the file can be read again.
//   A settings.db or journal that is not a regular file (FIFO, folder, socket, device, broken
//   link) is never opened in a way that could block and is left alone; the store runs in
//   memory and logs one line.
//
// When the disk cannot be used
//   If the folder or a fresh file cannot be created, or an existing file can be read but not
//   written, the store keeps working in memory only (keeping what it could read) and logs
//   that once. A failing set (disk full, I/O error) first folds the write-ahead log back into
//   the file and cuts it to nothing, which gives back the room the log took, and retries.
//   A set that fails while the store's own thread folds the log (which keeps this thread from
//   folding it) waits for that fold and tries again at once.
//   If that cannot help either, the value stays in memory (unsaved() lists it), one line is
//   logged, every later set retries the unsaved keys too, and closing the store makes a last
//   attempt.
//
// Who may read it
//   The data folders the store creates are the owner's alone (0700) and so are the file and
//   its journals (0600), whatever the umask; a file left more open by an older build is
//   closed up when opened. A data folder, settings.db or journal that belongs to another user,
//   or a data folder its group or others may write to, is not used: one line is logged and the
//   store runs in memory with defaults, reading nothing from there (not in the browser, whose
//   file system has no users).
//
// One store serves one thread; open one store per file.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SettingsStore {
public:
    /// The kind a key was last set as.
    enum class Type { Bool, Int };
    /// One stored key as entries() lists it.
    struct Entry {
        std::string key;
        Type type;
        int value;
        bool operator==(const Entry&) const = default;
    };

    /// Opens or creates the store file "settings.db" inside `dir` (created 0700 with parents if missing);
    /// a folder or file that is not the player's own is refused (memory only, one line).
    /// Never fails and never blocks: a damaged file is moved aside, one clear line is logged under tag "store", and the store starts empty.
    /// A file that cannot be read or is not a regular file is left alone; the store runs in memory and logs one line.
    /// If even the fresh file cannot be created (read-only dir), the store keeps working in memory only and logs that once.
    static std::unique_ptr<SettingsStore> open(const std::string& dir);
    /// An empty store with no file behind it; logs nothing.
    static std::unique_ptr<SettingsStore> inMemory();

    /// Flushes any unsaved keys one last time (making room by folding the log) and closes the file; logs what is lost.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// Reads answer from memory. An absent key reads false / 0. A bool read of an int key gives value != 0; an int read of a bool key gives 0/1.
    bool getBool(const std::string& key) const;
    int getInt(const std::string& key) const;
    bool has(const std::string& key) const;

    /// Writes through at once: when the call returns, the value survives a SIGKILL of the process.
    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);

    /// When checkpoint() folds the log: once it holds a thousand pages (a scene change: every fold
    /// is two fsyncs, which slow the sets made meanwhile), or whenever it holds any (going away).
    enum class Fold { WhenLong, Always };
    /// Retries unsaved keys and has the write-ahead log folded back into the file so that it starts
    /// over: on the store's own thread where there are threads (returning at once), else on the spot
    /// (a few milliseconds with its fsyncs). Call it at a scene change; closing folds the log too.
    /// Sets never fold the log themselves and stay durable without this call.
    void checkpoint(Fold when = Fold::WhenLong);
    /// Waits until the folds checkpoint() handed to the store's thread are done (tests and tools).
    void awaitCheckpoint();

    /// What the store has done to its file so far, for telling which frames paid for it.
    struct Activity {
        long writes = 0;  ///< transactions committed by sets (one each, or one for a retried batch)
        long folds = 0;   ///< times the calling thread folded the write-ahead log back into the file
        long backgroundFolds = 0;  ///< folds the store's own thread has finished
    };
    Activity activity() const;

    /// Every stored key, sorted by key.
    std::vector<Entry> entries() const;
    /// The keys whose latest value is held in memory only because writing it to the file failed
    /// (a full disk, an I/O error), sorted; they are retried at every set and at close. Empty for
    /// a store with no file behind it (path() is "").
    std::vector<std::string> unsaved() const;
    /// The file in use ("" when memory-only).
    const std::string& path() const;

private:
    class LogFolder;
    struct Value {
        Type type;
        int value;
    };
    enum class Attach { Ok, Damaged, Unusable };

    SettingsStore() = default;
    Attach attach(const std::string& file, std::string& reason);
    bool loadRows(sqlite3* db, std::string& reason, int& rc);
    bool loadReadOnly(const std::string& file);
    void closeDb();
    void set(const std::string& key, Type type, int value);
    int writeUnsaved();
    bool foldLog(bool always);
    static int onCommit(void* self, sqlite3* db, const char* schema, int logFrames);
    void saveUnsaved(bool foldAlways = false);

    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> unsaved_;  // keys whose latest value has not reached the file
    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool saveFailing_ = false;
    std::string lastError_;  // why the latest write failed
    int logFrames_ = 0;      // pages in the write-ahead log since it was last emptied
    Activity activity_;
    std::unique_ptr<LogFolder> folder_;  // the thread that folds the log, from the first checkpoint()
    bool folderFailed_ = false;          // it could not be started: checkpoint() folds on the spot
    std::optional<std::chrono::steady_clock::time_point> foldFailedAt_;
    std::string oddRowsNote_;  // rows of the file that read as absent, said once at open
};

/// The desktop data folder: $XDG_DATA_HOME/critterdrive, else $HOME/.local/share/critterdrive.
std::string defaultDataDir();

}  // namespace eng
