/*
 * Lets manager tests run without a connection. Doubles keep the requests sent and count the calls
 * made, two helpers build received commands and their bodies, and the fixture prepares the
 * process-wide state: folder root, settings, database and signed-in user. Since that state is
 * shared by the whole process, the fixture sets it before each test and resets the root, the
 * settings and the user afterwards.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/network/XIServiceListener.h"
#include "IMSDK/network/XISendCmd.h"
#include "IMSDK/network/XJRequest.h"
#include "IMSDK/network/XJResponse.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/utilites/XJDataBuffer.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/foundation/tests/TemporaryFolder.h"

namespace managertest {

// Keeps what the managers send instead of writing it on a connection.
class RecordingSender : public XISendCmd {
public:
    void sendRequest(const std::shared_ptr<XJRequest>& request) override { sent.push_back(request); }

    // Filters what was sent so far, keeping the order of sending; a code that was not sent gives
    // an empty list.
    std::vector<std::shared_ptr<XJRequest>> withCode(int16_t code) const
    {
        std::vector<std::shared_ptr<XJRequest>> found;
        for (const auto& request : sent)
            if (request->getCmdCode() == code)
                found.push_back(request);
        return found;
    }

    std::vector<std::shared_ptr<XJRequest>> sent;
};

class CountingFacade : public XIFacadeRequests {
public:
    void getEntireOrg() override { ++entireOrg; }
    void getOrgAllUserInfo() override { ++orgUsers; }
    void getAllGroups() override { ++groups; }
    void getAPPList() override { ++apps; }
    void getUserList() override { ++friends; }
    void getOfflineMsg() override { ++offline; }

    int entireOrg = 0, orgUsers = 0, groups = 0, apps = 0, friends = 0, offline = 0;
};

class CountingListener : public XIServiceListener {
public:
    void onGetEntireOrg(const std::shared_ptr<XJResponseNTE_GAO>&) override { ++entireOrg; }
    void onGetAllOrgUsers(const std::shared_ptr<XJResponseNTE_GOUI>&) override { ++orgUsers; }
    void onGetAPPList(const std::shared_ptr<XJResponseGAL>&) override { ++apps; }

    int entireOrg = 0, orgUsers = 0, apps = 0;
};

// A received command of that code and head status whose plain body is `body`.
inline std::shared_ptr<XJResponse> receive(std::string_view body, int16_t code, uint8_t status = 0)
{
    auto command = std::make_shared<XJResponse>();
    command->getHead()->setCmdCode(code);
    command->getHead()->setCmdStatus(status);
    // The offset is 0 because the buffer holds the body alone, with no head in front of it.
    command->parseBodyBuffer_atOffset(XJDataBuffer(std::string(body)), 0);
    return command;
}

// The length counts the bytes of the document without the newline added after it. A head of
// "a:1\n" with the document "[]" gives "a:1\ncontent-length:2\n\n[]\n". A head that isn't empty
// must end with its own newline, or the length joins its last line.
inline std::string withContent(const std::string& head, const std::string& document)
{
    return head + "content-length:" + std::to_string(document.size()) + "\n\n" + document + "\n";
}

// A signed-in account with its database in a fresh home, in-memory settings and the virtual clock.
class AccountTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The root comes first, since the standard folders and the database path below depend on
        // it.
        oskit::AppFolders::setRoot(home.path);
        oskit::AppFolders::createStandardFolders();
        oskit::UserDefaults::setStandard(oskit::UserDefaults::inMemory());
        // A failure here leaves SetUp at once; the test body is then skipped, but TearDown still
        // runs.
        ASSERT_TRUE(XJDataHelper::setDbName((oskit::AppFolders::documents() / "ann@S1.db").string()));
        login = std::make_shared<XJLoginInfo>();
        login->setUserID("u1");
        login->setUserName("Ann");
        login->setSSID("S1");
        XJSignedInUser::setLoginInfo(login);
    }

    // Runs before the members are destroyed, so the root no longer names the temporary home when
    // that object goes.
    void TearDown() override
    {
        XJSignedInUser::setLoginInfo(nullptr);
        oskit::UserDefaults::setStandard(nullptr);
        oskit::AppFolders::setRoot({});
    }

    TemporaryFolder home;
    // As a member, the clock is in force before SetUp begins and until after TearDown.
    oskit::VirtualClockScope clock{1'767'225'600'000'000};
    std::shared_ptr<XJLoginInfo> login;
    // GoogleTest builds a new fixture for each test, so the sent list and the counters start
    // empty.
    std::shared_ptr<RecordingSender> sender = std::make_shared<RecordingSender>();
    std::shared_ptr<CountingFacade> facade = std::make_shared<CountingFacade>();
    std::shared_ptr<CountingListener> listener = std::make_shared<CountingListener>();
};

} // namespace managertest
