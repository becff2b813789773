#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <netinet/in.h>

#include "GsoapSiteSiteServiceService.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/ConfWebServiceModule.h"
#include "oskit/foundation/Base64.h"
#include "oskit/foundation/MainQueue.h"

namespace {

// What the peer's operation received, and the result document it answers with (a bare "&" in
// it, as the site writes them).
class GsoapPeerSite : public GsoapSite::SiteServiceService {
 public:
  GsoapPeerSite() {
    soap->accept_timeout = 30;  // bounds the wait of a test whose client never came
    // This runtime does not find the Body under the SOAP prefix our envelope declares after the
    // schema prefixes, though another parser resolves it (the envelope test checks that): the
    // peer matches element names without their namespaces.
    soap_set_imode(soap, SOAP_XML_IGNORENS);
  }

  GsoapSite::SiteServiceService* copy() override { return nullptr; }

  int joinConference(const std::string& aSiteKey, const std::string& aSitePwd, const std::string& aDisplayName,
                     const std::string& aUserName, const std::string& aMeetingId, const std::string& aMeetingPwd,
                     const std::string& aOption, std::string& aReturn) override {
    siteKey = aSiteKey;
    sitePwd = aSitePwd;
    displayName = aDisplayName;
    userName = aUserName;
    meetingId = aMeetingId;
    meetingPwd = aMeetingPwd;
    option = aOption;
    aReturn = "<j><result>0</result><error></error><meetingConfig>[{\"logWsdl\":\"http://h/s?a=1&b=2\"}]"
              "</meetingConfig><userSequenceId>4</userSequenceId><meetingId>" + aMeetingId +
              "</meetingId></j>";
    return SOAP_OK;
  }

  std::string siteKey, sitePwd, displayName, userName, meetingId, meetingPwd, option;
};

uint16_t GsoapPeerPort(const GsoapPeerSite& aSite) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ::getsockname(aSite.soap->master, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

TEST(ConfWebServiceGsoapPeerTest, AGsoapSiteReadsTheEnvelopeAndTheClientReadsItsReply) {
  GsoapPeerSite site;
  ASSERT_TRUE(soap_valid_socket(site.bind("127.0.0.1", 0, 4))) << "cannot bind";
  const uint16_t port = GsoapPeerPort(site);
  std::thread serving([&] {
    if (soap_valid_socket(site.accept()) && site.serve() != SOAP_OK) site.soap_stream_fault(std::cerr);
  });

  Json::Value params;
  params["siteUrl"] = "127.0.0.1:" + std::to_string(port);
  params["siteKey"] = "sk";
  params["sitePwd"] = "sp";
  params["userName"] = "alice";
  params["userDisplayName"] = "Zo\xC3\xAB";
  params["meetingId"] = "4100";
  params["meetingPwd"] = "p<&w";
  std::optional<JoinConfReturn> outcome;
  ConfWebServiceModule module;
  ASSERT_TRUE(module.joinConf_Result(params, [&](const JoinConfReturn& aReply) { outcome = aReply; }));
  EXPECT_TRUE(oskit::MainQueue::runLoop().runUntil([&] { return outcome.has_value(); }, std::chrono::seconds(30)));
  serving.join();

  EXPECT_EQ(site.siteKey, "sk");
  EXPECT_EQ(site.sitePwd, "sp");
  EXPECT_EQ(site.displayName, oskit::Base64::encode("Zo\xC3\xAB"));
  EXPECT_EQ(site.userName, "alice");
  EXPECT_EQ(site.meetingId, "4100");
  EXPECT_EQ(site.meetingPwd, "p<&w");
  EXPECT_EQ(site.option, "{\"clientType\":1}");
  ASSERT_TRUE(outcome);
  EXPECT_EQ(outcome->errorCode(), 0) << outcome->errorMsg();
  EXPECT_EQ(outcome->joinConfo().meetingConfig, "[{\"logWsdl\":\"http://h/s?a=1&b=2\"}]");
  EXPECT_EQ(outcome->joinConfo().userSequenceId, "4");
  EXPECT_EQ(outcome->joinConfo().meetingId, "4100");
}

}  // namespace
