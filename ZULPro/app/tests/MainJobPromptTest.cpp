// The main job's password prompt on a real terminal (a pseudo-terminal the test holds).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The job on its own terminal, ended by the test if it is still there at the end.
class JobOnATerminal {
public:
    explicit JobOnATerminal(const char* account)
    {
        pid_ = ::forkpty(&terminal_, nullptr, nullptr, nullptr);
        if (pid_ != 0) return;
        // Neither the environment nor the fresh home's keychain holds a password: the job asks.
        ::unsetenv("ZUL_PASSWORD");
        ::execl(ZUL_MAIN_JOB, ZUL_MAIN_JOB, "--server", "127.0.0.1:1", "--domain", "d", "--account", account,
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ~JobOnATerminal()
    {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (terminal_ >= 0) ::close(terminal_);
    }
    JobOnATerminal(const JobOnATerminal&) = delete;
    JobOnATerminal& operator=(const JobOnATerminal&) = delete;

    bool started() const { return pid_ > 0 && terminal_ >= 0; }
    int terminal() const { return terminal_; }

    // Reads what the job writes until the text has come (bounded); whether it came.
    bool awaitText(const std::string& text, std::chrono::seconds bound)
    {
        const auto deadline = Clock::now() + bound;
        while (shown_.find(text) == std::string::npos) {
            if (Clock::now() > deadline || !readSome()) return false;
        }
        return true;
    }

    // Reads on until the job has ended (bounded): its wait status, or none.
    std::optional<int> awaitEnd(std::chrono::seconds bound)
    {
        const auto deadline = Clock::now() + bound;
        while (Clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                status_ = status;
                return status_;
            }
            readSome();
        }
        return std::nullopt;
    }

    const std::string& shown() const { return shown_; }

private:
    // False once the terminal has nothing more to give.
    bool readSome()
    {
        pollfd ready{terminal_, POLLIN, 0};
        if (::poll(&ready, 1, 50) <= 0) return true;
        char bytes[512];
        const ssize_t got = ::read(terminal_, bytes, sizeof bytes);
        if (got <= 0) return false;
        shown_.append(bytes, static_cast<size_t>(got));
        return true;
    }

    pid_t pid_ = -1;
    int terminal_ = -1;
    std::optional<int> status_;
    std::string shown_;
};

// Ctrl-C at the prompt ended nothing before the prompt was answered (or a 30 s bound), and then
// left the terminal without its echo.
TEST(MainJobPromptTest, CtrlCAtThePasswordPromptEndsTheJobWithTheTerminalsEchoBack)
{
    JobOnATerminal job("ann");
    ASSERT_TRUE(job.started());
    ASSERT_TRUE(job.awaitText("password for ann@d: ", std::chrono::seconds(60))) << job.shown();
    // Held open by the test, the terminal keeps its settings after the job has gone.
    const int side = ::open(::ptsname(job.terminal()), O_RDWR | O_NOCTTY);
    ASSERT_GE(side, 0);
    termios asking{};
    ASSERT_EQ(::tcgetattr(side, &asking), 0);
    EXPECT_EQ(asking.c_lflag & ECHO, 0u) << "the password is not shown as it is typed";

    ASSERT_EQ(::write(job.terminal(), "\x03", 1), 1);
    const auto status = job.awaitEnd(std::chrono::seconds(20));
    ASSERT_TRUE(status.has_value()) << "still at the prompt: " << job.shown();
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << "wait status " << *status;
    termios after{};
    ASSERT_EQ(::tcgetattr(side, &after), 0);
    EXPECT_NE(after.c_lflag & ECHO, 0u) << "the terminal's echo is back";
    ::close(side);
}

}  // namespace
