/*
 * Starts a child program with its standard input and output on pipes and turns its output into a
 * growing list of lines that a test can wait on. Send and Command write on the caller's thread,
 * while a reader thread runs Read, appends complete lines and wakes the waiters. The mutex guards
 * the lines and the ended flag, which the two threads share; the input descriptor and exit status
 * belong to the caller's side. Destruction closes the input, gives the child time to exit, kills
 * it if needed and only then joins the reader.
 */
#pragma once
// A conference participant in a process of its own (testing/participant/SdempParticipant.cpp, or the
// conference engine's testing/participant/ConfEngineParticipant.cpp):
// the test writes its commands and reads what it reports, line by line, waiting with a bound.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class ParticipantProcess {
 public:
  static constexpr std::chrono::seconds kBound{20};

#ifdef SDEMP_PARTICIPANT
  explicit ParticipantProcess(const std::string& aName) : ParticipantProcess(aName, SDEMP_PARTICIPANT) {}
#endif

  // The participant's home is a folder of its own under the test's home; aProgram is the
  // participant's executable.
  ParticipantProcess(const std::string& aName, const char* aProgram)
      : m_home(std::string(std::getenv("HOME")) + "/" + aName) {
    ::mkdir(m_home.c_str(), 0700);
    int toChild[2], fromChild[2];
    // Close-on-exec keeps the child from inheriting the test's ends. If it held the write end of
    // its own input, closing m_input would never give it end of file. The dup2 actions below
    // produce copies without the flag.
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (m_home + "/stderr.txt").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry)
      if (std::strncmp(*entry, "HOME=", 5) != 0) variables.emplace_back(*entry);
    variables.push_back("HOME=" + m_home);
    // The pointers are taken only once the list of strings is complete, because a further
    // push_back could move the strings and leave the pointers dangling.
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(aProgram), nullptr};
    if (::posix_spawn(&m_pid, aProgram, &actions, nullptr, argv, envp.data()) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    m_input = toChild[1];
    // The test's copies of the child's ends are closed by now, so the read ends when the child's
    // output closes. After a failed spawn it ends at once and sets m_ended, which spares waiters
    // the full bound.
    m_reader = std::thread([this, output = fromChild[0]] { Read(output); });
  }

  ~ParticipantProcess() {
    if (m_input >= 0) ::close(m_input);
    if (m_pid > 0 && Wait() == INT_MIN) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    if (m_reader.joinable()) m_reader.join();
  }

  ParticipantProcess(const ParticipantProcess&) = delete;
  ParticipantProcess& operator=(const ParticipantProcess&) = delete;

  bool Started() const { return m_pid > 0; }
  // Sends the process the signal (SIGSTOP and SIGCONT stop and resume it, as a frozen app).
  bool Signal(int aSignal) { return m_pid > 0 && ::kill(m_pid, aSignal) == 0; }
  const std::string& Home() const { return m_home; }

  void Send(const std::string& aLine) {
    const std::string line = aLine + "\n";
    // A failed or partial write closes the input for good; later lines are dropped silently, and
    // Command then reports INT_MIN.
    if (m_input >= 0 && ::write(m_input, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      ::close(m_input);
      m_input = -1;
    }
  }

  // Sends a command and waits for its result; INT_MIN when none came.
  int Command(const std::string& aLine) {
    const std::string command = aLine.substr(0, aLine.find(' '));
    // Counted before sending, so that a fast reply is not missed and an older result of the same
    // command is not taken for this one.
    const size_t from = LineCount();
    Send(aLine);
    const std::optional<std::string> result = WaitFor("result " + command + " ", from);
    // The 8 covers "result " with its seven characters and the space after the command: for "join"
    // the number starts at index 12.
    return result ? std::atoi(result->c_str() + command.size() + 8) : INT_MIN;
  }

  // The first line from the index on that starts with the prefix, waiting for it with the bound.
  std::optional<std::string> WaitFor(const std::string& aPrefix, size_t aFrom = 0) {
    std::optional<std::string> found;
    WaitUntil([&](const std::vector<std::string>& aLines) {
      for (size_t i = aFrom; i < aLines.size(); ++i) {
        if (aLines[i].rfind(aPrefix, 0) == 0) {
          found = aLines[i];
          return true;
        }
      }
      return false;
    });
    return found;
  }

  // The condition runs with m_mutex held, so it must use the lines it is given and not call Lines
  // or LineCount. The end of the output stops the wait early, and the condition is then judged
  // once more on the final lines.
  bool WaitUntil(const std::function<bool(const std::vector<std::string>&)>& aCondition,
                 std::chrono::milliseconds aBound = kBound) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, aBound, [&] { return aCondition(m_lines) || m_ended; }) && aCondition(m_lines);
  }

  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_lines;
  }
  size_t LineCount() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_lines.size();
  }

  // The exit status once the process ended within the bound, else INT_MIN.
  int Wait() {
    // A child can be reaped only once, so the status is kept for later calls, including the
    // destructor's. A timeout stores nothing, and a later call may wait again.
    if (m_status) return *m_status;
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    int status = 0;
    while (::waitpid(m_pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return INT_MIN;
      std::unique_lock<std::mutex> lock(m_mutex);
      m_changed.wait_for(lock, std::chrono::milliseconds(10), [&] { return m_ended; });
    }
    // Death by a signal maps to 128 plus its number, so SIGKILL, 9, gives 137.
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return *m_status;
  }

  std::string ErrorOutput() const {
    std::ifstream in(m_home + "/stderr.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  void Read(int aOutput) {
    std::string pending;
    char bytes[4096];
    for (;;) {
      const ssize_t got = ::read(aOutput, bytes, sizeof(bytes));
      if (got <= 0) break;
      pending.append(bytes, static_cast<size_t>(got));
      std::lock_guard<std::mutex> guard(m_mutex);
      // A read can end in the middle of a line: "result in" followed by "it 0\n" becomes one line.
      // Text without a final newline stays in pending and is not reported.
      for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
        m_lines.push_back(pending.substr(0, end));
        pending.erase(0, end + 1);
      }
      m_changed.notify_all();
    }
    ::close(aOutput);
    std::lock_guard<std::mutex> guard(m_mutex);
    m_ended = true;
    m_changed.notify_all();
  }

  std::string m_home;
  pid_t m_pid = -1;
  int m_input = -1;
  std::thread m_reader;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::string> m_lines;
  // Set when the output has closed, which can come before the process is reaped.
  bool m_ended = false;
  std::optional<int> m_status;
};
