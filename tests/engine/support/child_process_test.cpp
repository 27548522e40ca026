// ChildProcess itself: a launch that fails on the way leaves no descriptor
// open, and waiting on a program that closed its output sleeps instead of
// spinning.

#include "support/engine/child_process.h"

#include <dirent.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>

namespace {

using vo_test::ChildProcess;

std::set<int> OpenDescriptors() {
    std::set<int> open;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) throw std::runtime_error("cannot list /proc/self/fd");
    const int listing = dirfd(dir);
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const int fd = std::stoi(entry->d_name);
        if (fd != listing) open.insert(fd);
    }
    closedir(dir);
    return open;
}

// The limit of open descriptors lowered so that exactly `more` can still be
// opened (the lowest free numbers come first), restored when it goes.
class DescriptorLimit {
public:
    explicit DescriptorLimit(int more) {
        getrlimit(RLIMIT_NOFILE, &saved_);
        const std::set<int> open = OpenDescriptors();
        int fd = 0;
        for (int free = 0; free < more; ++fd) {
            if (!open.count(fd)) ++free;
        }
        rlimit lowered = saved_;
        lowered.rlim_cur = static_cast<rlim_t>(fd);
        if (setrlimit(RLIMIT_NOFILE, &lowered) != 0) throw std::runtime_error("cannot lower the descriptor limit");
    }
    ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }

private:
    rlimit saved_{};
};

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](timeval const& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Launches that fail after some descriptors were opened (the pipes, the
// pseudo terminal, or the program itself missing) leave as many open as
// before.
TEST(ChildProcessLaunch, FailuresCloseEveryDescriptorOpened) {
    struct Case {
        const char* what;
        const char* program;
        ChildProcess::Input input;
        bool collect_error_output;
        int descriptors_left;  // -1: no limit
    };
    const Case cases[] = {
        {"no program, input pipe", "/nonexistent/quorvane-test-program", ChildProcess::Input::pipe, false, -1},
        {"no program, terminal, error output", "/nonexistent/quorvane-test-program", ChildProcess::Input::terminal,
         true, -1},
        {"no error pipe", "/bin/true", ChildProcess::Input::pipe, true, 2},
        {"no input pipe", "/bin/true", ChildProcess::Input::pipe, false, 2},
        {"no pseudo terminal", "/bin/true", ChildProcess::Input::terminal, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChildProcess::Launch launch;
        launch.program = c.program;
        launch.input = c.input;
        launch.collect_error_output = c.collect_error_output;
        const std::set<int> before = OpenDescriptors();
        {
            std::unique_ptr<DescriptorLimit> limit;
            if (c.descriptors_left >= 0) limit.reset(new DescriptorLimit(c.descriptors_left));
            EXPECT_THROW(ChildProcess child(launch), std::runtime_error);
        }
        EXPECT_EQ(OpenDescriptors(), before);
    }
}

// A program that closes its output and sleeps on: waiting for text that
// never comes, and then for the end, takes little processor time.
TEST(ChildProcessLaunch, WaitingAfterTheOutputClosedSleeps) {
    ChildProcess::Launch launch;
    launch.program = "/bin/sh";
    launch.args = {"-c", "echo ready; exec >&-; sleep 0.6"};
    ChildProcess child(launch);
    ASSERT_TRUE(child.wait_for_output("ready", 5.0));

    const auto start = std::chrono::steady_clock::now();
    const double cpu_start = ProcessCpuSeconds();
    EXPECT_FALSE(child.wait_for_output("never", 0.3));
    EXPECT_EQ(child.wait_for_exit(5.0), 0);
    const double cpu = ProcessCpuSeconds() - cpu_start;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(wall, 0.3);
    EXPECT_LT(cpu, 0.25 * wall) << cpu << " s of processor time in " << wall << " s";
    EXPECT_EQ(child.output(), "ready\n");
}

}  // namespace
