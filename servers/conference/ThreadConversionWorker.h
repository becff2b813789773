#pragma once
// A conversion worker on a task thread of its own; results come back on the thread that made it.

#include <memory>

#include "servers/conference/ConversionWorker.h"

class CRtThread;

class ThreadConversionWorker : public ConversionWorker {
 public:
  // Made on the thread that is to hear the results (it must have an event queue).
  ThreadConversionWorker();
  // Waits for a step under way; results not yet delivered are dropped.
  ~ThreadConversionWorker() override;
  ThreadConversionWorker(const ThreadConversionWorker&) = delete;
  ThreadConversionWorker& operator=(const ThreadConversionWorker&) = delete;

  void Run(std::function<Pages()> aWork, std::function<void(Pages)> aDone) override;

 private:
  CRtThread* m_home;
  CRtThread* m_thread = nullptr;
  // Read and cleared on the home thread only: a result that arrives after the worker went finds it false.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
