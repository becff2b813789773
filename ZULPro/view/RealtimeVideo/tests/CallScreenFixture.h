#pragma once
// A call screen in a test: alice signed in to the loopback company over real sockets, with the
// company's conference site for her conference kit (every meeting it creates is held on servers of
// its own), a root board that keeps the in-call flags, and bob as a bare protocol client of the
// company who rings, answers and hangs up by hand. The virtual clock moves while the test waits.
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

class CallScreenFixture : public SignedInScreenFixture {
protected:
    static constexpr const char* kAlice = "10001";
    static constexpr const char* kBob = "10002";
    static constexpr std::int64_t START_MICROS = 1'704'067'205'000'000;

    void SetUp() override
    {
        SignedInScreenFixture::SetUp();
        AppRootBoard::setShared(root);
        std::string error;
        ASSERT_TRUE(company.start(error)) << error;
        ASSERT_EQ(XJIM::getInstance().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode(
                      company.directory().domain, company.host(), company.port(), "alice", "demo", ""),
                  XJIM::NO_ERR());
        ASSERT_TRUE(runUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) > 0; }));
        ASSERT_TRUE(runUntil([&] { return XJIM::getInstance().mySelf() != nullptr; }));
        signInAs(kAlice, company.directory().serverId);
        // What the app keeps of the session: the user's name and the company's conference site.
        auto info = XJIM::getInstance().loginInfo();
        ASSERT_TRUE(info);
        ASSERT_FALSE(info->video_tq_key().value_or("").empty());
        info->setUserName("alice");
        LoginModel::sharedInstance()->setLoginInfo(info);
        Json::Value credentials;
        credentials["appKey"] = *info->video_tq_key();
        credentials["appPwd"] = info->video_tq_pwd().value_or("");
        ZAVudeRiv::shareInstance().init(oskit::JsonText::write(credentials));

        bob = std::make_unique<testkit::CompanyPeer>(company.host(), company.port());
        ASSERT_EQ(bob->signIn("bob", "demo", company.directory().domain).cmdStatus, 0);
        peer = std::make_shared<XJUser>();
        peer->setID(kBob);
        peer->setName("Bob Baker");
        peer->setSsid(company.directory().serverId);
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

    // The call's records in the chat with bob, as "<in|out> <text>".
    static std::vector<std::string> records()
    {
        std::vector<std::string> found;
        for (const auto& msg : XJDataHelper::getNormalMsgsByUserID(kBob)) {
            if (!msg->subject() || (*msg->subject() != "[Video chat]" && *msg->subject() != "[Audio chat]")) continue;
            found.push_back(std::string(msg->comingType() == XJMessage::MSGCOMING_OUT() ? "out " : "in ") +
                            msg->content().value_or(""));
        }
        return found;
    }

    // A call command from bob to alice, as bob's client sends it.
    std::optional<testkit::MessagingFrame> bobSends(int16_t code, std::vector<std::string> params,
                                                    const std::string& subject, const std::string& body)
    {
        return bob->ask(testkit::CompanyPeer::frame(code, std::move(params), {{"subject", subject}, {"reason", subject}},
                                                    body));
    }

    ConfKitDataExchange dataExchange;
    oskit::VirtualClockScope clock{START_MICROS};
    std::shared_ptr<CallRoot> root = std::make_shared<CallRoot>();
    LoopbackCompany company;
    oskit::NotificationRecorder posted;
    std::unique_ptr<testkit::CompanyPeer> bob;
    std::shared_ptr<XJUser> peer;
    std::shared_ptr<oskit::ui::UIViewController> presenter;
    std::shared_ptr<RealtimeVideoViewController> screen;
};

}  // namespace call_screen_test
