#pragma once
// Asks the application for a user name and password for one host or proxy. The application
// keeps an answer per destination ("host:port"): an answer is handed out only for the
// destination it was given for, never to another server's or proxy's challenge.

#include <atomic>
#include <map>

#include "platform/network/RtEventThread.h"
#include "platform/network/RtMutex.h"
#include "platform/network/RtString.h"

class IRtObserver;

class IRtHttpAuthInfoGetter {
 public:
  // The prompt is "host:port", a line feed and the realm. 1 with a user name, 2 without.
  virtual int GetAuthInfoBlocked(const CRtString& aPrompt, int aType, CRtString& aUserName,
                                 CRtString& aPassword) = 0;
  virtual void CancelGetAuthInfo(IRtObserver* aObserver) = 0;
  virtual ~IRtHttpAuthInfoGetter() = default;
};

class CRtHttpAuthInfoGetterByUpperLayer : public IRtHttpAuthInfoGetter {
 public:
  static CRtHttpAuthInfoGetterByUpperLayer* Instance();

  // Type -1 only reads a stored answer. Otherwise, with an observer set and off the main
  // thread, the question goes to the observer on the main thread ("HttpAuthInfoGetterByUpperLayer_g"
  // with the prompt) and the calling thread waits for AnswerAuthInfo.
  int GetAuthInfoBlocked(const CRtString& aPrompt, int aType, CRtString& aUserName, CRtString& aPassword) override;
  // Withdraws a waiting question ("HttpAuthInfoGetterByUpperLayer_i") and wakes the waiter.
  void CancelGetAuthInfo(IRtObserver* aObserver) override;

  // The application's side.
  void SetObserver(IRtObserver* aObserver);
  void SetAuthInfo(const CRtString& aHostPort, const CRtString& aUserName, const CRtString& aPassword);
  // Stores the answer to the waiting question and wakes the waiter.
  void AnswerAuthInfo(const CRtString& aHostPort, const CRtString& aUserName, const CRtString& aPassword);
  void ClearAuthInfo();

  CRtHttpAuthInfoGetterByUpperLayer();
  ~CRtHttpAuthInfoGetterByUpperLayer() override = default;

 private:
  struct Answer {
    CRtString userName;
    CRtString password;
  };
  void PostToObserver(const char* aTopic, const CRtString& aText);
  int StoredAnswer(const CRtString& aHostPort, CRtString& aUserName, CRtString& aPassword);

  CRtMutexThread m_mutex;
  std::map<CRtString, Answer> m_answers;
  IRtObserver* m_pObserver = nullptr;
  CRtEventThread m_WaitEvent{false, false};
  std::atomic<bool> m_bWaiting{false};  // read by CancelGetAuthInfo on another thread
};
