// Kills a process that is writing the store, hundreds of times at random moments, and checks
// after each kill that every set the process had acknowledged is still there.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "StoreTestUtil.h"
#include "engine/store/SettingsStore.h"

namespace {

using namespace std::chrono;

// A running store_kill_child and what it has acknowledged so far.
class Child {
public:
    explicit Child(const std::string& dir) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::execl(STORE_KILL_CHILD, STORE_KILL_CHILD, dir.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        fd_ = fds[0];
    }
    ~Child() {
        if (fd_ >= 0) ::close(fd_);
    }

    // Reads what is there, waiting at most `timeoutMs` for something; false at end of stream.
    bool read(int timeoutMs) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return true;
        char chunk[4096];
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n <= 0) return false;
        pending_.append(chunk, static_cast<size_t>(n));
        while (pending_.size() >= sizeof(int)) {
            int ack;
            std::memcpy(&ack, pending_.data(), sizeof ack);
            pending_.erase(0, sizeof ack);
            if (ack < 0) damaged_ = true;
            last_ = std::max(last_, ack);
            ++acks_;
        }
        return true;
    }

    // SIGKILLs the child, reaps it and collects every acknowledgement it wrote. Returns its wait status.
    int kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        while (read(1000)) {
        }
        return status;
    }

    int acks() const { return acks_; }
    int lastAck() const { return last_; }
    bool reportedDamage() const { return damaged_; }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    std::string pending_;
    int acks_ = 0;
    int last_ = 0;
    bool damaged_ = false;
};

TEST(KillTest, EveryAcknowledgedSetSurvivesSigkillAtRandomMoments) {
    eng::setLogEcho(false);
    eng::setLogRecording(true);
    storetest::TempDir dir;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);

    constexpr int kRounds = 300;
    const auto deadline = steady_clock::now() + seconds(8);
    int rounds = 0, roundsWithSets = 0, seq = 0;
    for (; rounds < kRounds && steady_clock::now() < deadline; ++rounds) {
        Child child(dir.path());
        if (rng() % 4 == 0) {
            // Anywhere from start-up through opening (and creating) the store into the first sets.
            std::this_thread::sleep_for(microseconds(rng() % 3000));
        } else {
            for (auto until = steady_clock::now() + seconds(10); child.acks() == 0 && steady_clock::now() < until;)
                if (!child.read(100)) break;
            ASSERT_GT(child.acks(), 0) << "the child never finished a set";
            std::this_thread::sleep_for(microseconds(rng() % 1000));
        }
        const int status = child.kill();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended by itself, status " << status;
        ASSERT_FALSE(child.reportedDamage()) << "round " << rounds << ": the child found the store damaged";
        if (child.acks() > 0) ++roundsWithSets;

        eng::clearLogLines();
        auto store = eng::SettingsStore::open(dir.path());
        ASSERT_TRUE(storetest::storeLines().empty()) << "round " << rounds << ": " << storetest::storeLines()[0];
        ASSERT_EQ(store->path(), dir / "settings.db");
        // The child acknowledges step i after both of its sets returned; it may have finished one
        // more step before the kill landed, never two.
        const int floor = std::max(seq, child.lastAck());
        const int now = store->getInt("seq");
        ASSERT_GE(now, floor) << "round " << rounds << ": acknowledged set lost";
        ASSERT_LE(now, floor + 1) << "round " << rounds;
        // Slots of the last 15 steps hold their step; the 16th may already hold the next one.
        for (int step = std::max(1, now - 14); step <= now; ++step)
            ASSERT_EQ(store->getInt("slot" + std::to_string(step % 16)), step) << "round " << rounds;
        seq = now;
    }
    RecordProperty("rounds", rounds);
    RecordProperty("steps", seq);
    EXPECT_GE(rounds, 100) << "too slow to kill often enough";
    EXPECT_GE(roundsWithSets, rounds / 2);
}

}  // namespace
