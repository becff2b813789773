#pragma once
// What a participant process holds at one moment: its threads, its open files and sockets, and the
// timers waiting on its main run loop. Compared before a meeting and after it, they show whether
// the meeting left anything behind.

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <fstream>
#include <string>
#include <thread>

#include "oskit/foundation/RunLoop.h"

struct ProcessResources {
  size_t threads = 0;
  size_t descriptors = 0;
  size_t timers = 0;

  static ProcessResources Now() {
    ProcessResources now;
    now.threads = EntriesOf("/proc/self/task");
    // The listing's own descriptor is among the entries.
    now.descriptors = EntriesOf("/proc/self/fd") - 1;
    now.timers = oskit::RunLoop::main().timerCount();
    return now;
  }

  // A joined thread stays listed for a moment after the join returns, the network thread closes
  // what a release left it and a delayed call may still be due: read until the counts are down to
  // the expected ones, with a bound. The main run loop runs meanwhile.
  static ProcessResources SettledAt(const ProcessResources& aExpected) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    ProcessResources now = Now();
    while ((now.threads > aExpected.threads || now.descriptors > aExpected.descriptors ||
            now.timers > aExpected.timers) &&
           std::chrono::steady_clock::now() < deadline) {
      oskit::RunLoop::main().runUntilIdle();
      std::this_thread::yield();
      now = Now();
    }
    return now;
  }

  std::string Text() const {
    return std::to_string(threads) + " " + std::to_string(descriptors) + " " + std::to_string(timers);
  }

  // The names of the threads, for a failure message.
  static std::string ThreadNames() {
    std::string names;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
      while (dirent* entry = ::readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        names += name + ",";
      }
      ::closedir(tasks);
    }
    return names;
  }

  // The targets of the open descriptors, for a failure message.
  static std::string DescriptorTargets() {
    std::string targets;
    if (DIR* fds = ::opendir("/proc/self/fd")) {
      while (dirent* entry = ::readdir(fds)) {
        if (entry->d_name[0] == '.') continue;
        char target[512];
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        const ssize_t length = ::readlink(link.c_str(), target, sizeof(target) - 1);
        if (length > 0) targets += std::string(entry->d_name) + "=" + std::string(target, static_cast<size_t>(length)) + ",";
      }
      ::closedir(fds);
    }
    return targets;
  }

 private:
  static size_t EntriesOf(const char* aFolder) {
    size_t count = 0;
    if (DIR* folder = ::opendir(aFolder)) {
      while (dirent* entry = ::readdir(folder))
        if (entry->d_name[0] != '.') ++count;
      ::closedir(folder);
    }
    return count;
  }
};
