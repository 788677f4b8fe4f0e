#pragma once
// Small helpers shared by the store tests: a scratch folder, whole-file reads and writes, and
// forked children that run a test body as an ordinary user or on a small disk.

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"

namespace storetest {

/// A fresh folder under $TMPDIR (or /tmp), removed with everything in it at scope end.
class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/critterdrive-store-XXXXXX";
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        namespace fs = std::filesystem;
        std::error_code ec;
        // Tests chmod things; give everything back before removing it.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

/// The texts of every kept log line under "store".
inline std::vector<std::string> storeLines() {
    std::vector<std::string> out;
    for (const auto& line : eng::logLines())
        if (line.tag == "store") out.push_back(line.text);
    return out;
}

/// Runs `body` in a forked child, after `prepare` has set the child up; `prepare` returns "" or
/// why it cannot. Failures the child records are printed by the child and fail the calling test;
/// a child still running after `timeoutSeconds` is killed and counts as blocked.
/// Returns why the child could not be prepared (the caller skips), or nothing when the body ran.
inline std::optional<std::string> inChild(const std::function<std::string()>& prepare,
                                          const std::function<void()>& body, int timeoutSeconds = 20) {
    constexpr int kRefused = 77;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::close(fds[0]);
        const std::string why = prepare();
        if (!why.empty()) {
            (void)!::write(fds[1], why.data(), why.size());
            ::_exit(kRefused);
        }
        body();
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    ::close(fds[1]);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ::close(fds[0]);
        ADD_FAILURE() << "the child did not finish within " << timeoutSeconds << " s: blocked";
        return std::nullopt;
    }
    std::string why;
    char chunk[256];
    for (ssize_t n; (n = ::read(fds[0], chunk, sizeof chunk)) > 0;) why.append(chunk, static_cast<size_t>(n));
    ::close(fds[0]);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kRefused) return why;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ADD_FAILURE() << "the child failed (status " << status << "); its messages are above";
    return std::nullopt;
}

/// For inChild: nothing to prepare.
inline std::string asIs() { return ""; }

/// For inChild: when running as root, hands `dir` and everything in it to the unprivileged user
/// "nobody" and becomes that user, so that file permissions apply as they do for a player.
inline std::string asUnprivileged(const std::string& dir) {
    if (::geteuid() != 0) return "";
    const passwd* nobody = ::getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    namespace fs = std::filesystem;
    std::error_code ec;
    if (::lchown(dir.c_str(), uid, gid) != 0) return "cannot hand " + dir + " over: " + std::strerror(errno);
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (::lchown(it->path().c_str(), uid, gid) != 0)
            return "cannot hand files over: " + std::string(std::strerror(errno));
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
        return "cannot become an unprivileged user: " + std::string(std::strerror(errno));
    if (::geteuid() == 0) return "still root";
    if (::access(dir.c_str(), R_OK | W_OK | X_OK) != 0) return "an unprivileged user cannot reach " + dir;
    return "";
}

/// For inChild: mounts a fresh tmpfs of `bytes` over `dir` in a private mount namespace, so the
/// body sees a disk with exactly that much room. Needs root (or the right to unshare mounts).
inline std::string onSmallDisk(const std::string& dir, long bytes) {
    if (::unshare(CLONE_NEWNS) != 0)
        return "cannot make a private mount namespace: " + std::string(std::strerror(errno));
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "cannot make mounts private: " + std::string(std::strerror(errno));
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (::mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0)
        return "cannot mount a small tmpfs: " + std::string(std::strerror(errno));
    // The namespace, and the mount with it, ends with the child; nothing is left behind.
    return "";
}

/// Takes all the room on the disk that holds `filler` but `bytes`, with a file at `filler`.
inline void leaveFree(const std::string& filler, long bytes) {
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot make " + filler);
    const std::string block(4096, 'x');
    off_t size = 0;
    for (ssize_t n; (n = ::write(fd, block.data(), block.size())) > 0;) size += n;
    const int failed = ::ftruncate(fd, size > bytes ? size - bytes : 0);
    ::close(fd);
    if (failed != 0) throw std::runtime_error("cannot shorten " + filler);
}

}  // namespace storetest
