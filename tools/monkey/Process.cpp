/*
 * Drives a child process over two pipes and reaps it. After a successful start, text goes out
 * through in_ while readLine collects output in buffer_ and hands it back line by line. Closing
 * the input marks the end of the script, and wait then collects the exit status. A descriptor or
 * pid of -1 means closed or already reaped, which lets the destructor clean up from whatever point
 * was reached. The timeout flag is shared by reading and waiting and stays set once raised.
 */
#include "Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

extern char** environ;

namespace monkey {

namespace {
using Clock = std::chrono::steady_clock;

// The steady clock keeps timeouts right when the system time is changed.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}
}  // namespace

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

RunnerProcess::~RunnerProcess() {
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
    // Once wait has reaped the process pid_ is -1, and the test matters: kill with -1 would signal
    // every process it may reach. The waitpid after the kill leaves no zombie behind.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

bool RunnerProcess::start(const RunnerCommand& command, std::string* error) {
    // Close-on-exec everywhere: a runner started by another thread must not hold this one's pipe
    // open, or this runner would never see the end of its script.
    int inPipe[2], outPipe[2];
    if (::pipe2(inPipe, O_CLOEXEC) != 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    if (::pipe2(outPipe, O_CLOEXEC) != 0) {
        if (error) *error = std::strerror(errno);
        ::close(inPipe[0]);
        ::close(inPipe[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicates on 0 and 1 do not inherit close-on-exec, so they survive into the runner
    // while the original pipe ends close.
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, command.stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    const std::string seed = std::to_string(command.seed);
    std::vector<std::string> args = {command.runner, "--headless", "--data", command.dataDir,
                                     "--seed", seed, "--script", command.script};
    if (command.frameTimes) args.push_back("--frame-times");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must be complete by now; a later
    // push_back could move them.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // There is no PATH search, so runner must be a path. The call returns its error number instead
    // of setting errno.
    const int rc = ::posix_spawn(&pid_, command.runner.c_str(), &actions, nullptr, argv.data(), environ);
    // The runner's pipe ends are closed here too: with a write end of the output still open in
    // this process, readLine would never see the end.
    posix_spawn_file_actions_destroy(&actions);
    ::close(inPipe[0]);
    ::close(outPipe[1]);
    // Taken over even when the spawn failed, so that the destructor closes them.
    in_ = inPipe[1];
    out_ = outPipe[0];
    stderrFile_ = command.stderrFile;
    if (rc != 0) {
        pid_ = -1;
        if (error) *error = "cannot start " + command.runner + ": " + std::strerror(rc);
        return false;
    }
    return true;
}

bool RunnerProcess::send(const std::string& text) {
    if (in_ < 0) return false;
    std::size_t done = 0;
    while (done < text.size()) {
        // A pipe may accept part of the text, so the loop goes on from what was written.
        const ssize_t n = ::write(in_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // With the input closed, later sends return false at once.
            closeInput();
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

void RunnerProcess::closeInput() {
    if (in_ >= 0) ::close(in_);
    in_ = -1;
}

std::optional<std::string> RunnerProcess::readLine(double timeoutSeconds) {
    const auto start = Clock::now();
    while (true) {
        // The buffer comes first, so a complete line already read is returned even with a timeout
        // of zero.
        const auto newline = buffer_.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            return line;
        }
        if (out_ < 0) return std::nullopt;
        const double left = timeoutSeconds - secondsSince(start);
        if (left <= 0) {
            timedOut_ = true;
            return std::nullopt;
        }
        pollfd p{out_, POLLIN, 0};
        // Rounded up by a millisecond: with 0.4 ms left a plain conversion would give 0 and make
        // the loop spin.
        const int ready = ::poll(&p, 1, int(left * 1000) + 1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) continue;
        char chunk[65536];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(out_);
            out_ = -1;
            // Output that ends without a newline still yields its last piece as a line; the call
            // after that returns nothing.
            if (buffer_.empty()) return std::nullopt;
            std::string line;
            line.swap(buffer_);
            return line;
        }
        buffer_.append(chunk, std::size_t(n));
    }
}

std::optional<int> RunnerProcess::wait(double timeoutSeconds) {
    if (pid_ <= 0) return std::nullopt;
    const auto start = Clock::now();
    auto pause = std::chrono::microseconds(200);
    while (true) {
        int status = 0;
        // Checked before the timeout, so a runner that has already exited gives its status even
        // with a timeout of zero.
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            return status;
        }
        if (done < 0 && errno != EINTR) {
            pid_ = -1;
            return std::nullopt;
        }
        if (secondsSince(start) > timeoutSeconds) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
            timedOut_ = true;
            return std::nullopt;
        }
        std::this_thread::sleep_for(pause);
        // Starts short to catch quick exits, then doubles from 0.2 ms up to 25.6 ms, the first
        // value past the 20 ms bound.
        if (pause < std::chrono::milliseconds(20)) pause *= 2;
    }
}

// Reads the file as it is now, so the text is sure to be complete only after the runner has ended.
std::string RunnerProcess::stderrText() const { return readFile(stderrFile_); }

}  // namespace monkey
