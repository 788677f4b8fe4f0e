#pragma once
// One headless runner process: its script goes in through a pipe (or a file), its state lines
// come back through a pipe, its stderr lands in a file that is scanned once it has ended.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

namespace monkey {

struct RunnerCommand {
    std::string runner;      ///< path of the critterdrive executable
    std::string dataDir;     ///< its settings folder
    std::uint64_t seed = 1;
    std::string script = "-";  ///< a file, or "-" for the pipe
    std::string stderrFile;
    bool frameTimes = false;  ///< ask it for its frame-time report (at the end of its stderr)
};

class RunnerProcess {
public:
    RunnerProcess() = default;
    RunnerProcess(const RunnerProcess&) = delete;
    RunnerProcess& operator=(const RunnerProcess&) = delete;
    /// Kills the process if it is still running.
    ~RunnerProcess();

    /// Starts the runner; false (with the reason) when it cannot be started.
    bool start(const RunnerCommand& command, std::string* error);
    /// Writes text to its standard input; false once it no longer reads.
    bool send(const std::string& text);
    /// Closes its standard input (the runner then prints its final state and exits).
    void closeInput();
    /// The next line it prints; nothing at the end of its output or after `timeoutSeconds`
    /// (then timedOut() is true).
    std::optional<std::string> readLine(double timeoutSeconds);
    bool timedOut() const { return timedOut_; }
    /// Waits for it to exit and returns its wait status; after `timeoutSeconds` it is killed and
    /// nothing comes back.
    std::optional<int> wait(double timeoutSeconds);
    /// What it wrote to stderr.
    std::string stderrText() const;

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buffer_;
    std::string stderrFile_;
    bool timedOut_ = false;
};

/// Reads a whole file (empty when it cannot be read).
std::string readFile(const std::string& path);

}  // namespace monkey
