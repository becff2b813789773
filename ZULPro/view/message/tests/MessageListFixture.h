#pragma once
// The Message tab's list in a test: the signed-in screen of the user "u1" ("zhangsan") of company
// "S1" with a web server, the virtual clock, and a root board whose call flags and clock
// difference the test sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "ZULPro/common/AppRootBoard.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/NavigationBarLook.h"
#include "ZULPro/common/tests/SignedInScreenFixture.h"
#include "ZULPro/view/message/ChatBoard_iPhone.h"
#include "ZULPro/view/message/resources/MessageResources.h"
#include "ZULPro/view/message/tests/NewMessageChime.h"
#include "oskit/board/BoardStack.h"
#include "oskit/device/AudioServices.h"
#include "oskit/device/LocalNotifications.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UIViewRenderer.h"

class RecordingRoot : public AppRootBoard {
public:
    void showLock() override {}
    void showLoginBoard() override {}
    void autoLogin() override { ++autoLogins; }
    bool isMultiMediaChat() const override { return inCall; }
    const std::string& chatCmdGuig() const override { return callGuid; }
    std::int64_t timeDifference() const override { return clockDifference; }

    int autoLogins = 0;
    bool inCall = false;
    std::string callGuid;
    std::int64_t clockDifference = 0;
};

class MessageListFixture : public SignedInScreenFixture {
protected:
    // 2024-01-01 00:00:05 UTC, in microseconds.
    static constexpr std::int64_t START_MICROS = 1'704'067'205'000'000;

    void SetUp() override
    {
        SignedInScreenFixture::SetUp();
        oskit::device::AudioServices::reset();
        ASSERT_TRUE(NewMessageChime::install());
        ASSERT_TRUE(MessageResources::writeInto(oskit::AppFolders::resources()));
        oskit::device::LocalNotifications::shared().reset();
        auto model = LoginModel::sharedInstance();
        model->setUserName("zhangsan");
        model->setWebserver("http://web.example:8080");
        auto info = std::make_shared<XJLoginInfo>(*model->loginInfo());
        info->setUserName("zhangsan");
        info->setWebserver("http://web.example:8080");
        model->setLoginInfo(info);
        AppRootBoard::setShared(root);
    }

    std::shared_ptr<ChatBoard_iPhone> showList()
    {
        auto board = oskit::board::Board::board<ChatBoard_iPhone>();
        stack = oskit::board::BoardStack::stackWithFirstBoard(board);
        // The bar of the Message tab's stack.
        NavigationBarLook::apply(*stack->navigationBar());
        window->setRootViewController(stack);
        advance(0);
        window->layoutIfNeeded();
        return board;
    }

    // A received one-to-one message from the user, stored with its conversation row.
    static std::shared_ptr<XJNormalMsg> storeReceived(const std::string& fromID, const std::string& fromName,
                                                      std::int64_t dateMicros, const std::string& subject,
                                                      bool unread = true)
    {
        storeUser(fromID, fromName);
        auto msg = std::make_shared<XJNormalMsg>();
        msg->setId(fromID + "-" + std::to_string(dateMicros));
        msg->setFromID(fromID);
        msg->setFromName(fromName);
        msg->setReceivers("u1");
        msg->setDate(std::to_string(dateMicros));
        msg->setSubject(subject);
        msg->setType(XJMessage::MSGTYPE_MSG());
        msg->setComingType(XJMessage::MSGCOMING_IN());
        msg->setStatus(unread ? XJMessage::MSG_STATUS_RECEIVED() : XJMessage::MSG_STATUS_RECEIVEACKED());
        XJDataHelper::insertNormalMsg(*msg);
        XJDataHelper::updateRecentByNomalMsg_needCheckTime(*msg, false);
        return msg;
    }

    static std::shared_ptr<XJGroup> storeGroup(const std::string& id, const std::string& name, std::int64_t type)
    {
        auto group = std::make_shared<XJGroup>();
        group->setID(id);
        group->setName(name);
        group->setType(type);
        XJDataHelper::insertGroup(*group);
        return group;
    }

    static std::shared_ptr<XJGroupMsg> groupMessage(const std::string& groupID, bool atMe)
    {
        auto msg = std::make_shared<XJGroupMsg>();
        msg->setId(groupID + "-m");
        msg->setGroupID(groupID);
        msg->setFromID("u7");
        msg->setFromName("Gus");
        msg->setSubject("hello all");
        msg->setComingType(XJMessage::MSGCOMING_IN());
        msg->setStatus(XJMessage::MSG_STATUS_RECEIVED());
        msg->setIsAtMe(atMe);
        return msg;
    }

    static std::size_t played(oskit::device::SystemSoundID sound)
    {
        const auto& sounds = oskit::device::AudioServices::playedSystemSounds();
        return static_cast<std::size_t>(std::count(sounds.begin(), sounds.end(), sound));
    }

    static std::size_t localNotifications()
    {
        return oskit::device::LocalNotifications::shared().scheduledLocalNotifications().size();
    }

    oskit::VirtualClockScope clock{START_MICROS};
    std::shared_ptr<RecordingRoot> root = std::make_shared<RecordingRoot>();
};
