/*
 * Runs conversion work on a task thread and hands the result back to the thread that made the
 * worker. Run makes the task thread at its first call and keeps it; the work is posted there, and
 * its result is posted to the home thread's queue, which calls the callback.
 */
#include "servers/conference/ThreadConversionWorker.h"

#include "platform/network/RtEventQueue.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

namespace {

class CallEvent : public IRtEvent {
 public:
  explicit CallEvent(std::function<void()> aCall) : m_call(std::move(aCall)) {}
  RtResult OnEventFire() override {
    m_call();
    return RT_OK;
  }

 private:
  std::function<void()> m_call;
};

}  // namespace

ThreadConversionWorker::ThreadConversionWorker() : m_home(CRtThreadManager::Instance()->GetCurrentThread()) {}

ThreadConversionWorker::~ThreadConversionWorker() {
  *m_alive = false;
  if (!m_thread) return;
  m_thread->Stop();
  m_thread->Join();
  m_thread->Destory(RT_OK);
}

void ThreadConversionWorker::Run(std::function<Pages()> aWork, std::function<void(Pages)> aDone) {
  if (!m_thread && CRtThreadManager::CreateUserTaskThread(m_thread, false) != RT_OK) {
    RT_LOG_ERROR("ThreadConversionWorker, no task thread, converting on the caller's thread");
    m_thread = nullptr;
    // Here the callback runs before Run returns, not later from the event queue.
    aDone(aWork());
    return;
  }
  CRtThread* home = m_home;
  std::shared_ptr<bool> alive = m_alive;
  m_thread->GetEventQueue()->PostEvent(new CallEvent([home, alive, work = std::move(aWork), done = std::move(aDone)] {
    // A lambda's captures are const when it is called, so pages held directly could not be moved
    // out; behind a shared_ptr they can.
    auto pages = std::make_shared<Pages>(work());
    home->GetEventQueue()->PostEvent(new CallEvent([alive, done, pages] {
      if (*alive) done(std::move(*pages));
    }));
  }));
}
