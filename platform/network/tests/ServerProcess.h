#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "LoopbackPeer.h"

// A port nobody listens on now.
inline uint16_t FreePort() {
  LoopbackPeer probe;
  return probe.Listen();
}

// A loopback port held bound but not listening for the object's life: connects to it are refused,
// and no other process can start listening there meanwhile (as it could on a port found free).
class ClosedPort {
 public:
  ClosedPort() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      m_port = ntohs(address.sin_port);
    }
  }
  ~ClosedPort() {
    if (m_fd >= 0) ::close(m_fd);
  }
  ClosedPort(const ClosedPort&) = delete;
  ClosedPort& operator=(const ClosedPort&) = delete;

  uint16_t Port() const { return m_port; }

 private:
  int m_fd;
  uint16_t m_port = 0;
};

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
