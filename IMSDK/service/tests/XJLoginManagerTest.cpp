// The login manager signed in to the loopback messaging server over a real socket, through the
// facade: the server map of the login reply, the data fetched after it, the account's database
// and the account notices.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/service/tests/FacadeTestSupport.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "servers/messaging/MessagingServer.h"
#include "testing/LocalHttpServer.h"

using sessiontest::pumpUntil;
using testkit::MessagingFrame;
using testkit::MessagingServer;

namespace {

class LoginManagerTest : public FacadeTest {
protected:
    void SetUp() override
    {
        FacadeTest::SetUp();
        server.replyTo(XJCmdCode::CMD_OUT(), MessagingFrame());
    }

    // Signs in to the loopback server by its address, with a login reply carrying these props.
    bool signIn(std::map<std::string, std::string> props = {})
    {
        MessagingFrame reply;
        reply.params = {"u1", "S1", "ann", "Ann", "sess", "srv", "0", "0"};
        reply.props = std::move(props);
        server.replyTo(XJCmdCode::CMD_LGN(), reply);
        server.start();
        return im().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode("corp", server.host(), server.port(),
                                                                               "ann", "secret", "") == XJIM::NO_ERR() &&
               pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) > 0; });
    }

    std::size_t received(int16_t code) const { return server.receivedWithCode(code).size(); }

    MessagingServer server;
    oskit::NotificationRecorder posted;
};

TEST_F(LoginManagerTest, TheServerMapEntriesOfTheConnectedServerAreApplied)
{
    ASSERT_EQ(server.host(), "127.0.0.1");
    const std::string map =
        R"([{"login_server":"10.9.9.9","web_server":"http://elsewhere"},)"
        R"("not an entry",)"
        R"({"login_server":"localhost","server_type":"2","web_server":"http://web","file_server":"files.test:7000",)"
        R"("media_server":"x;key;pwd"},)"
        R"({"login_server":"127.0.0.1","media_server":"x;k2;p2;media1","zorv_media_server":"zorv"},)"
        R"({"login_server":"127.0.0.1","file_server":"a:b:c","server_type":3},)"
        R"({"web_server":"http://no-login-server"}])";
    ASSERT_TRUE(signIn({{"webserver", "http://from-the-reply"}, {"fileserver_info", "10.0.0.1,6667"},
                        {"servermapinfo", map}}));

    const auto info = im().loginInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->loginServer(), "127.0.0.1");
    EXPECT_EQ(info->webserver(), "http://web");            // "localhost" names the same server
    EXPECT_EQ(info->serverNetType(), 3);                   // the last matching entry wins
    EXPECT_EQ(info->video_tq_key(), "k2");
    EXPECT_EQ(info->video_tq_pwd(), "p2");
    EXPECT_EQ(info->mediaServer(), "zorv");
    EXPECT_EQ(XJSignedInUser::fileHost(), "files.test:7000"); // "a:b:c" is no server
}

TEST_F(LoginManagerTest, AMapThatIsNotAListLeavesTheReplysServers)
{
    ASSERT_TRUE(signIn({{"webserver", "http://from-the-reply"}, {"servermapinfo", R"({"login_server":"127.0.0.1"})"}}));
    EXPECT_EQ(im().loginInfo()->webserver(), "http://from-the-reply");
    EXPECT_EQ(im().loginInfo()->serverNetType(), 0);
}

TEST_F(LoginManagerTest, TheSessionsDataIsAskedForAfterTheLogin)
{
    ASSERT_TRUE(signIn());
    const std::vector<int16_t> first = {XJCmdCode::CMD_GAO(), XJCmdCode::CMD_GLT(), XJCmdCode::CMD_GAL()};
    const std::vector<int16_t> second = {XJCmdCode::CMD_GUL(), XJCmdCode::CMD_OLF()};

    oskit::MainQueue::advanceBy(99);
    oskit::MainQueue::runUntilIdle();
    EXPECT_EQ(received(XJCmdCode::CMD_GLT()), 0u);
    oskit::MainQueue::advanceBy(1);
    // Without a web server the organisation comes by command.
    ASSERT_TRUE(pumpUntil([&] {
        return std::all_of(first.begin(), first.end(), [&](int16_t code) { return received(code) == 1; });
    }));
    EXPECT_EQ(received(XJCmdCode::CMD_GUL()), 0u);
    oskit::MainQueue::advanceBy(400);
    ASSERT_TRUE(pumpUntil([&] {
        return std::all_of(second.begin(), second.end(), [&](int16_t code) { return received(code) == 1; });
    }));
}

TEST_F(LoginManagerTest, TheDatabaseOfAnOlderClientIsTakenOverAndSyncedWhole)
{
    const auto older = oskit::AppFolders::documents() / "Ann.db";
    std::ofstream(older).close();
    auto defaults = oskit::UserDefaults::standard();
    defaults->setString("imsdk_orgsyncId_u1_S1", "12");
    defaults->setString("imsdk_orgUsersyncId_u1_S1", "4");
    defaults->setString("imsdk_orgsyncId_u2_S1", "13");

    ASSERT_TRUE(signIn());
    EXPECT_FALSE(oskit::FileManager::exists(older));
    EXPECT_TRUE(oskit::FileManager::exists(oskit::AppFolders::documents() / "Ann@S1.db"));
    EXPECT_EQ(defaults->stringForKey("imsdk_orgsyncId_u1_S1"), std::nullopt);
    EXPECT_EQ(defaults->stringForKey("imsdk_orgUsersyncId_u1_S1"), std::nullopt);
    EXPECT_EQ(defaults->stringForKey("imsdk_orgsyncId_u2_S1"), "13");
    EXPECT_EQ(defaults->stringForKey("IMSDK_DBNAME"), "Ann@S1.db");
}

// The organisation is brought up to date from the sync positions the settings keep; a store that
// does not hold it (made anew, a damaged one kept aside) would take the changes alone and stay
// without units or users, launch after launch.
class LoginManagerSyncPositionTest : public LoginManagerTest {
protected:
    // Signs in on an account store holding what is given, with sync positions stored; whether
    // they stand afterwards.
    bool positionsStandAfterSignIn(bool withUnits, bool withUsers)
    {
        EXPECT_TRUE(XJDataHelper::setDbName((oskit::AppFolders::documents() / "Ann@S1.db").string()));
        if (withUnits) {
            XJOrganize unit;
            unit.setID("d1");
            XJDataHelper::addOrg(unit);
        }
        if (withUsers)
            storeUser("u1", "Ann");
        auto defaults = oskit::UserDefaults::standard();
        defaults->setString("imsdk_orgsyncId_u1_S1", "12");
        defaults->setString("imsdk_orgUsersyncId_u1_S1", "4");
        EXPECT_TRUE(signIn());
        const bool org = defaults->stringForKey("imsdk_orgsyncId_u1_S1").has_value();
        EXPECT_EQ(defaults->stringForKey("imsdk_orgUsersyncId_u1_S1").has_value(), org);
        return org;
    }
};

TEST_F(LoginManagerSyncPositionTest, AStoreHoldingTheOrganisationIsBroughtUpToDate)
{
    EXPECT_TRUE(positionsStandAfterSignIn(true, true));
}

TEST_F(LoginManagerSyncPositionTest, AStoreWithoutItsUsersGetsTheOrganisationWhole)
{
    EXPECT_FALSE(positionsStandAfterSignIn(true, false));
}

TEST_F(LoginManagerSyncPositionTest, AStoreWithoutItsUnitsGetsTheOrganisationWhole)
{
    EXPECT_FALSE(positionsStandAfterSignIn(false, true));
}

// A store that cannot be opened says nothing of what its file holds: the next sign-in that opens
// it brings it up to date from where it stood.
TEST_F(LoginManagerSyncPositionTest, AStoreThatCannotBeOpenedKeepsItsPositions)
{
    ASSERT_TRUE(oskit::FileManager::createFolder(oskit::AppFolders::documents() / "Ann@S1.db"));
    auto defaults = oskit::UserDefaults::standard();
    defaults->setString("imsdk_orgsyncId_u1_S1", "12");
    defaults->setString("imsdk_orgUsersyncId_u1_S1", "4");
    EXPECT_TRUE(signIn());
    EXPECT_FALSE(XJDataHelper::isOpen());
    EXPECT_EQ(defaults->stringForKey("imsdk_orgsyncId_u1_S1"), "12");
    EXPECT_EQ(defaults->stringForKey("imsdk_orgUsersyncId_u1_S1"), "4");
}

TEST_F(LoginManagerTest, OnlyASignInOnAnotherPhoneEndsTheSession)
{
    ASSERT_TRUE(signIn());
    MessagingFrame desktop;
    desktop.cmdCode = XJCmdCode::CMD_NTE_OUT();
    desktop.params = {"1"};
    server.pushFrame(desktop);
    MessagingFrame changed;
    changed.cmdCode = XJCmdCode::CMD_NTE_PLATFORM_USERPWD();
    server.pushFrame(changed);
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_NOTIFY_PLATFORM_USERPWD()) > 0; }));
    EXPECT_EQ(posted.count(XJActions::ACTION_NOTIFY_USEROUT_DONE()), 0u);
    EXPECT_TRUE(im().isOnline());

    MessagingFrame phone;
    phone.cmdCode = XJCmdCode::CMD_NTE_OUT();
    phone.params = {"5"};
    phone.props = {{"desc", "signed in on another phone"}};
    server.pushFrame(phone);
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_CONNECT_FAILED()) > 0; }));
    const auto names = posted.names();
    const auto out = std::find(names.begin(), names.end(), XJActions::ACTION_NOTIFY_USEROUT_DONE());
    const auto lost = std::find(names.begin(), names.end(), XJActions::ACTION_CONNECT_FAILED());
    EXPECT_LT(out, lost);
    EXPECT_EQ(std::any_cast<std::string>(posted.last(XJActions::ACTION_NOTIFY_USEROUT_DONE())->object),
              "signed in on another phone");
    EXPECT_FALSE(im().isLogined());

    // No reconnection follows a forced log-out.
    oskit::MainQueue::advanceBy(15000);
    oskit::MainQueue::runUntilIdle();
    EXPECT_EQ(server.acceptedConnections(), 1);
}

TEST_F(LoginManagerTest, TheOrganisationOfTheMapsWebServerIsStoredAfterTheLogin)
{
    testkit::LocalHttpServer web;
    web.routes().Post("/imapp/depts", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_param_value("uid") == "u1"
                            ? R"({"sync_id":"s9","data":[{"dept_id":"D1","name":"Sales",)"
                              R"("users":[{"userid":"U1","name":"Ann"},{"userid":"u2","name":"Bo"}]}]})"
                            : R"({"error_code":3})",
                        "application/json");
    });
    web.start();
    ASSERT_TRUE(signIn({{"servermapinfo", R"([{"login_server":"127.0.0.1","web_server":")" + web.baseUrl() + R"("}])"}}));

    oskit::MainQueue::advanceBy(100);
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACITON_GET_ENTIRE_ORG_DONE()) > 0; }));
    EXPECT_EQ(XJDataHelper::getUsersByParentID("d1").size(), 2u);
    EXPECT_EQ(received(XJCmdCode::CMD_GAO()), 0u);
    EXPECT_FALSE(im().isUpdatingOrg());

    oskit::MainQueue::advanceBy(650);
    ASSERT_TRUE(pumpUntil([&] { return received(XJCmdCode::CMD_GOUI()) == 1; }));
    EXPECT_EQ(server.receivedWithCode(XJCmdCode::CMD_GOUI())[0].props.at("syncid"), "0");
}

// The close awaited by a log-out without a connection once silenced the next session's first
// loss, which was then never retried.
TEST_F(LoginManagerTest, ALogOutWithoutAConnectionLeavesTheNextSessionsLossesReported)
{
    ASSERT_TRUE(signIn());
    server.closeConnections();
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_CONNECT_FAILED()) == 1; }));
    EXPECT_EQ(im().logout(), XJIM::NO_ERR());
    oskit::MainQueue::advanceBy(1000);
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGOUT_OK_DONE()) == 1; }));

    ASSERT_EQ(im().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode("corp", server.host(), server.port(),
                                                                              "ann", "secret", ""),
              XJIM::NO_ERR());
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) == 2; }));
    server.closeConnections();
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_CONNECT_FAILED()) == 2; }));
    oskit::MainQueue::advanceBy(15000);
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) == 3; }));
    EXPECT_EQ(server.acceptedConnections(), 3);
}

// A return to the foreground after a loss signed in at once but left the loss's retry waiting,
// which 15 s later cut the live session and so scheduled the next retry, for good.
TEST_F(LoginManagerTest, AForegroundSignInAfterALossEndsTheRetries)
{
    MessagingFrame answer;
    server.replyTo(5000, answer);
    ASSERT_TRUE(signIn());
    server.closeConnections();
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_CONNECT_FAILED()) == 1; }));
    im().clientEnterForeground();
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) == 2; }));

    for (int second = 0; second < 30; ++second) {
        oskit::MainQueue::advanceBy(1000);
        ASSERT_TRUE(pumpUntil([&] { return im().isOnline(); }));
    }
    // Everything the server did before this answer has reached the client.
    ASSERT_EQ(im().sendCustomCMD_andParams_andProp_andBody(5000, {}, {}, ""), XJIM::NO_ERR());
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_SENDCUSTOMCMD_DONE()) == 1; }));
    EXPECT_EQ(server.acceptedConnections(), 2);
    EXPECT_EQ(received(XJCmdCode::CMD_LGN()), 2u);
    EXPECT_EQ(posted.count(XJActions::ACTION_LOGIN_OK()), 2u);
    EXPECT_EQ(posted.count(XJActions::ACTION_CONNECT_FAILED()), 1u);
}

// An unanswered request was once reported as a correct answer with code "0".
TEST_F(LoginManagerTest, AnUnansweredCodeRequestIsAFailure)
{
    ASSERT_TRUE(signIn());
    server.silentOn(XJCmdCode::CMD_LGSC());
    EXPECT_EQ(im().getSMSCode_andSaasName("13800000000", "corp"), XJIM::NO_ERR());
    // The clock stands still until the request has arrived, so the link's connect cannot time out.
    ASSERT_TRUE(pumpUntil([&] { return received(XJCmdCode::CMD_LGSC()) == 1; }));
    ASSERT_TRUE(pumpUntil([&] {
        clock.clock().advanceMillis(1000);
        return posted.count(XJActions::ACTION_GET_SMSCODE_DONE()) > 0;
    }));
    auto dict = std::any_cast<std::map<std::string, std::any>>(posted.last(XJActions::ACTION_GET_SMSCODE_DONE())->object);
    EXPECT_EQ(std::any_cast<std::string>(dict.at("IMSDK_ERRORCODE")), "-2");
}

} // namespace
