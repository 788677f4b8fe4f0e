#include "engine/store/SettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#ifndef __EMSCRIPTEN__
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

#include "engine/base/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTag = "store";
constexpr const char* kFileName = "settings.db";
constexpr std::uint32_t kApplicationId = 0x43524456;  // "CRDV"
constexpr std::int32_t kSchemaVersion = 1;
// A log this long (about 12 MiB of 4 KiB pages) is folded by the set that grew it, even though
// that set then pays for the checkpoint: a game that calls checkpoint() never gets this far.
constexpr int kMaxLogFrames = 3000;
// A scene change folds a log of this many pages (about 4 MiB, where SQLite's own checkpoint
// would fold it inside a set) or more; shorter ones wait for a later one. Folds come seldom so:
// a set made while one syncs the disk can wait for the file system's journal.
constexpr int kFoldLogFrames = 1000;
constexpr int kTypeBool = 1;
constexpr int kTypeInt = 2;
// Files SQLite keeps beside a database; they belong to it and move with it.
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

int typeCode(SettingsStore::Type type) { return type == SettingsStore::Type::Bool ? kTypeBool : kTypeInt; }

std::string baseName(const std::string& path) { return fs::path(path).filename().string(); }

// True when something (even a dangling link or an unreadable entry) sits at `path`.
bool present(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

std::uint32_t bigEndian32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Names what sits at `path` when it is something other than a regular file (a link is judged by
// what it points to), or "" when it is a regular file, absent, or cannot be looked at.
std::string oddKind(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return "";
    if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? "a link to nothing"
                               : "a link that cannot be followed (" + std::string(std::strerror(errno)) + ")";
    if (S_ISREG(st.st_mode)) return "";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    return "something else";
}

// What a look at the file's bytes found.
struct Verdict {
    enum Kind { MayBeOurs, Damaged, OutOfReach } kind;
    std::string reason;
};

// Looks at the file's bytes without SQLite touching it, so foreign files stay untouched.
// Only the content can make a file damaged; a file that cannot be read is out of reach, not damaged.
Verdict checkHeader(const std::string& file) {
    // Non-blocking, so that a FIFO or device slipped in since oddKind() cannot hang the open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return {Verdict::OutOfReach, std::strerror(errno)};
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {Verdict::OutOfReach, "not a regular file"};
    }
    unsigned char header[100];
    ssize_t got = 0;
    while (got < static_cast<ssize_t>(sizeof header)) {
        const ssize_t n = ::pread(fd, header + got, sizeof header - got, got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(fd);
            return {Verdict::OutOfReach, std::strerror(error)};
        }
        if (n == 0) break;
        got += n;
    }
    ::close(fd);

    auto damaged = [](std::string reason) { return Verdict{Verdict::Damaged, std::move(reason)}; };
    if (st.st_size == 0) return damaged("empty file");
    static const char kMagic[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f', 'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    if (got < 16 || std::memcmp(header, kMagic, 16) != 0) return damaged("not a database");
    if (got < static_cast<ssize_t>(sizeof header)) return damaged("truncated");
    long pageSize = (header[16] << 8) | header[17];
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return damaged("not a database");
    // A database file is always whole pages, whatever its journal holds.
    if (st.st_size % pageSize != 0) return damaged("truncated");
    if (bigEndian32(header + 68) != kApplicationId) return damaged("not a Critterdrive settings file");
    const auto version = static_cast<std::int32_t>(bigEndian32(header + 60));
    if (version != kSchemaVersion) return damaged("unsupported settings version " + std::to_string(version));
    return {Verdict::MayBeOurs, ""};
}

// Creates `dir` and any missing parents for the owner alone, whatever the umask: a child's
// progress is nobody else's to read or change. Folders that exist already are left as they are.
bool makeFolder(const std::string& dir, std::string& error) {
    fs::path built;
    for (const auto& part : fs::path(dir)) {
        built /= part;
        if (::mkdir(built.c_str(), 0700) == 0) {
            ::chmod(built.c_str(), 0700);
        } else if (errno != EEXIST) {
            // Some file systems (node's, under the browser build's runner) refuse to make "/" with
            // another error than "exists": a part that already is a folder is fine either way.
            const int why = errno;
            struct stat st;
            if (::stat(built.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
            error = std::strerror(why);
            return false;
        }
    }
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "not a folder";
        return false;
    }
    return true;
}

// Takes group and other access away from the store and its journals. SQLite gives the journals it
// creates the mode of the database, so closing up the database closes up those too.
void closeUp(const std::string& file) {
    for (const std::string& path : {file, file + "-wal", file + "-shm", file + "-journal"}) {
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
            ::chmod(path.c_str(), st.st_mode & 0600);
    }
}

// Codes that say the file's content is wrong, as opposed to the file being out of reach for now.
bool meansDamage(int rc) {
    switch (rc & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA:
        case SQLITE_ERROR:
        case SQLITE_MISMATCH:
        case SQLITE_RANGE:
            return true;
        default:
            return false;
    }
}

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Runs SQLite's integrity check. Returns false with `reason` (and `rc` when a call failed).
bool integrityOk(sqlite3* db, std::string& reason, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        return false;
    }
    rc = sqlite3_step(stmt);
    bool ok = false;
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string verdict = text ? text : "";
        ok = verdict == "ok";
        // The report is several lines; the log wants one.
        const std::string banner = "*** in database main ***\n";
        if (verdict.starts_with(banner)) verdict.erase(0, banner.size());
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        if (!ok) reason = "integrity check failed: " + verdict;
        rc = SQLITE_CORRUPT;
    } else {
        reason = sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    if (ok) rc = SQLITE_OK;
    return ok;
}

// Moves `file` and its sidecars to "<file>.damaged-N", N the first number none of them uses.
bool moveAside(const std::string& file, std::string& asideName, std::string& error) {
    std::string aside;
    for (int n = 1;; ++n) {
        if (n > 100000) {
            error = "no free damaged-N name";
            return false;
        }
        aside = file + ".damaged-" + std::to_string(n);
        bool taken = present(aside);
        for (const char* sidecar : kSidecars) taken = taken || present(aside + sidecar);
        if (!taken) break;
    }
    if (present(file) && std::rename(file.c_str(), aside.c_str()) != 0) {
        error = std::strerror(errno);
        return false;
    }
    for (const char* sidecar : kSidecars) {
        const std::string from = file + sidecar;
        if (present(from) && std::rename(from.c_str(), (aside + sidecar).c_str()) != 0) {
            error = std::strerror(errno);
            return false;
        }
    }
    // Name the moved database, or its first journal when only journals were there.
    asideName = baseName(aside);
    if (!present(aside))
        for (const char* sidecar : kSidecars)
            if (present(aside + sidecar)) {
                asideName = baseName(aside + sidecar);
                break;
            }
    return true;
}

void removeWithSidecars(const std::string& file) {
    std::remove(file.c_str());
    for (const char* sidecar : kSidecars) std::remove((file + sidecar).c_str());
}

// Flushes a file's or a folder's entries to the disk (`kind`: O_NOFOLLOW or O_DIRECTORY); false,
// errno set, when that fails.
bool syncPath(const std::string& path, int kind) {
    const int fd = ::open(path.c_str(), O_RDONLY | kind | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

// A fresh store is built under a name of its own, "settings.db.new-XXXXXX", locked while it is
// built, so that two games starting together on a new folder never build into the same file nor
// take the other's for a leftover of a creation cut short.
constexpr const char* kScratchPrefix = ".new";
// A scratch file is a leftover only when nobody holds its lock and it is at least this old: the
// age covers the instant between its creation and its lock.
constexpr std::time_t kLeftoverSeconds = 10;

bool isSidecarName(const std::string& name) {
    for (const char* sidecar : kSidecars)
        if (name.size() > std::strlen(sidecar) && name.ends_with(sidecar)) return true;
    return false;
}

// Removes what creations that were cut short left in `dir` (their scratch files and journals),
// and nothing another process is still building.
void removeLeftoverScratch(const std::string& dir) {
    const std::string prefix = std::string(kFileName) + kScratchPrefix;
    std::error_code ec;
    std::vector<std::string> scratch, sidecars;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with(prefix)) (isSidecarName(name) ? sidecars : scratch).push_back(it->path().string());
    }
    const std::time_t now = std::time(nullptr);
    auto old = [&](const struct stat& st) { return now - st.st_mtime >= kLeftoverSeconds; };
    for (const std::string& path : scratch) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        bool leftover = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && old(st);
#ifndef __EMSCRIPTEN__
        leftover = leftover && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
#endif
        if (leftover) removeWithSidecars(path);
        ::close(fd);
    }
    // Journals outlive their scratch file only when its creation was cut short.
    for (const std::string& path : sidecars) {
        struct stat st;
        std::string base = path;
        for (const char* sidecar : kSidecars)
            if (base.ends_with(sidecar)) base.resize(base.size() - std::strlen(sidecar));
        if (!present(base) && ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && old(st))
            std::remove(path.c_str());
    }
}

// Puts `from` in place as `to` unless something is there already: the first of two games to
// finish its fresh store wins, and the other opens that one rather than replacing it (with the
// values the first may already have set in it). False with errno EEXIST when `to` was taken.
bool renameNoReplace(const std::string& from, const std::string& to) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    // A file system without the flag: a hard link cannot replace either.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (errno == EEXIST) return false;
#endif
    // Neither (the browser's file system, some FUSE ones): there the game runs once at a time.
    if (present(to)) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// How a fresh store came out.
enum class Fresh { Made, TakenFirst, Failed };

// Builds an empty store beside `file` and puts it in place, so `file` never exists half-made.
Fresh createFresh(const std::string& file, std::string& error) {
    std::string scratch = file + kScratchPrefix + "-XXXXXX";
    // Made here rather than by SQLite so that it is the owner's alone from its first byte.
    const int fd = ::mkostemp(scratch.data(), O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return Fresh::Failed;
    }
    ::fchmod(fd, 0600);
#ifndef __EMSCRIPTEN__
    // Held until the file is in place or thrown away; SQLite's own locks are of another kind.
    ::flock(fd, LOCK_EX);
#endif
    struct Hold {
        int fd;
        ~Hold() { ::close(fd); }
    } hold{fd};
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(scratch.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        // No journal and no syncs while it is built: a scratch file that does not come out
        // whole is thrown away, and a whole one is synced once below before it is renamed into
        // place (two rollback-journal transactions would sync it eight times).
        const std::string sql =
            "PRAGMA journal_mode=OFF;"
            "PRAGMA synchronous=OFF;"
            "BEGIN;"
            "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
            " value INTEGER NOT NULL) WITHOUT ROWID;"
            "PRAGMA application_id=" + std::to_string(kApplicationId) + ";"
            "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";"
            "COMMIT;"
            "PRAGMA journal_mode=WAL;";
        rc = exec(db, sql.c_str());
    }
    if (rc != SQLITE_OK) error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK) {
        rc = SQLITE_ERROR;
        error = "cannot close";
    }
    // Closing checkpoints the log into the file; a log left behind would not travel with the rename.
    for (const char* sidecar : kSidecars)
        if (rc == SQLITE_OK && present(scratch + sidecar)) {
            rc = SQLITE_IOERR;
            error = "journal not folded into the file";
        }
    if (rc == SQLITE_OK && !syncPath(scratch, O_NOFOLLOW)) {
        rc = SQLITE_IOERR;
        error = std::string("cannot sync: ") + std::strerror(errno);
    }
    bool taken = false;
    if (rc == SQLITE_OK && !renameNoReplace(scratch, file)) {
        taken = errno == EEXIST;
        rc = SQLITE_IOERR;
        error = std::strerror(errno);
    }
    if (rc != SQLITE_OK) {
        removeWithSidecars(scratch);
        return taken ? Fresh::TakenFirst : Fresh::Failed;
    }
    syncPath(fs::path(file).parent_path().string(), O_DIRECTORY);
    return Fresh::Made;
}

#ifndef __EMSCRIPTEN__
// Why the data folder, or a file of the store in it, is not the player's own to keep a child's
// progress in ("" when it is): another user's, or (a folder) open to changes by others, who could
// then read, swap or plant the file. Absent paths are fine: the store makes them itself.
std::string notPrivate(const std::string& path, bool folder) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return "";
    if (st.st_uid != ::geteuid()) return "belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    if (folder && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
        return std::string("can be changed by other users (mode ") + mode + ")";
    }
    return "";
}
#endif

// Percent-encodes a path for a "file:" URI.
std::string fileUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

}  // namespace

std::unique_ptr<SettingsStore> SettingsStore::inMemory() { return std::unique_ptr<SettingsStore>(new SettingsStore); }

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& dir) {
    std::unique_ptr<SettingsStore> store(new SettingsStore);
    std::string folderError;
    if (!makeFolder(dir, folderError)) {
        warn(kTag, "settings store cannot create folder %s (%s); keeping settings in memory only", dir.c_str(),
            folderError.c_str());
        return store;
    }
    const std::string file = (fs::path(dir) / kFileName).string();
#ifndef __EMSCRIPTEN__
    // A child's progress is not kept where another user can read or change it, nor read from there.
    if (const std::string why = notPrivate(dir, true); !why.empty()) {
        warn(kTag, "settings store folder %s %s; not using it, keeping settings in memory only", dir.c_str(),
            why.c_str());
        return store;
    }
    for (const std::string& path : {file, file + "-wal", file + "-shm", file + "-journal"})
        if (const std::string why = notPrivate(path, false); !why.empty()) {
            warn(kTag, "settings store %s %s; left alone, keeping settings in memory only, starting with defaults",
                path.c_str(), why.c_str());
            return store;
        }
#endif
    removeLeftoverScratch(dir);

    // Anything but a regular file is left alone and never opened in a way that could block.
    for (const std::string& path : {file, file + "-wal", file + "-shm", file + "-journal"}) {
        const std::string kind = oddKind(path);
        if (kind.empty()) continue;
        const bool kept = path != file && checkHeader(file).kind == Verdict::MayBeOurs && store->loadReadOnly(file);
        warn(kTag, "settings store %s is %s, not a regular file; left alone, %s, changes are kept in memory only",
            path.c_str(), kind.c_str(), kept ? "using the values in settings.db" : "starting with defaults");
        return store;
    }

    std::string note;  // what happened to an old file, said in the one line logged below
    if (present(file)) {
        std::string reason;
        Attach result = Attach::Damaged;
        const Verdict verdict = checkHeader(file);
        if (verdict.kind == Verdict::OutOfReach) {
            warn(kTag, "settings store %s cannot be read (%s); left where it is, keeping settings in memory only, "
                "starting with defaults", file.c_str(), verdict.reason.c_str());
            return store;
        }
        if (verdict.kind == Verdict::Damaged) {
            reason = verdict.reason;
        } else {
            closeUp(file);
            result = store->attach(file, reason);
            if (result == Attach::Ok) {
                if (!store->oddRowsNote_.empty())
                    warn(kTag, "settings store %s has %s", file.c_str(), store->oddRowsNote_.c_str());
                return store;
            }
        }
        if (result == Attach::Unusable) {
            const bool kept = store->loadReadOnly(file);
            warn(kTag, "settings store %s cannot be used (%s); %s, changes are kept in memory only", file.c_str(),
                reason.c_str(), kept ? "using the values it holds" : "starting with defaults");
            return store;
        }
        std::string aside, error;
        if (!moveAside(file, aside, error)) {
            warn(kTag, "settings store %s is damaged (%s) and cannot be moved aside (%s); keeping settings in memory only",
                file.c_str(), reason.c_str(), error.c_str());
            return store;
        }
        note = "settings store " + file + " is damaged (" + reason + "); moved aside to " + aside;
    } else {
        bool stray = false;
        for (const char* sidecar : kSidecars) stray = stray || present(file + sidecar);
        // Journals that came with a settings.db another start has just put in place are its own.
        if (stray && !present(file)) {
            std::string aside, error;
            if (!moveAside(file, aside, error)) {
                warn(kTag, "settings store %s has journal files without its database that cannot be moved aside (%s); "
                    "keeping settings in memory only", file.c_str(), error.c_str());
                return store;
            }
            note = "settings store " + file + " was missing but its journal files were there; moved them aside to " +
                   aside;
        }
    }

    std::string error;
    const Fresh made = createFresh(file, error);
    if (made == Fresh::Failed) {
        warn(kTag, "%s%scannot create %s (%s); keeping settings in memory only", note.c_str(), note.empty() ? "settings store " : ", and ",
            file.c_str(), error.c_str());
        return store;
    }
    // Another start of the game made the file first: this one opens that file and shares it.
    std::string reason;
    if (made == Fresh::TakenFirst && checkHeader(file).kind != Verdict::MayBeOurs) reason = "it is not whole";
    if (!reason.empty() || store->attach(file, reason) != Attach::Ok) {
        store->values_.clear();
        warn(kTag, "%s%scannot use the fresh %s (%s); keeping settings in memory only", note.c_str(),
            note.empty() ? "settings store " : ", and ", file.c_str(), reason.c_str());
        return store;
    }
    if (!note.empty()) warn(kTag, "%s, starting with defaults", note.c_str());
    return store;
}

SettingsStore::Attach SettingsStore::attach(const std::string& file, std::string& reason) {
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    auto fail = [&](int code) {
        if (reason.empty()) reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        closeDb();
        values_.clear();
        return meansDamage(code) ? Attach::Damaged : Attach::Unusable;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_busy_timeout(db_, 2000);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    if (!integrityOk(db_, reason, rc)) return fail(rc);
    if (!loadRows(db_, reason, rc)) return fail(rc);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        reason = "the file is read-only";
        closeDb();  // the rows stay loaded
        return Attach::Unusable;
    }
    rc = exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    // Our own hook replaces SQLite's automatic checkpoint, which would run inside a set.
    sqlite3_wal_hook(db_, &SettingsStore::onCommit, this);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(db_, "INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)", -1,
                                SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) {
        reason = sqlite3_errmsg(db_);
        closeDb();  // keep what was read
        return Attach::Unusable;
    }
    path_ = file;
    return Attach::Ok;
}

bool SettingsStore::loadRows(sqlite3* db, std::string& reason, int& rc) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        reason = (rc & 0xff) == SQLITE_ERROR ? "no settings table of this layout: " + std::string(sqlite3_errmsg(db))
                                             : std::string(sqlite3_errmsg(db));
        return false;
    }
    // A row this code would not have written (a value of another type, an unknown type code) is
    // one value gone wrong, not a file gone wrong: it reads as absent and the next set of its key
    // writes over it. Only what SQLite itself cannot read moves the file aside.
    long oddRows = 0;
    std::string firstOdd;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string key = keyText ? std::string(keyText, sqlite3_column_bytes(stmt, 0)) : std::string();
        std::string why;
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT || sqlite3_column_type(stmt, 1) != SQLITE_INTEGER ||
            sqlite3_column_type(stmt, 2) != SQLITE_INTEGER) {
            why = "is not a key with an integer type and value";
        } else {
            const sqlite3_int64 type = sqlite3_column_int64(stmt, 1);
            const sqlite3_int64 value = sqlite3_column_int64(stmt, 2);
            if (type != kTypeBool && type != kTypeInt)
                why = "has unknown type " + std::to_string(type);
            else if (value < INT_MIN || value > INT_MAX || (type == kTypeBool && value != 0 && value != 1))
                why = "has out-of-range value " + std::to_string(value);
            else
                values_[std::move(key)] = {type == kTypeBool ? Type::Bool : Type::Int, static_cast<int>(value)};
        }
        if (why.empty()) continue;
        if (oddRows++ == 0) {
            firstOdd = "row \"";
            for (unsigned char c : key.substr(0, 64)) firstOdd += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
            firstOdd += (key.size() > 64 ? "...\" " : "\" ") + why;
        }
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    if (rc != SQLITE_OK) reason = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    if (rc == SQLITE_OK && oddRows > 0)
        oddRowsNote_ = std::to_string(oddRows) + (oddRows == 1 ? " row" : " rows") + " the game cannot read (" +
                       firstOdd + "); " + (oddRows == 1 ? "it reads" : "they read") +
                       " as absent until set again";
    return rc == SQLITE_OK;
}

// Reads a file that cannot be written, without locks, logs or changes; used for memory-only mode.
bool SettingsStore::loadReadOnly(const std::string& file) {
    if (!values_.empty()) return true;  // attach read the rows before finding it could not write
    sqlite3* db = nullptr;
    const std::string uri = fileUri(file) + "?immutable=1";
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    std::string ignored;
    bool ok = rc == SQLITE_OK && integrityOk(db, ignored, rc) && loadRows(db, ignored, rc);
    sqlite3_close(db);
    if (!ok) values_.clear();
    return ok;
}

#ifndef __EMSCRIPTEN__
// Folds the log on a thread of its own through its own connection to the file, so that a
// checkpoint's fsyncs never hold up the thread that plays. Requests made while it works are
// taken together by one more fold. A passive checkpoint takes no lock a set needs for long.
class SettingsStore::LogFolder {
public:
    /// Null when the second connection cannot be opened.
    static std::unique_ptr<LogFolder> start(const std::string& file) {
        if (!sqlite3_threadsafe()) return nullptr;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return nullptr;
        }
        exec(db, "PRAGMA synchronous=NORMAL;");
        return std::unique_ptr<LogFolder>(new LogFolder(db));
    }
    ~LogFolder() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
        sqlite3_close(db_);
    }
    void request() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            ++requested_;
        }
        wake_.notify_all();
    }
    /// Waits for the folds asked for so far; true when one was still to finish.
    bool await() {
        std::unique_lock<std::mutex> hold(lock_);
        const bool busy = done_ != requested_;
        doneWake_.wait(hold, [&] { return done_ == requested_; });
        return busy;
    }
    long folds() const { return folds_.load(std::memory_order_relaxed); }

private:
    explicit LogFolder(sqlite3* db) : db_(db), thread_([this] { run(); }) {}
    void run() {
        std::unique_lock<std::mutex> hold(lock_);
        for (;;) {
            wake_.wait(hold, [&] { return stopping_ || requested_ != done_; });
            // Closing folds the log anyway (the game's connection is the last one out).
            if (stopping_) break;
            const long taken = requested_;
            hold.unlock();
            foldWhole();
            hold.lock();
            done_ = taken;
            doneWake_.notify_all();
        }
        done_ = requested_;
        doneWake_.notify_all();
    }

    // The log starts over only at a set that finds it wholly copied, so sets made while a pass
    // ran are copied by another pass or two, short ones; a game setting keys without a pause
    // would keep it going, hence the limit.
    // A pass that finds the log's index in the middle of a set's commit gives up at once (a
    // passive fold waits for nobody); it is tried again a millisecond later.
    void foldWhole() {
        constexpr int kMostPasses = 8;
        int lastLogged = -1;
        for (int pass = 0; pass < kMostPasses; ++pass) {
            int logged = 0, copied = 0;
            const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
            if ((rc & 0xff) == SQLITE_BUSY) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            if (rc != SQLITE_OK) return;
            // A pass that found nothing new and copied it all: no set came during the last one.
            if (copied >= logged && logged == lastLogged) break;
            lastLogged = logged;
        }
        folds_.fetch_add(1, std::memory_order_relaxed);
    }

    sqlite3* db_;
    std::mutex lock_;
    std::condition_variable wake_, doneWake_;
    long requested_ = 0, done_ = 0;
    bool stopping_ = false;
    std::atomic<long> folds_{0};
    std::thread thread_;  // last: it starts once everything above is ready
};
#else
// The browser has no threads: checkpoint() always folds on the spot.
class SettingsStore::LogFolder {
public:
    static std::unique_ptr<LogFolder> start(const std::string&) { return nullptr; }
    void request() {}
    bool await() { return false; }
    long folds() const { return 0; }
};
#endif

void SettingsStore::closeDb() {
    folder_.reset();
    sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    sqlite3_close(db_);
    db_ = nullptr;
}

SettingsStore::~SettingsStore() {
    if (db_ && !unsaved_.empty()) {
        saveUnsaved(true);
        if (!unsaved_.empty())
            warn(kTag, "settings store %s closes with %zu unsaved changes (%s); they are lost", path_.c_str(),
                unsaved_.size(), lastError_.c_str());
    }
    closeDb();
}

bool SettingsStore::getBool(const std::string& key) const { return getInt(key) != 0; }

int SettingsStore::getInt(const std::string& key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second.value;
}

bool SettingsStore::has(const std::string& key) const { return values_.find(key) != values_.end(); }

void SettingsStore::setBool(const std::string& key, bool value) { set(key, Type::Bool, value ? 1 : 0); }

void SettingsStore::setInt(const std::string& key, int value) { set(key, Type::Int, value); }

void SettingsStore::set(const std::string& key, Type type, int value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second.type == type && it->second.value == value && !unsaved_.contains(key))
        return;  // already on disk
    values_.insert_or_assign(key, Value{type, value});
    if (!db_) return;
    unsaved_.insert(key);
    saveUnsaved();
}

int SettingsStore::writeUnsaved() {
    const bool batch = unsaved_.size() > 1;
    int rc = batch ? exec(db_, "BEGIN IMMEDIATE") : SQLITE_OK;
    for (auto key = unsaved_.begin(); rc == SQLITE_OK && key != unsaved_.end(); ++key) {
        const Value& v = values_.at(*key);
        sqlite3_bind_text(upsert_, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, typeCode(v.type));
        sqlite3_bind_int(upsert_, 3, v.value);
        rc = sqlite3_step(upsert_);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
        sqlite3_reset(upsert_);
    }
    if (batch && rc == SQLITE_OK) rc = exec(db_, "COMMIT");
    if (rc == SQLITE_OK) ++activity_.writes;
    if (rc != SQLITE_OK) {
        lastError_ = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    }
    return rc;
}

bool SettingsStore::foldLog(bool always) {
    // While the disk stays full a fold cannot help; trying it on every set would cost each one a
    // pass over the log, so between attempts the sets only retry their own write.
    constexpr auto kFoldRetry = std::chrono::seconds(1);
    const auto now = std::chrono::steady_clock::now();
    if (!always && foldFailedAt_ && now - *foldFailedAt_ < kFoldRetry) return false;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // Only a fold that found no room waits a second; one that found the log in use is tried at the next set.
        if ((rc & 0xff) != SQLITE_BUSY) foldFailedAt_ = now;
        return false;
    }
    foldFailedAt_.reset();
    logFrames_ = 0;
    ++activity_.folds;
    return true;
}

int SettingsStore::onCommit(void* self, sqlite3*, const char*, int logFrames) {
    static_cast<SettingsStore*>(self)->logFrames_ = logFrames;
    return SQLITE_OK;
}

void SettingsStore::checkpoint(Fold when) {
    if (!db_) return;
    if (!unsaved_.empty()) saveUnsaved(true);
    if (logFrames_ == 0 || (when == Fold::WhenLong && logFrames_ < kFoldLogFrames)) return;
    if (!folder_ && !folderFailed_) {
        folder_ = LogFolder::start(path_);
        folderFailed_ = !folder_;
    }
    if (folder_) {
        // The next commit reports the log's real length again, folded or not.
        folder_->request();
        logFrames_ = 0;
        return;
    }
    // Restarted rather than cut to nothing: the next sets then overwrite the log's pages in place,
    // cheaper than growing the file again. Closing the store removes the log anyway.
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_RESTART, nullptr, nullptr) == SQLITE_OK) {
        logFrames_ = 0;
        ++activity_.folds;
    }
}

void SettingsStore::awaitCheckpoint() {
    if (folder_) folder_->await();
}

SettingsStore::Activity SettingsStore::activity() const {
    Activity now = activity_;
    now.backgroundFolds = folder_ ? folder_->folds() : 0;
    return now;
}

void SettingsStore::saveUnsaved(bool foldAlways) {
    // A failed write is most often the log having taken the last free space: folded back into
    // the file and cut to nothing, it gives that space back for the retry.
    int rc = writeUnsaved();
    // A fold on the store's thread holds the log, so this thread's fold could not run meanwhile:
    // once it is done, the room it gave back is tried at once, then a fold of this thread's own.
    const bool waited = rc != SQLITE_OK && folder_ && folder_->await();
    if (waited) rc = writeUnsaved();
    if (rc != SQLITE_OK && foldLog(foldAlways || waited)) rc = writeUnsaved();
    if (rc != SQLITE_OK) {
        if (!saveFailing_)
            warn(kTag, "settings store %s cannot save (%s); keeping changes in memory and retrying on the next change",
                path_.c_str(), lastError_.c_str());
        saveFailing_ = true;
        return;
    }
    unsaved_.clear();
    if (saveFailing_) warn(kTag, "settings store %s saves again; earlier unsaved changes are now written", path_.c_str());
    saveFailing_ = false;
    if (logFrames_ >= kMaxLogFrames) foldLog(false);
}

std::vector<SettingsStore::Entry> SettingsStore::entries() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [key, v] : values_) out.push_back({key, v.type, v.value});
    return out;
}

std::vector<std::string> SettingsStore::unsaved() const { return {unsaved_.begin(), unsaved_.end()}; }

const std::string& SettingsStore::path() const { return path_; }

std::string defaultDataDir() {
    // Relative values are invalid for XDG variables and are ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return (fs::path(xdg) / "critterdrive").string();
    std::string home;
    if (const char* env = std::getenv("HOME"); env && *env) home = env;
    if (home.empty())
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    if (home.empty()) return "critterdrive";  // no home at all: the working folder
    return (fs::path(home) / ".local/share/critterdrive").string();
}

}  // namespace eng
