#pragma once
// The largest block handed out, on any thread, while a watcher lives: seen through the
// sanitizer's allocation hooks, as the test builds are sanitized. Without a sanitizer nothing is
// seen, and available() says so.
#include <atomic>
#include <cstddef>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, size_t),
                                                          void (*onFree)(const volatile void*)) __attribute__((weak));

class LargestAllocation {
 public:
  LargestAllocation() {
    largest_ = 0;
    watching_ = true;
    // The sanitizer keeps a hook for the rest of the process: it is installed once.
    static const bool installed = available() && __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    (void)installed;
  }
  ~LargestAllocation() { watching_ = false; }
  LargestAllocation(const LargestAllocation&) = delete;
  LargestAllocation& operator=(const LargestAllocation&) = delete;

  static bool available() { return __sanitizer_install_malloc_and_free_hooks != nullptr; }
  size_t bytes() const { return largest_; }

 private:
  static void onMalloc(const volatile void*, size_t size) {
    if (!watching_) return;
    size_t seen = largest_;
    while (size > seen && !largest_.compare_exchange_weak(seen, size)) {
    }
  }
  static void onFree(const volatile void*) {}

  static inline std::atomic<bool> watching_{false};
  static inline std::atomic<size_t> largest_{0};
};
