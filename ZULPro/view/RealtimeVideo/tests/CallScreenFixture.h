#pragma once
// Call screens in tests: a client signed in to the loopback company over real sockets, with the
// company's conference site for its conference kit (every meeting it creates is held on servers of
// its own) and a root board that keeps the in-call flags. The virtual clock moves while a test waits.
#include <gtest/gtest.h>

#include <json/json.h>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJAVCmd.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/tests/ConfKitDataExchange.h"
#include "ZULPro/common/AppRootBoard.h"
#include "ZULPro/common/tests/SignedInScreenFixture.h"
#include "ZULPro/view/RealtimeVideo/RealtimeVideoViewController.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UITipsView.h"
#include "servers/LoopbackCompany.h"
#include "testing/messaging/CompanyPeer.h"

namespace call_screen_test {

// The root board's in-call flags as the call screen sets them.
class CallRoot : public AppRootBoard {
public:
    void showLock() override {}
    void showLoginBoard() override {}
    bool isMultiMediaChat() const override { return inCall; }
    const std::string& chatCmdGuig() const override { return callGuid; }
    void setIsMultiMediaChat(bool on) override { inCall = on; }
    void setChatCmdGuig(std::string guid) override { callGuid = std::move(guid); }

    bool inCall = false;
    std::string callGuid;
};

// One signed-in client of the loopback company with its call screen: the account's session, its
// conference kit on the company's site, the root board's in-call flags and a presenting screen.
class CallClientFixture : public SignedInScreenFixture {
protected:
    static constexpr const char* kAlice = "10001";
    static constexpr const char* kBob = "10002";
    static constexpr std::int64_t START_MICROS = 1'704'067'205'000'000;

    void SetUp() override
    {
        SignedInScreenFixture::SetUp();
        AppRootBoard::setShared(root);
        presenter = std::make_shared<oskit::ui::UIViewController>();
        window->setRootViewController(presenter);
    }

    void TearDown() override
    {
        if (screen && screen->presentingViewController()) {
            screen->dismissViewControllerAnimated_completion(false);
        }
        screen.reset();
        XJIM::getInstance().exit();
        SignedInScreenFixture::TearDown();
    }

    // Signs the account in, keeps the session's login info as the app does and initialises the
    // conference SDK with the company's site.
    void signInTo(const std::string& host, uint16_t port, const std::string& domain, const std::string& account,
                  const std::string& userID, const std::string& serverId)
    {
        ASSERT_EQ(XJIM::getInstance().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode(domain, host, port,
                                                                                                  account, "demo", ""),
                  XJIM::NO_ERR());
        ASSERT_TRUE(runUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) > 0; }));
        ASSERT_TRUE(runUntil([&] { return XJIM::getInstance().mySelf() != nullptr; }));
        signInAs(userID, serverId);
        auto info = XJIM::getInstance().loginInfo();
        ASSERT_TRUE(info);
        ASSERT_FALSE(info->video_tq_key().value_or("").empty());
        info->setUserName(account);
        LoginModel::sharedInstance()->setLoginInfo(info);
        Json::Value credentials;
        credentials["appKey"] = *info->video_tq_key();
        credentials["appPwd"] = info->video_tq_pwd().value_or("");
        ZAVudeRiv::shareInstance().init(oskit::JsonText::write(credentials));
    }

    static std::shared_ptr<XJUser> user(const std::string& id, const std::string& name, const std::string& ssid)
    {
        auto made = std::make_shared<XJUser>();
        made->setID(id);
        made->setName(name);
        made->setSsid(ssid);
        return made;
    }

    // Runs the app, its virtual clock moving, until `done` holds (bounded in real time).
    bool runUntil(const std::function<bool()>& done)
    {
        return sessiontest::pumpUntil([&] {
            advance(20);
            return done();
        });
    }

    void present(int mode, bool isCreate, std::shared_ptr<XJAVCmd> request = nullptr)
    {
        screen = RealtimeVideoViewController::initWithMode_andUser_isCreate(mode, peer, isCreate);
        screen->setAvCmd(std::move(request));
        presenter->presentViewController_animated_completion(screen, false);
        advance(0);
    }

    bool screenShown() const { return presenter->presentedViewController() == screen && screen != nullptr; }

    std::string tip() const
    {
        auto shown = oskit::ui::UITipsView::currentInView(*screen->view());
        return shown ? shown->text() : "";
    }

    // The call records in the chat with the peer, as "<in|out> <text>".
    std::vector<std::string> records() const
    {
        std::vector<std::string> found;
        for (const auto& msg : recordMessages()) {
            found.push_back(std::string(msg->comingType() == XJMessage::MSGCOMING_OUT() ? "out " : "in ") +
                            msg->content().value_or(""));
        }
        return found;
    }

    std::vector<std::shared_ptr<XJNormalMsg>> recordMessages() const
    {
        std::vector<std::shared_ptr<XJNormalMsg>> found;
        for (const auto& msg : XJDataHelper::getNormalMsgsByUserID(peer->ID())) {
            if (msg->subject() && (*msg->subject() == "[Video chat]" || *msg->subject() == "[Audio chat]")) {
                found.push_back(msg);
            }
        }
        return found;
    }

    ConfKitDataExchange dataExchange;
    oskit::VirtualClockScope clock{START_MICROS};
    std::shared_ptr<CallRoot> root = std::make_shared<CallRoot>();
    oskit::NotificationRecorder posted;
    std::shared_ptr<XJUser> peer;
    std::shared_ptr<oskit::ui::UIViewController> presenter;
    std::shared_ptr<RealtimeVideoViewController> screen;
};

// Alice in this process, and bob as a bare protocol client of the company who rings, answers and
// hangs up by hand.
class CallScreenFixture : public CallClientFixture {
protected:
    void SetUp() override
    {
        CallClientFixture::SetUp();
        std::string error;
        ASSERT_TRUE(company.start(error)) << error;
        signInTo(company.host(), company.port(), company.directory().domain, "alice", kAlice,
                 company.directory().serverId);
        if (HasFatalFailure()) return;
        bob = std::make_unique<testkit::CompanyPeer>(company.host(), company.port());
        ASSERT_EQ(bob->signIn("bob", "demo", company.directory().domain).cmdStatus, 0);
        peer = user(kBob, "Bob Baker", company.directory().serverId);
    }

    // A meeting of the site that bob's call would have created, as the call command's body names it.
    std::string bobsMeeting(uint32_t meetingId = 61001)
    {
        MeetingSite::Meeting meeting;
        meeting.meetingId = meetingId;
        meeting.key = "callkey";
        meeting.servers = company.meetingServers().OpenMeeting(meeting.siteId, meeting.meetingId, meeting.key);
        meeting.topic = "bob meeting";
        company.conferenceSite().addMeeting(meeting, "123456");
        return std::to_string(meetingId) + ";123456";
    }

    // A call command from bob to alice, as bob's client sends it.
    std::optional<testkit::MessagingFrame> bobSends(int16_t code, std::vector<std::string> params,
                                                    const std::string& subject, const std::string& body)
    {
        return bob->ask(testkit::CompanyPeer::frame(code, std::move(params), {{"subject", subject}, {"reason", subject}},
                                                    body));
    }

    LoopbackCompany company;
    std::unique_ptr<testkit::CompanyPeer> bob;
};

}  // namespace call_screen_test
