#pragma once
// The meeting screens in a test: the signed-in user "u1" (named "Ann") of company "S1" with a
// conference site, the user's record database open, and a board stack in the key window.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/tests/SignedInScreenFixture.h"
#include "ZULPro/view/Meeting/MeetingDetailBoard_iPhone.h"
#include "ZULPro/view/Meeting/MeetingListBoard_iPhone.h"
#include "ZULPro/view/Meeting/MeetingModel.h"
#include "ZULPro/view/message/resources/MessageResources.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/board/ActiveRecordQuery.h"
#include "oskit/board/Board.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITestDriver.h"
#include "ZULPro/common/AppRootBoard.h"

// The root board's in-call flag, which the meeting screens set and clear.
struct MeetingInCallRoot : AppRootBoard {
    void showLock() override {}
    void showLoginBoard() override {}
    bool isMultiMediaChat() const override { return inCall; }
    void setIsMultiMediaChat(bool on) override { inCall = on; }
    bool inCall = false;
};

class MeetingScreenFixture : public SignedInScreenFixture {
protected:
    void SetUp() override
    {
        SignedInScreenFixture::SetUp();
        LoginModel::sharedInstance()->loginInfo()->setUserName("Ann");
        LoginModel::sharedInstance()->loginInfo()->setVideo_tq_key("127.0.0.1:9");
        ASSERT_TRUE(LoginModel::sharedInstance()->openUserLocalDatabase());
        const auto bundle = oskit::AppFolders::home() / "TestBundle";
        ASSERT_TRUE(MessageResources::writeInto(bundle));
        oskit::AppFolders::setResourcesFolder(bundle);
        AppRootBoard::setShared(root);
        first = oskit::board::Board::board();
        stack = oskit::board::BoardStack::stackWithFirstBoard(first);
        window->setRootViewController(stack);
        advance(0);
    }

    void TearDown() override
    {
        first.reset();
        SignedInScreenFixture::TearDown();
        AppRootBoard::setShared({});
        oskit::AppFolders::setResourcesFolder({});
    }

    // The meeting list (or the live list) pushed and laid out.
    std::shared_ptr<MeetingListBoard_iPhone> showList(bool live)
    {
        auto board = oskit::board::Board::board<MeetingListBoard_iPhone>();
        board->setIsLiveOrNot(live);
        push(board);
        window->layoutIfNeeded();
        return board;
    }

    // The details of the record pushed and laid out.
    std::shared_ptr<MeetingDetailBoard_iPhone> showDetails(const MeetingModel& record)
    {
        auto board = oskit::board::Board::board<MeetingDetailBoard_iPhone>();
        board->setMeetingModel(std::make_shared<MeetingModel>(record));
        push(board);
        window->layoutIfNeeded();
        return board;
    }

    // A received invitation as stored; `date` in microseconds since 1970.
    static MeetingModel storeInvitation(const std::string& guid, const std::string& cmdName, const std::string& date,
                                        std::int64_t isRead = 0)
    {
        MeetingModel record;
        record.guid = guid;
        record.cmdName = cmdName;
        record.meetingDate = date;
        record.subject = "Topic " + guid;
        record.meetingID = "4711";
        record.meetingPwd = "012345";
        record.sendID = "u2";
        record.sendName = "Bo";
        record.isRead = isRead;
        EXPECT_TRUE(record.insert());
        return record;
    }

    static std::vector<MeetingModel> storedByUid()
    {
        return oskit::board::ActiveRecordQuery<MeetingModel>().orderBy("uid").fetch().records;
    }

    template <class T>
    T* top()
    {
        return dynamic_cast<T*>(stack->topBoard());
    }

    void push(const std::shared_ptr<oskit::board::Board>& board)
    {
        stack->pushBoard_animated(board, false);
        advance(0);
    }

    void tapRow(oskit::ui::UITableView& table, long row, long section = 0)
    {
        window->layoutIfNeeded();
        auto cell = table.cellForRowAtIndexPath({section, row});
        ASSERT_NE(cell, nullptr) << row;
        ASSERT_TRUE(oskit::ui::UITestDriver::tap(*cell)) << row;
        advance(0);
    }

    // Makes the user's record database unreachable: a folder stands where its file would be.
    static void loseUserDatabase()
    {
        oskit::board::ActiveRecordDatabase::shared().close();
        std::filesystem::remove(LoginModel::sharedInstance()->userLocalDatabasePath());
        std::filesystem::create_directories(LoginModel::sharedInstance()->userLocalDatabasePath());
    }

    oskit::VirtualClockScope clock{1'704'067'205'000'000};
    std::shared_ptr<MeetingInCallRoot> root = std::make_shared<MeetingInCallRoot>();
    std::shared_ptr<oskit::board::Board> first;
};
