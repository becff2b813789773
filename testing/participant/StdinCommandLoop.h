#pragma once
// The driving loop of a participant process: the test writes one command a line to standard
// input; between lines the process lets its own work run.

#include <poll.h>
#include <unistd.h>

#include <functional>
#include <string>

// Hands each line to aRun until aRun returns false or the input ends; aBetween runs after every
// wait for input, which lasts at most aWaitMs.
inline void RunStdinCommands(const std::function<bool(const std::string&)>& aRun, const std::function<void()>& aBetween,
                             int aWaitMs = 5) {
  std::string pending;
  for (;;) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, aWaitMs) > 0) {
      char bytes[4096];
      const ssize_t got = ::read(STDIN_FILENO, bytes, sizeof(bytes));
      if (got <= 0) return;
      pending.append(bytes, static_cast<size_t>(got));
      for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (!aRun(line)) return;
      }
    }
    aBetween();
  }
}
