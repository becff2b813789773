/*
 * Exercises the proxy manager together with the two getters through which the application supplies
 * proxies and credentials. A proxy set on the getter is returned by the manager, stays current
 * until the cursor is reset and is shared with later lookups of the same address. The manager and
 * the getters are singletons, so what one test sets is still there for the next.
 */
#include "platform/network/RtHttpProxyManager.h"

#include <gtest/gtest.h>

#include "platform/network/RtHttpAuthInfoGetterByUpperLayer.h"
#include "platform/network/RtHttpProxyInfoGetterByUpperLayer.h"

namespace {
// Checks the topic it is called with and counts the calls, so that a second notification would be
// noticed.
class CountingObserver : public IRtObserver {
 public:
  void OnObserve(const char* aTopic, void*) override {
    EXPECT_STREQ("HttpProxyManager", aTopic);
    ++m_calls;
  }
  int m_calls = 0;
};
}  // namespace

TEST(RtHttpProxyManagerTest, GettersAreAskedWhenTheListIsUsedUp) {
  CRtHttpProxyManager* manager = CRtHttpProxyManager::Instance();
  CRtAutoPtr<CRtHttpProxyInfo> info;
  EXPECT_EQ(1, manager->GetProxyInfo("dest", 80, info));  // nothing configured
  EXPECT_EQ(RT_OK, manager->ResetProxyCursor("dest", 80));

  CRtHttpProxyInfoGetterByUpperLayer::Instance()->SetHttpsProxy("proxy.test:3128");
  ASSERT_EQ(RT_OK, manager->GetProxyInfo("dest", 80, info));
  ASSERT_NE(nullptr, info.Get());
  EXPECT_EQ("proxy.test", info->GetHostName());
  EXPECT_EQ(3128, info->GetPort());
  EXPECT_EQ(CRtHttpProxyInfo::HTTPS_PROXY, info->GetProxyType());
  CRtAutoPtr<CRtHttpProxyInfo> again;
  ASSERT_EQ(RT_OK, manager->GetProxyInfo("dest", 80, again));
  EXPECT_EQ(info.Get(), again.Get());  // the cursor stays until a reset
  EXPECT_EQ(RT_ERROR_FOUND, manager->ResetProxyCursor("dest", 80));  // the getter still has it

  CRtAutoPtr<CRtHttpProxyInfo> listed;
  // The type asked for is HTTP, yet the entry listed as HTTPS comes back, the very same object:
  // host and port decide the match.
  ASSERT_TRUE(manager->CreateProxyInfo("proxy.test:3128", CRtHttpProxyInfo::HTTP_PROXY, listed));
  EXPECT_EQ(info.Get(), listed.Get());
  CRtAutoPtr<CRtHttpProxyInfo> socks;
  ASSERT_TRUE(manager->CreateProxyInfo("socks.test", CRtHttpProxyInfo::SOCK5_PROXY, socks));
  EXPECT_EQ(1080, socks->GetPort());
  CRtAutoPtr<CRtHttpProxyInfo> direct;
  // Empty text is a valid way to say no proxy, so the call succeeds with a null entry. A blank
  // host with a port is an error.
  EXPECT_TRUE(manager->CreateProxyInfo("", CRtHttpProxyInfo::HTTP_PROXY, direct));
  EXPECT_EQ(nullptr, direct.Get());
  EXPECT_FALSE(manager->CreateProxyInfo(" :80", CRtHttpProxyInfo::HTTP_PROXY, direct));
}

TEST(RtHttpProxyManagerTest, WaitingObserversHearOnce) {
  CRtHttpProxyManager* manager = CRtHttpProxyManager::Instance();
  CountingObserver observer;
  EXPECT_EQ(RT_OK, manager->AddObserver(&observer));
  EXPECT_EQ(RT_ERROR_FOUND, manager->AddObserver(&observer));
  // The first notification reaches the observer and takes it off the list, so the second finds
  // nobody and the removal below reports not found.
  manager->OnObserve("HttpProxyInfoGetterFile");
  manager->OnObserve("HttpProxyInfoGetterFile");
  EXPECT_EQ(1, observer.m_calls);
  EXPECT_EQ(RT_ERROR_NOT_FOUND, manager->RemoveObserver(&observer));
}

// The dialog hands out only what the application gave for that host and port.
TEST(RtHttpProxyManagerTest, DialogAnswersOnlyForTheDestinationAsked) {
  CRtHttpProxyManager* manager = CRtHttpProxyManager::Instance();
  CRtHttpAuthInfoGetterByUpperLayer* getter = CRtHttpAuthInfoGetterByUpperLayer::Instance();
  CRtString user;
  CRtString password;
  // Nothing has been supplied yet, hence 2. The key is host and port, a line feed, then the realm.
  EXPECT_EQ(2, getter->GetAuthInfoBlocked("h:8080\nproxy", -1, user, password));
  // Given for host and port without a realm, and still found when the challenge below names one.
  getter->SetAuthInfo("h:8080", "u", "p");
  CRtAutoPtr<CRtHttpProxyInfo> proxy(new CRtHttpProxyInfo);
  proxy->Init("h", 8080, CRtHttpProxyInfo::HTTP_PROXY);
  CRtAutoPtr<CRtHttpProxyInfo> other(new CRtHttpProxyInfo);
  other->Init("h", 8081, CRtHttpProxyInfo::HTTP_PROXY);
  EXPECT_EQ(1, manager->GetAuthInfoFromDialog("Basic realm=\"proxy\"", proxy.Get(), nullptr));
  EXPECT_EQ("u", proxy->GetUserName());
  EXPECT_EQ("p", proxy->GetPassword());
  // The host is the same but the port is 8081, so the credentials for 8080 are not handed out and
  // the user name stays empty.
  EXPECT_EQ(2, manager->GetAuthInfoFromDialog("Digest realm=\"proxy\", nonce=\"n\"", other.Get(), nullptr));
  EXPECT_EQ("", other->GetUserName());
  // 4 comes back for a scheme other than the Basic and Digest used above, and also when there is
  // no proxy to fill in.
  EXPECT_EQ(4, manager->GetAuthInfoFromDialog("NTLM", proxy.Get(), nullptr));
  EXPECT_EQ(4, manager->GetAuthInfoFromDialog("Basic realm=x", nullptr, nullptr));
}
