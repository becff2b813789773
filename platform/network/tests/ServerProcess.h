#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "LoopbackPeer.h"

// A port nobody listens on now, below the range the system hands out to outgoing connections: a
// connection made meanwhile, by any process, never takes it before the server binds it.
inline uint16_t FreePort() {
  static std::mt19937 pick(std::random_device{}());
  std::uniform_int_distribution<int> below(20000, 32000);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto port = static_cast<uint16_t>(below(pick));
    if (LoopbackPeer().ListenOn(port)) return port;
  }
  return 0;
}

// A server program from Debian on loopback, started for one test and stopped at its end.
class ServerProcess {
 public:
  ServerProcess() : m_port(FreePort()) {}
  ~ServerProcess() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Polls, with a bound, until the server accepts connections.
  bool WaitReady() {
    for (int attempt = 0; attempt < 200; ++attempt) {
      LoopbackPeer probe;
      if (probe.Connect(m_port)) return true;
      pollfd none{-1, 0, 0};
      ::poll(&none, 0, 50);
    }
    return false;
  }
  uint16_t Port() const { return m_port; }

 protected:
  void Start(const char* aProgram, std::vector<std::string> aArguments) {
    m_pid = ::fork();
    if (m_pid != 0) return;
    int devnull = ::open("/dev/null", O_WRONLY);
    ::dup2(devnull, 1);
    ::dup2(devnull, 2);
    std::vector<char*> argv;
    for (std::string& argument : aArguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(aProgram, argv.data());
    ::_exit(127);
  }

 private:
  pid_t m_pid = -1;
  uint16_t m_port;
};
