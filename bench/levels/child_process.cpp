/*
 * Runs a program as a child process and reads its standard output line by line up to a deadline,
 * with helpers for its memory, its CPU and a temporary folder. Start forks and keeps the read end
 * of a pipe, ReadLine drains it, and Wait collects the exit code. When ReadLine gives up at the
 * deadline the child is still running, so the caller must Kill it before Wait, which would
 * otherwise block until it ends by itself.
 */
#include "bench/levels/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

extern char** environ;

namespace qv::bench {
namespace {

// The parent's environment with `extra` laid over it (an entry replaces one of the same name).
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> merged;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry = *e;
        // The name keeps its "=", so that "HOME=" cannot match a longer name such as "HOMEPAGE=".
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& x : extra)
            replaced |= x.compare(0, name.size(), name) == 0;
        if (!replaced) merged.push_back(entry);
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (std::string& s : strings)
        out.push_back(s.data());
    // execve finds the end of its argument and environment arrays by this null pointer. The others
    // point into `strings`, which must stay alive and unchanged.
    out.push_back(nullptr);
    return out;
}

}  // namespace

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        Kill();
        Wait();
    }
    if (out_ >= 0) ::close(out_);
}

bool ChildProcess::Start(const ChildOptions& options, std::string& error) {
    // Everything the child needs is built before the fork: after it, a parent with threads (the
    // in-process game leaves some) allows the child only async-signal-safe calls.
    std::vector<std::string> argStrings{options.binary};
    argStrings.insert(argStrings.end(), options.args.begin(), options.args.end());
    std::vector<std::string> envStrings = MergedEnvironment(options.env);
    std::vector<char*> argv = Pointers(argStrings);
    std::vector<char*> envp = Pointers(envStrings);
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (options.cpu >= 0) CPU_SET(options.cpu, &cpus);

    int fds[2];
    // Close-on-exec drops both pipe ends in the new program, but the dup2 copy on its stdout stays
    // open. The parent closes its own write end after the fork, or ReadLine would never see the
    // end of the output.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return false;
    }
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) ::dup2(null, STDERR_FILENO);
        // Start has already succeeded for the parent by now, so a failure here shows only as the
        // exit code from Wait: 126 for the CPU pinning, 127 for execve.
        if (options.cpu >= 0 && ::sched_setaffinity(0, sizeof cpus, &cpus) != 0) ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    pid_ = pid;
    out_ = fds[0];
    buffer_.clear();
    eof_ = timedOut_ = false;
    return true;
}

bool ChildProcess::ReadLine(std::string& line, std::chrono::steady_clock::time_point deadline) {
    using Clock = std::chrono::steady_clock;
    for (;;) {
        // Buffered lines are handed out before the deadline is looked at. After reading "a\nb\nc",
        // two calls return "a" and "b", and "c" waits for its newline or the end of the output.
        if (const auto nl = buffer_.find('\n'); nl != std::string::npos) {
            line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return true;
        }
        if (eof_ || out_ < 0) {
            if (buffer_.empty()) return false;
            line.swap(buffer_);  // a last line without its newline
            buffer_.clear();
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // False means the deadline or the end of the output; timedOut_ tells the two apart.
        if (left <= 0) {
            timedOut_ = true;
            return false;
        }
        pollfd p{out_, POLLIN, 0};
        // Waits a second at most, then goes round to check the deadline again.
        const int ready = ::poll(&p, 1, int(std::min<long long>(left, 1000)));
        if (ready < 0 && errno != EINTR) {
            eof_ = true;
            continue;
        }
        if (ready <= 0) continue;
        char chunk[4096];
        const ssize_t n = ::read(out_, chunk, sizeof chunk);
        if (n > 0)
            buffer_.append(chunk, size_t(n));
        else if (n == 0 || errno != EINTR)
            eof_ = true;
    }
}

int ChildProcess::Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Once reaped, the pid may be given to another process, so it is forgotten here; a later Kill
    // does nothing and a later Wait returns -1.
    pid_ = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // The shell's convention: a child ended by SIGKILL, signal 9, gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

void ChildProcess::Kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
}

// Picks the number out of a line such as "VmRSS: 51200 kB". Gives -1 when the process is gone or
// has no such line.
long ResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kb = -1;
            status >> kb;
            return kb;
        }
        status.ignore(1 << 12, '\n');
    }
    return -1;
}

int PickCpu() {
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (::sched_getaffinity(0, sizeof cpus, &cpus) != 0) return -1;
    // Takes the highest CPU this process may use, so 7 when 0 to 7 are allowed. Start reads -1 as
    // no pinning.
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0; --cpu)
        if (CPU_ISSET(cpu, &cpus)) return cpu;
    return -1;
}

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    // mkdtemp writes the chosen name over the X's in place. On failure path_ stays empty, which
    // callers test for.
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failed removal there instead of throwing out of the
    // destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace qv::bench
