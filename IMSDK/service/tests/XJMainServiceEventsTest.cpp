/*
 * Calls the service's event callbacks directly with responses the tests fill in themselves, and
 * checks the notification each callback posts: its action, its object and its user info. The
 * fixture supplies the service and a recorder of posted notifications, and small helpers build
 * bare replies and unwrap the dictionary that several notifications carry as their object. A
 * callback made on the test's own thread can be read back straight away, while one made on another
 * thread shows up only after the main queue has run.
 */
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <string>
#include <thread>

#include "IMSDK/command/XJRequestLGSC.h"
#include "IMSDK/command/XJRequestMLGN.h"
#include "IMSDK/command/XJResponseLGN.h"
#include "IMSDK/command/XJResponseNTE_AV_MEETING.h"
#include "IMSDK/command/XJResponseNTE_GNNN.h"
#include "IMSDK/command/XJResponseNTE_NUSS.h"
#include "IMSDK/command/XJResponseSUI.h"
#include "IMSDK/model/XJAVCmd.h"
#include "IMSDK/model/XJRelation.h"
#include "IMSDK/service/XJMainService.h"
#include "IMSDK/service/XJNotificationDictionary.h"
#include "IMSDK/network/XJResponse.h"
#include "IMSDK/service/tests/FacadeTestSupport.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationRecorder.h"

namespace {

using Dictionary = XJNotificationDictionary::Values;

// A cast by value throws when the object holds another type, so a notification with a different
// payload fails the test instead of yielding an empty dictionary.
Dictionary dictionaryOf(const oskit::Notification& notification)
{
    return std::any_cast<Dictionary>(notification.object);
}

// Both steps are strict: a missing key throws, and so does a value that is not exactly a
// std::string. Numbers such as IMSDK_CMDCODE therefore need their own cast.
std::string text(const Dictionary& dict, const std::string& key)
{
    return std::any_cast<std::string>(dict.at(key));
}

// Builds a plain reply with no parameters; the tests below use status 0 for an accepted request
// and 1 for a refused one.
std::shared_ptr<XJResponse> reply(int16_t code, uint8_t status)
{
    auto response = std::make_shared<XJResponse>();
    response->setCmdCode(code);
    response->getHead()->setCmdStatus(status);
    return response;
}

} // namespace

class ServiceEventTest : public FacadeTest {
protected:
    XJMainService& service() { return *im().service(); }
    // GoogleTest builds a new fixture object for each test, so counts do not carry over from one
    // test to the next.
    oskit::NotificationRecorder posted;
};

TEST_F(ServiceEventTest, AFailedLoginCarriesItsCodeAndTheMobileOnlyWhenThereIsOne)
{
    auto refused = std::make_shared<XJResponseLGN>();
    refused->setErrorCode("29");
    refused->setMobile("13800000000");
    service().onLoginFailed(refused);
    auto dict = dictionaryOf(*posted.last(XJActions::ACTION_LOGIN_FAILED()));
    EXPECT_EQ(text(dict, "IMSDK_ERRORCODE"), "29");
    EXPECT_EQ(text(dict, "IMSDK_MOBILE"), "13800000000");

    // The mobile is left unset here, and the key has to be missing altogether rather than present
    // with an empty value.
    auto timedOut = std::make_shared<XJResponseLGN>();
    timedOut->setErrorCode("-1");
    service().onLoginFailed(timedOut);
    dict = dictionaryOf(*posted.last(XJActions::ACTION_LOGIN_FAILED()));
    EXPECT_EQ(text(dict, "IMSDK_ERRORCODE"), "-1");
    EXPECT_FALSE(dict.count("IMSDK_MOBILE"));
}

TEST_F(ServiceEventTest, ACodeReplyLeavesOutAnEmptyErrorCode)
{
    auto answered = std::make_shared<XJResponseLGSC>();
    answered->setErrorCode("0");
    answered->setMobile("13800000000");
    service().onGetSMSCode(answered);
    auto dict = dictionaryOf(*posted.last(XJActions::ACTION_GET_SMSCODE_DONE()));
    EXPECT_EQ(text(dict, "IMSDK_ERRORCODE"), "0");

    // An error code set to the empty string counts as none: its key is left out, while the message
    // code still arrives under IMSDK_NUMBER.
    auto blank = std::make_shared<XJResponseMLGN>();
    blank->setErrorCode("");
    blank->setMsgCode("4711");
    service().onGetMsgCode(blank);
    dict = dictionaryOf(*posted.last(XJActions::ACTION_GET_MSGNUMBER_DONE()));
    EXPECT_FALSE(dict.count("IMSDK_ERRORCODE"));
    EXPECT_EQ(text(dict, "IMSDK_NUMBER"), "4711");
}

TEST_F(ServiceEventTest, ACodeReportedFromAnotherThreadReachesObserversOnTheMainQueue)
{
    auto answered = std::make_shared<XJResponseLGSC>();
    answered->setErrorCode("0");
    // Capturing by reference is sound because the thread is joined before the response goes out of
    // scope. The join also means the callback has returned, so the count of 0 shows the
    // notification was queued and not merely late.
    std::thread background([&] { service().onGetSMSCode(answered); });
    background.join();
    EXPECT_EQ(posted.count(XJActions::ACTION_GET_SMSCODE_DONE()), 0u);
    oskit::MainQueue::runUntilIdle();
    EXPECT_EQ(posted.count(XJActions::ACTION_GET_SMSCODE_DONE()), 1u);
}

TEST_F(ServiceEventTest, ACustomCommandReplyCarriesItsPartsOrOnlyItsRefusal)
{
    // The refused reply also carries the property k, yet the dictionary has just two entries, the
    // error code and the command code: a refusal drops the other parts.
    auto refused = reply(5000, 1);
    refused->setParamString("E42");
    refused->setProp_withString("k", "v");
    service().onSendCustomCMDOK(refused);
    auto dict = dictionaryOf(*posted.last(XJActions::ACTION_SENDCUSTOMCMD_DONE()));
    EXPECT_EQ(dict.size(), 2u);
    EXPECT_EQ(text(dict, "IMSDK_ERRORCODE"), "E42");
    // The code goes in as an int16_t but must be stored as an int64_t, since any_cast does not
    // convert between number types.
    EXPECT_EQ(std::any_cast<int64_t>(dict.at("IMSDK_CMDCODE")), 5000);

    // An accepted reply without parts leaves the command code alone; no empty error code is added.
    service().onSendCustomCMDOK(reply(5000, 0));
    dict = dictionaryOf(*posted.last(XJActions::ACTION_SENDCUSTOMCMD_DONE()));
    EXPECT_EQ(dict.size(), 1u);
    EXPECT_TRUE(dict.count("IMSDK_CMDCODE"));
}

TEST_F(ServiceEventTest, ALiveBroadcastInvitationIsToldApartFromAMeeting)
{
    // Only the exact name "LiveMeetReq" selects the broadcast action. "Other" shows that an
    // unknown name ends up with the meetings.
    for (const char* name : {"LiveMeetReq", "MeetReq", "Other"}) {
        // Without clearing, the counts of earlier names would add up and the expected 0 and 1
        // would no longer hold.
        posted.clear();
        auto notice = std::make_shared<XJResponseNTE_AV_MEETING>();
        notice->setMeetCmd(std::make_shared<XJAVCmd>());
        notice->meetCmd()->setCmdName(std::string(name));
        service().onNotiftyAVMeeting(notice);
        const bool live = std::string(name) == "LiveMeetReq";
        EXPECT_EQ(posted.count(XJActions::ACTION_NTE_AV_BRADCAST_DONE()), live ? 1u : 0u) << name;
        EXPECT_EQ(posted.count(XJActions::ACTION_NTE_AV_MEETING_DONE()), live ? 0u : 1u) << name;
    }
}

TEST_F(ServiceEventTest, ARefusedUserChangeIsReportedAsItsNumber)
{
    auto refusal = reply(XJCmdCode::CMD_SUI(), 1);
    refusal->setParamString("12");
    // The bare reply is first turned into the typed response the callback takes. Its parameter
    // "12" is then posted as the number 12 itself, not inside a dictionary.
    service().onSetUserInfo(ABSResponse::make<XJResponseSUI>(*refusal));
    EXPECT_EQ(std::any_cast<int64_t>(posted.last(XJActions::ACTION_SET_USERINFO_DONE())->object), 12);
}

TEST_F(ServiceEventTest, LogOutIsObservedWithTheLoginInfoGone)
{
    // Login info has to exist beforehand, or finding it null would say nothing about the logout.
    im().setLoginInfo(std::make_shared<XJLoginInfo>());
    bool infoGone = false;
    // The check runs inside the observer because the order matters: the info must already be gone
    // when the notification is delivered, which a look after onLogoutOk could not tell.
    oskit::NotificationCenter::defaultCenter().addObserver(
        this, XJActions::ACTION_LOGOUT_OK_DONE(), nullptr,
        [&](const oskit::Notification&) { infoGone = im().loginInfo() == nullptr; });
    service().onLogoutOk();
    // The observer writes to a local variable by reference, so it must be removed before the test
    // returns.
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_TRUE(infoGone);
}

TEST_F(ServiceEventTest, PresenceTravelsAsUserInfoAndNickNamesAsARelation)
{
    auto presence = std::make_shared<XJResponseNTE_NUSS>();
    presence->setUserID("u2");
    presence->setStatus("1");
    presence->setPlatform("4");
    service().onNotifyUserStatus(presence);
    auto status = *posted.last(XJActions::ACTION_NOTIFY_USERSTATUS_DONE());
    // Presence leaves the object empty and puts its values in the user info, so an observer that
    // reads the object finds nothing.
    EXPECT_FALSE(status.object.has_value());
    EXPECT_EQ(status.userInfo["userID"].asString(), "u2");
    EXPECT_EQ(status.userInfo["status"].asString(), "1");
    EXPECT_EQ(status.userInfo["platform"].asString(), "4");

    auto nick = std::make_shared<XJResponseNTE_GNNN>();
    nick->setGroupID("g1");
    nick->setMemberID("u2");
    nick->setMemberNickName("Bobby");
    service().onNotifyGroupNickNameEdit(nick);
    auto relation =
        std::any_cast<std::shared_ptr<XJRelation>>(posted.last(XJActions::ACTION_NOTIFY_GROUP_NICKNAMEEDIT())->object);
    // The relation is filled by position: the group is the parent, the member is the user, the
    // nickname sits in the first extra field, and the type is "2".
    EXPECT_EQ(relation->parentID(), "g1");
    EXPECT_EQ(relation->userID(), "u2");
    EXPECT_EQ(relation->extData1(), "Bobby");
    EXPECT_EQ(relation->type(), "2");
}
