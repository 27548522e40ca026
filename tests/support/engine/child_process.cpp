/*
 * Starts a program as a child process through posix_spawn, with a merged environment, its standard
 * output (and optionally standard error) read back through non-blocking pipes, and its input
 * either a pipe or a pseudo terminal. The constructor opens every descriptor, spawns, and then
 * keeps only the parent's ends. collect polls and drains the output streams into strings, and reap
 * records the exit status once. The wait and accessor methods interleave the two so the pipes keep
 * emptying while the child runs. The destructor kills and reaps a child still running.
 */
#include "support/engine/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace vo_test {

namespace {

using Clock = std::chrono::steady_clock;

// Copies the current environment into a sorted map and then applies the changes. An empty value
// removes the variable, so {"QV_SOAK", ""} unsets it rather than setting it empty. Entries without
// '=' are dropped.
std::vector<std::string> MergedEnvironment(std::vector<std::pair<std::string, std::string>> const& changes) {
    std::map<std::string, std::string> values;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string::size_type eq = entry.find('=');
        if (eq != std::string::npos) values[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (auto const& change : changes) {
        if (change.second.empty()) {
            values.erase(change.first);
        } else {
            values[change.first] = change.second;
        }
    }
    std::vector<std::string> merged;
    for (auto const& value : values) merged.push_back(value.first + "=" + value.second);
    return merged;
}

// The pointers point into words, so words must stay alive and unchanged while they are used. The
// trailing nullptr ends the argv or envp array as posix_spawn needs.
std::vector<char*> Pointers(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (auto& word : words) pointers.push_back(&word[0]);
    pointers.push_back(nullptr);
    return pointers;
}

// One file descriptor, closed with its holder unless released.
class Descriptor {
public:
    Descriptor() = default;
    ~Descriptor() { reset(); }
    Descriptor(Descriptor const&) = delete;
    Descriptor& operator=(Descriptor const&) = delete;

    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) close(fd_);
        fd_ = fd;
    }
    // Hands the descriptor out without closing it; the caller owns it from then on.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

void OpenPipe(Descriptor& read_end, Descriptor& write_end) {
    int ends[2];
    // On failure neither holder changes; on success each holder closes whatever it held before.
    if (pipe(ends) != 0) throw std::runtime_error(std::string("no pipe: ") + std::strerror(errno));
    read_end.reset(ends[0]);
    write_end.reset(ends[1]);
}

// Appends what the descriptor holds now. At the end of the stream (or on an
// error other than having nothing yet) the descriptor is closed and set to
// -1: poll would report it readable at once from then on.
void Drain(int& fd, std::string& into) {
    char buffer[4096];
    while (fd >= 0) {
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Nothing is available yet on the non-blocking descriptor, so it stays open for the
            // next poll.
            return;
        } else {
            // n == 0 is the end of the stream, for example when the child exits and its ends
            // close.
            close(fd);
            fd = -1;
        }
    }
}

}  // namespace

ChildProcess::ChildProcess(Launch const& launch) {
    std::vector<std::string> argv_words = {launch.program};
    argv_words.insert(argv_words.end(), launch.args.begin(), launch.args.end());
    std::vector<std::string> env_words = MergedEnvironment(launch.environment);
    std::vector<char*> argv = Pointers(argv_words);
    std::vector<char*> envp = Pointers(env_words);

    // Every descriptor is held here until the program runs, so that a
    // failure on the way closes all that were opened.
    Descriptor output_read, output_write, error_read, error_write, input_read, input;
    OpenPipe(output_read, output_write);
    if (launch.collect_error_output) OpenPipe(error_read, error_write);
    std::string terminal_name;
    if (launch.input == Input::pipe) {
        OpenPipe(input_read, input);
    } else {
        input.reset(posix_openpt(O_RDWR | O_NOCTTY));
        const char* name = nullptr;
        if (input.get() >= 0 && grantpt(input.get()) == 0 && unlockpt(input.get()) == 0) name = ptsname(input.get());
        if (!name) throw std::runtime_error("no pseudo terminal");
        terminal_name = name;
    }
    // Close-on-exec on the parent's ends keeps them out of the child. A child holding its own
    // input's write end would never see the end of its input.
    fcntl(input.get(), F_SETFD, FD_CLOEXEC);
    fcntl(output_read.get(), F_SETFD, FD_CLOEXEC);
    if (error_read.get() >= 0) fcntl(error_read.get(), F_SETFD, FD_CLOEXEC);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (launch.input == Input::pipe) {
        posix_spawn_file_actions_adddup2(&actions, input_read.get(), 0);
        posix_spawn_file_actions_addclose(&actions, input_read.get());
    } else {
        // With a pseudo terminal the child opens the terminal by name as descriptor 0.
        posix_spawn_file_actions_addopen(&actions, 0, terminal_name.c_str(), O_RDWR, 0);
    }
    posix_spawn_file_actions_adddup2(&actions, output_write.get(), 1);
    posix_spawn_file_actions_addclose(&actions, output_write.get());
    if (error_write.get() >= 0) {
        posix_spawn_file_actions_adddup2(&actions, error_write.get(), 2);
        posix_spawn_file_actions_addclose(&actions, error_write.get());
    }
    // addchdir_np is a non-portable extension and is not in POSIX spawn.
    if (!launch.working_directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, launch.working_directory.c_str());

    const int spawned = posix_spawn(&pid_, launch.program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The Descriptor holders close every opened end as the exception leaves. pid_ = -1 keeps the
    // destructor from sending a kill.
    if (spawned != 0) {
        pid_ = -1;
        throw std::runtime_error("cannot start " + launch.program + ": " + std::strerror(spawned));
    }
    // The child's ends are the child's alone now.
    output_write.reset();
    error_write.reset();
    input_read.reset();
    output_fd_ = output_read.release();
    error_fd_ = error_read.release();
    input_fd_ = input.release();
    // Non-blocking, so that Drain stops at EAGAIN once poll's data is read instead of blocking
    // until the child writes again.
    fcntl(output_fd_, F_SETFL, O_NONBLOCK);
    if (error_fd_ >= 0) fcntl(error_fd_, F_SETFL, O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
    // The blocking reap after the kill leaves no zombie behind.
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGKILL);
        reap(true);
    }
    if (output_fd_ >= 0) close(output_fd_);
    if (error_fd_ >= 0) close(error_fd_);
    if (input_fd_ >= 0) close(input_fd_);
}

void ChildProcess::collect(int wait_ms) {
    // poll passes over the streams already at their end (-1): with none
    // left it only sleeps, as the waits that call this need while the
    // program runs on without its output.
    pollfd p[2] = {{output_fd_, POLLIN, 0}, {error_fd_, POLLIN, 0}};
    if (poll(p, 2, wait_ms) <= 0) return;
    Drain(output_fd_, output_);
    Drain(error_fd_, error_output_);
}

void ChildProcess::reap(bool block) {
    if (exited_ || pid_ <= 0) return;
    int status = 0;
    const pid_t r = waitpid(pid_, &status, block ? 0 : WNOHANG);
    if (r == pid_) {
        exited_ = true;
        // A normal exit gives its code. A signal gives 128 plus its number, so SIGKILL (9) gives
        // 137.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
}

bool ChildProcess::running() {
    reap(false);
    return !exited_;
}

// Returns true as soon as text appears. After the exit one last collect catches output written
// just before it.
bool ChildProcess::wait_for_output(std::string const& text, double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        collect(10);
        if (output_.find(text) != std::string::npos) return true;
        if (!running()) {
            collect(0);
            return output_.find(text) != std::string::npos;
        }
        if (Clock::now() >= deadline) return false;
    }
}

int ChildProcess::wait_for_exit(double seconds) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (running()) {
        collect(10);
        // -1 on timeout, with the child left running; otherwise the status recorded by reap.
        if (Clock::now() >= deadline) return -1;
    }
    // Drain reads until EAGAIN or the end, so this one pass takes everything left in the pipes.
    collect(0);
    return status_;
}

std::string const& ChildProcess::output() {
    collect(0);
    return output_;
}

std::string const& ChildProcess::error_output() {
    collect(0);
    return error_output_;
}

void ChildProcess::send_input(std::string const& text) {
    // A short write counts as a failure and is not retried.
    if (write(input_fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("cannot write to the program's input");
}

std::vector<std::string> SplitLines(std::string const& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each newline, and a trailing newline adds no empty line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> LinesAmong(std::string const& text, std::vector<std::string> const& expected) {
    std::vector<std::string> found;
    for (std::string const& line : SplitLines(text)) {
        for (std::string const& e : expected) {
            // Lines keep the order of text. A line equal to an entry that appears twice in
            // expected is added twice.
            if (line == e) found.push_back(line);
        }
    }
    return found;
}

}  // namespace vo_test
