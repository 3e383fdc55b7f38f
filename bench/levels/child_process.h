#pragma once
// Runs the real game executable as a child process for the level-run figures: pinned to one CPU,
// with its own environment, stdout read line by line through a pipe and stderr thrown away; and
// reads a running process's resident memory from /proc.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace qv::bench {

struct ChildOptions {
    std::string binary;
    std::vector<std::string> args;
    /// Added to (or replacing in) the parent's environment, as "NAME=value".
    std::vector<std::string> env;
    /// The one CPU the child may run on; -1 leaves the parent's affinity.
    int cpu = -1;
};

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    /// Kills and reaps a child still running (a figure that gave up early leaves none behind).
    ~ChildProcess();

    /// Forks and execs; false (with `error` set) when the pipe or the fork failed. A failed exec
    /// shows as exit status 127.
    bool Start(const ChildOptions& options, std::string& error);
    /// The next stdout line without its newline; false at end of output or once `deadline`
    /// passed (then `timedOut()` is true).
    bool ReadLine(std::string& line, std::chrono::steady_clock::time_point deadline);
    /// Waits for the exit; the exit code, or 128 + signal when it was killed.
    int Wait();
    void Kill();

    pid_t pid() const { return pid_; }
    bool timedOut() const { return timedOut_; }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string buffer_;
    bool eof_ = false;
    bool timedOut_ = false;
};

/// VmRSS of `pid` in kilobytes, or -1 when it cannot be read (the process is gone).
long ResidentKilobytes(pid_t pid);

/// The CPU to pin a child to: the last one this process may run on (CPU 0 takes most of the
/// machine's interrupts), or -1 when the affinity cannot be read.
int PickCpu();

/// A fresh empty folder under the system's temp folder, removed again when the value dies.
class TempDir {
public:
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace qv::bench
