#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

// Waits, with a bound, for a condition that another thread makes true and announces.
class Signal {
 public:
  // Notifies under the lock: a waiter that wakes may end its test and destroy the signal, which
  // it can do only once the notifier has let go of the lock.
  void Notify(const std::function<void()>& aChange) {
    std::lock_guard<std::mutex> lock(m_mutex);
    aChange();
    m_condition.notify_all();
  }
  bool WaitFor(const std::function<bool()>& aCondition, int aSeconds = 20) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_condition.wait_for(lock, std::chrono::seconds(aSeconds), aCondition);
  }
  std::mutex& Mutex() { return m_mutex; }

 private:
  std::mutex m_mutex;
  std::condition_variable m_condition;
};

// A plain blocking TCP socket on 127.0.0.1, the peer our transports talk to.
class LoopbackPeer {
 public:
  LoopbackPeer() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  ~LoopbackPeer() { Close(); }

  int Fd() const { return m_fd; }
  void Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }
  bool Connect(uint16_t aPort) {
    sockaddr_in address = Loopback(aPort);
    return ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  }
  // Sends the connection request and returns at once: a listener with a full queue drops it, and a
  // blocking connect would then wait for the system's retries.
  bool StartConnect(uint16_t aPort) {
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    sockaddr_in address = Loopback(aPort);
    return ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 || errno == EINPROGRESS;
  }
  // Waits, with a bound, for bytes to read or, on a listener, for a connection to accept.
  bool IsReadable(int aMilliseconds) const {
    pollfd ready{m_fd, POLLIN, 0};
    return ::poll(&ready, 1, aMilliseconds) == 1;
  }
  // Listens on a port the system picks; returns it.
  uint16_t Listen(int aBacklog = 16) {
    int on = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address = Loopback(0);
    ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(m_fd, aBacklog);
    return LocalPort(m_fd);
  }
  // Listens on the given port; false when it is taken.
  bool ListenOn(uint16_t aPort) {
    sockaddr_in address = Loopback(aPort);
    return ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && ::listen(m_fd, 16) == 0;
  }
  bool SendAll(const std::string& aBytes) {
    size_t sent = 0;
    while (sent < aBytes.size()) {
      ssize_t n = ::send(m_fd, aBytes.data() + sent, aBytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }
  // Reads exactly aCount bytes, or what came before the peer closed or stayed silent for the bound.
  std::string Receive(size_t aCount, int aSeconds = 20) {
    std::string bytes;
    char chunk[65536];
    while (bytes.size() < aCount) {
      if (!IsReadable(aSeconds * 1000)) break;
      size_t want = std::min(sizeof(chunk), aCount - bytes.size());
      ssize_t n = ::recv(m_fd, chunk, want, 0);
      if (n <= 0) break;
      bytes.append(chunk, static_cast<size_t>(n));
    }
    return bytes;
  }
  // Closing with an abortive reset instead of an orderly close.
  void Reset() {
    linger abort{1, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
    Close();
  }

  static sockaddr_in Loopback(uint16_t aPort) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(aPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }
  static uint16_t LocalPort(int aFd) {
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    ::getsockname(aFd, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
  }

 private:
  int m_fd;
};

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
