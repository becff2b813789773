/*
 * Gives each test an account, an empty message store and a clock it controls, and writes the
 * messages that the models under test read back. SetUp prepares the folders and settings, opens
 * the store and then signs the user in; TearDown lets queued main thread work finish before it
 * takes the sign-in away. Tests call stored() to insert a message with its items, and the items
 * reach a model only through the store, by message id. A derived fixture has to run this SetUp
 * before its own and this TearDown after its own.
 */
#pragma once
// The chat rows' models in a test: a 375 × 667 screen at scale 2, the virtual clock, in-memory
// settings, an open account store and the signed-in user "u1" of company "S1" whose picture is
// "pic/u1.png".
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "ZULPro/common/LoginModel.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UIScreen.h"

class ChatModelFixture : public ::testing::Test {
public:
    // Tests fill this by position, as in {TEXT, "hello"}, so the order of the fields is part of
    // its use. A name of nullopt makes a nameless item, which is not the same as an empty name.
    struct Item {
        std::int32_t type;
        std::optional<std::string> name;
        std::optional<std::string> path = std::nullopt;  // relative to the Documents folder
        std::int64_t status = 0;
        std::uint64_t size = 0;
    };

protected:
    void SetUp() override
    {
        oskit::AppFolders::createStandardFolders();
        oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory());
        oskit::ui::UIScreen::mainScreen().setSize({375, 667}, 2);
        // Each test starts on an empty store, also when several run in one process.
        const auto store = oskit::AppFolders::documents() / "u1@S1.db";
        // SQLite keeps its log and journal beside the database under these suffixes. A leftover
        // one could be applied to the new file, so they are removed with it, and before the store
        // is opened.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(store.string() + suffix);
        // A failed ASSERT leaves only this function: a derived SetUp still goes on, and GoogleTest
        // then skips the test's body.
        ASSERT_TRUE(XJDataHelper::setDbName(store.string()));
        auto model = LoginModel::sharedInstance();
        model->setUserid("u1");
        model->setSsid("S1");
        model->setUserName("zhangsan");
        info = std::make_shared<XJLoginInfo>();
        info->setUserID("u1");
        info->setSSID("S1");
        info->setUserName("zhangsan");
        info->setPIC("pic/u1.png");
        info->setWebserver("http://web.example:8080");
        // The same object is given to LoginModel and to XJSignedInUser and is kept in info, so a
        // test can change the account later by setting a field on info.
        model->setLoginInfo(info);
        XJSignedInUser::setLoginInfo(info);
    }

    void TearDown() override
    {
        // Steps still queued for the main thread run here, while the account and settings they may
        // read are still in place.
        oskit::MainQueue::runUntilIdle();
        XJSignedInUser::setLoginInfo(nullptr);
        LoginModel::sharedInstance()->setLoginInfo(nullptr);
        oskit::UserDefaults::setStandard(nullptr);
    }

    // A stored item of the message, numbered after its place.
    static std::shared_ptr<XJAttach> storeItem(const std::string& msgID, int index, const Item& item)
    {
        auto attach = std::make_shared<XJAttach>();
        // The id is built from the message id and the place, so the first item of "m1" is "m1-a0".
        // Tests use such ids to address an item on the file server and in the download manager.
        attach->setId(msgID + "-a" + std::to_string(index));
        attach->setMsgID(msgID);
        attach->setType(item.type);
        attach->setName(item.name);
        attach->setPath(item.path);
        attach->setSize(item.size);
        attach->setStatus(item.status);
        XJDataHelper::insertAttach(*attach);
        return attach;
    }

    // Inserts a group or one-to-one record, then its items in order, and returns the record object
    // itself. Whatever a test sets on that object afterwards is not inserted by this method.
    template <class Record>
    static std::shared_ptr<Record> stored(const std::string& id, const std::vector<Item>& items, bool incoming = true)
    {
        auto msg = std::make_shared<Record>();
        msg->setId(id);
        msg->setFromID(incoming ? "u7" : "u1");
        msg->setFromName(incoming ? "Gus" : "zhangsan");
        // The date is the clock's microseconds as decimal text, 60 seconds in the past.
        msg->setDate(std::to_string(oskit::Clock::current()->wallMicros() - 60'000'000));
        msg->setSubject("subject of " + id);
        msg->setContent("content of " + id);
        msg->setComingType(incoming ? XJMessage::MSGCOMING_IN() : XJMessage::MSGCOMING_OUT());
        msg->setStatus(incoming ? XJMessage::MSG_STATUS_RECEIVED() : XJMessage::MSG_STATUS_SENDOK());
        if constexpr (std::is_same_v<Record, XJGroupMsg>) {
            msg->setGroupID("g1");
            msg->setType(XJMessage::MSGTYPE_GROUP());
            XJDataHelper::insertGMsg(*msg);
        } else {
            msg->setReceivers(incoming ? "u1" : "u7");
            msg->setType(XJMessage::MSGTYPE_MSG());
            XJDataHelper::insertNormalMsg(*msg);
        }
        for (std::size_t i = 0; i < items.size(); ++i) storeItem(id, static_cast<int>(i), items[i]);
        return msg;
    }

    // What the sqlite3 tool prints for a query on the account's store ("|" between columns).
    static std::string sqlite(const std::string& sql)
    {
        const auto db = (oskit::AppFolders::documents() / "u1@S1.db").string();
        const std::string command = "sqlite3 -batch '" + db + "' \"" + sql + "\" 2>&1";
        std::string output;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char chunk[4096];
            for (std::size_t read; (read = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, read);
            ::pclose(pipe);
        }
        return output;
    }

    // As a member the virtual clock is in force before SetUp runs and until after TearDown.
    oskit::VirtualClockScope clock;
    std::shared_ptr<XJLoginInfo> info;
};
