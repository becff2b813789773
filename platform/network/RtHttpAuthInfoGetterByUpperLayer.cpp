/*
 * Lets a worker thread wait while the application, on the main thread, supplies a user name and
 * password. GetAuthInfoBlocked looks for a stored answer, posts the question to the observer if
 * there is none, and sleeps on the wait event. AnswerAuthInfo stores the answer and signals that
 * event; CancelGetAuthInfo signals it without storing. The woken thread then reads the store
 * again, so the map under the mutex is the one path by which answers travel.
 */
#include "platform/network/RtHttpAuthInfoGetterByUpperLayer.h"

#include "platform/network/RtEventQueue.h"
#include "platform/network/RtLog.h"
#include "platform/network/RtObserver.h"
#include "platform/network/RtSingleton.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"

namespace {
// Calls the observer with the topic and the text on the thread it runs on.
class CAuthInfoGetterEvent : public IRtEvent {
 public:
  // The text is copied because the event runs after the poster has moved on, but topic and
  // observer are kept as bare pointers: the topic must be a literal or live as long, and the
  // observer must outlive the events posted for it.
  CAuthInfoGetterEvent(IRtObserver* aObserver, const char* aTopic, const CRtString& aText)
      : m_pObserver(aObserver), m_pTopic(aTopic), m_strText(aText) {}
  RtResult OnEventFire() override {
    m_pObserver->OnObserve(m_pTopic, &m_strText);
    return RT_OK;
  }

 private:
  IRtObserver* m_pObserver;
  const char* m_pTopic;
  CRtString m_strText;
};
}  // namespace

CRtHttpAuthInfoGetterByUpperLayer* CRtHttpAuthInfoGetterByUpperLayer::Instance() {
  return CRtSingletonT<CRtHttpAuthInfoGetterByUpperLayer>::Instance();
}

CRtHttpAuthInfoGetterByUpperLayer::CRtHttpAuthInfoGetterByUpperLayer() {
  RT_LOG_DEBUG("CRtHttpAuthInfoGetterByUpperLayer::CRtHttpAuthInfoGetterByUpperLayer"
               << " this=" << static_cast<const void*>(this));
}

int CRtHttpAuthInfoGetterByUpperLayer::StoredAnswer(const CRtString& aHostPort, CRtString& aUserName,
                                                   CRtString& aPassword) {
  CRtMutexGuardT<CRtMutexThread> guard(m_mutex);
  auto found = m_answers.find(aHostPort);
  // An empty user name counts as no answer, so the application can decline a question by answering
  // with one.
  if (found == m_answers.end() || found->second.userName.empty()) return 2;
  aUserName = found->second.userName;
  aPassword = found->second.password;
  return 1;
}

int CRtHttpAuthInfoGetterByUpperLayer::GetAuthInfoBlocked(const CRtString& aPrompt, int aType, CRtString& aUserName,
                                                         CRtString& aPassword) {
  RT_LOG_DEBUG("CRtHttpAuthInfoGetterByUpperLayer::GetAuthInfoBlocked, aShow=" << aPrompt << " aType=" << aType
                                                                               << " this="
                                                                               << static_cast<const void*>(this));
  // The realm is cut off, so all realms of a destination share one answer: "proxy:8080", a line
  // feed and "Office" gives the key "proxy:8080". Without a line feed the whole prompt is the key.
  CRtString hostPort = aPrompt.substr(0, aPrompt.find('\n'));
  if (aType == -1) return StoredAnswer(hostPort, aUserName, aPassword);
  CRtThreadManager* manager = CRtThreadManager::Instance();
  // The observer is called on the main thread, so a wait there would block the very thread that
  // has to deliver the answer; that thread gets just what is stored.
  bool onMainThread = manager->GetMainThread() &&
                      CRtThreadManager::IsEqualCurrentThread(manager->GetMainThread()->GetThreadId());
  IRtObserver* observer;
  {
    // The lock ends with this block: StoredAnswer takes the same mutex, and so does SetAuthInfo
    // while this thread waits.
    CRtMutexGuardT<CRtMutexThread> guard(m_mutex);
    observer = m_pObserver;
  }
  if (observer && !onMainThread && StoredAnswer(hostPort, aUserName, aPassword) != 1) {
    PostToObserver("HttpAuthInfoGetterByUpperLayer_g", aPrompt);
    m_bWaiting = true;
    m_WaitEvent.Wait();
    m_bWaiting = false;
  }
  // The wake-up does not say whether an answer came or the question was withdrawn; the store
  // decides, and a withdrawn question with nothing stored gives 2.
  return StoredAnswer(hostPort, aUserName, aPassword);
}

void CRtHttpAuthInfoGetterByUpperLayer::CancelGetAuthInfo(IRtObserver*) {
  // With nobody waiting there is no question to withdraw, so neither the observer nor the wait
  // event is touched.
  if (!m_bWaiting) return;
  PostToObserver("HttpAuthInfoGetterByUpperLayer_i", CRtString());
  m_WaitEvent.Signal();
}

void CRtHttpAuthInfoGetterByUpperLayer::PostToObserver(const char* aTopic, const CRtString& aText) {
  CRtThread* main = CRtThreadManager::Instance()->GetMainThread();
  if (m_pObserver && main && main->GetEventQueue())
    main->GetEventQueue()->PostEvent(new CAuthInfoGetterEvent(m_pObserver, aTopic, aText));
}

void CRtHttpAuthInfoGetterByUpperLayer::SetObserver(IRtObserver* aObserver) {
  CRtMutexGuardT<CRtMutexThread> guard(m_mutex);
  m_pObserver = aObserver;
}

void CRtHttpAuthInfoGetterByUpperLayer::SetAuthInfo(const CRtString& aHostPort, const CRtString& aUserName,
                                                    const CRtString& aPassword) {
  CRtMutexGuardT<CRtMutexThread> guard(m_mutex);
  m_answers[aHostPort] = Answer{aUserName, aPassword};
}

void CRtHttpAuthInfoGetterByUpperLayer::AnswerAuthInfo(const CRtString& aHostPort, const CRtString& aUserName,
                                                       const CRtString& aPassword) {
  // Stored before the signal, because the waiter reads the map as soon as it wakes.
  SetAuthInfo(aHostPort, aUserName, aPassword);
  m_WaitEvent.Signal();
}

void CRtHttpAuthInfoGetterByUpperLayer::ClearAuthInfo() {
  CRtMutexGuardT<CRtMutexThread> guard(m_mutex);
  m_answers.clear();
}
