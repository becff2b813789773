// The facade signed in to the loopback messaging server over a real socket.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/service/tests/FacadeTestSupport.h"
#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "servers/messaging/MessagingServer.h"

using sessiontest::pumpUntil;
using testkit::MessagingFrame;
using testkit::MessagingServer;

namespace {

// In these tests status 0 goes with an accepted login and status 1 with a refused one, whose first
// parameter is the error code.
MessagingFrame loginReply(uint8_t status, std::vector<std::string> params)
{
    MessagingFrame reply;
    reply.cmdStatus = status;
    reply.params = std::move(params);
    return reply;
}

}  // namespace

// Adds a loopback server and a notification recorder to the facade fixture. The server is not
// started in SetUp, so a test can script its replies first; the order is replyTo, silentOn or the
// like, then start, then login.
class FacadeSessionTest : public FacadeTest {
protected:
    void SetUp() override
    {
        FacadeTest::SetUp();
        // A log-out command gets an empty answer in each test, without the test having to script
        // it.
        server.replyTo(XJCmdCode::CMD_OUT(), MessagingFrame());
    }

    // Returns only the immediate result. Acceptance or refusal arrives later as a notification, so
    // callers pump the main loop for it. Call it after the server has started.
    int64_t login()
    {
        return im().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode("corp", server.host(), server.port(),
                                                                                "ann", "secret", "");
    }

    // True once the accepted login has been announced. If the call itself is refused, the && stops
    // there and nothing is waited for.
    bool signIn()
    {
        server.replyTo(XJCmdCode::CMD_LGN(), loginReply(0, {"u1", "S1", "ann", "Ann", "sess", "srv", "0", "0"}));
        server.start();
        return login() == XJIM::NO_ERR() && pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) > 0; });
    }

    MessagingServer server;
    // Counts add up over the whole test, so a second login is awaited as a count of 2, not as a
    // new 1.
    oskit::NotificationRecorder posted;
};

TEST_F(FacadeSessionTest, AnAcceptedLoginPutsTheSessionOnline)
{
    ASSERT_TRUE(signIn());
    EXPECT_TRUE(im().isOnline());
    EXPECT_TRUE(im().isLogined());
    ASSERT_NE(im().loginInfo(), nullptr);
    EXPECT_EQ(im().loginInfo()->userID(), "u1");
    EXPECT_EQ(im().loginInfo()->domain(), "corp");
    EXPECT_EQ(oskit::UserDefaults::standard()->stringForKey("IMSDK_DBNAME"), "Ann@S1.db");

    // Parameter 0 is the account, 1 the domain and 3 the password field.
    const auto sent = server.receivedWithCode(XJCmdCode::CMD_LGN());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params.at(0), "ann");
    EXPECT_EQ(sent[0].params.at(1), "corp");
    EXPECT_NE(sent[0].params.at(3), "secret");  // the password travels enciphered

    // A second login while online is refused by the facade itself.
    EXPECT_EQ(login(), XJIM::ERR_EXCEPTION());
}

TEST_F(FacadeSessionTest, ARefusedLoginIsReportedWithItsCode)
{
    // The refusal travels in the reply: login() still returns NO_ERR, and "29" comes back under
    // IMSDK_ERRORCODE.
    server.replyTo(XJCmdCode::CMD_LGN(), loginReply(1, {"29"}));
    server.start();
    ASSERT_EQ(login(), XJIM::NO_ERR());
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_FAILED()) > 0; }));
    // any_cast throws unless the type matches exactly, so the payload must be this very map type
    // and the code a std::string, not a number.
    auto dict = std::any_cast<std::map<std::string, std::any>>(posted.last(XJActions::ACTION_LOGIN_FAILED())->object);
    EXPECT_EQ(std::any_cast<std::string>(dict.at("IMSDK_ERRORCODE")), "29");
    EXPECT_FALSE(im().isOnline());
}

TEST_F(FacadeSessionTest, OnlineRequestsReachTheServer)
{
    ASSERT_TRUE(signIn());
    loadMySelf("u1", "Ann");
    auto peer = user("u2", "Bo");

    auto msg = im().sendNomalMessage_to("hello", peer);
    ASSERT_NE(msg, nullptr);
    // Read before the main loop runs again, so the message still has its initial status.
    EXPECT_EQ(msg->status(), XJMessage::MSG_STATUS_DEFAULT());
    EXPECT_EQ(im().getAllGroups(), XJIM::NO_ERR());
    // The session is online, so this refusal comes from the argument check on the 1001 entries.
    EXPECT_EQ(im().createGroup_withDesc_withPic_withUserList("G", "", "", std::vector<std::string>(1001, "u")),
              XJIM::ERR_PARAM_ILLEGAL());
    // Three frames are expected: the login, the message and the group list. Waiting is needed
    // because they cross a real socket.
    ASSERT_TRUE(server.waitForReceived(3));

    const auto sent = server.receivedWithCode(XJCmdCode::CMD_MSG());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params.at(0), "u2@S1");
    EXPECT_NE(sent[0].content.find("<Text>hello</Text>"), std::string::npos);
    EXPECT_EQ(server.receivedWithCode(XJCmdCode::CMD_GLT()).size(), 1u);
}

TEST_F(FacadeSessionTest, AnOnlineSessionSendsAKeepAliveEvery20Seconds)
{
    ASSERT_TRUE(signIn());
    // The main queue's time moves only by these steps: nothing is sent at 19999 ms, the first
    // keep-alive goes out at 20000 ms, and another 20000 ms brings the second, so the timer
    // repeats.
    oskit::MainQueue::advanceBy(19999);
    EXPECT_TRUE(server.receivedWithCode(XJCmdCode::CMD_CCL()).empty());
    oskit::MainQueue::advanceBy(1);
    ASSERT_TRUE(pumpUntil([&] { return server.receivedWithCode(XJCmdCode::CMD_CCL()).size() == 1; }));
    oskit::MainQueue::advanceBy(20000);
    ASSERT_TRUE(pumpUntil([&] { return server.receivedWithCode(XJCmdCode::CMD_CCL()).size() == 2; }));
    EXPECT_EQ(server.receivedWithCode(XJCmdCode::CMD_CCL()).back().params, std::vector<std::string>{"\n"});
}

TEST_F(FacadeSessionTest, ALostConnectionIsSignedInAgain15SecondsLater)
{
    ASSERT_TRUE(signIn());
    server.closeConnections();
    // The loss must be noticed before the clock moves, because the 15 seconds count from then.
    ASSERT_TRUE(pumpUntil([&] { return !im().isOnline(); }));
    EXPECT_TRUE(im().isLogined()) << "a lost connection keeps the session while it reconnects";

    oskit::MainQueue::advanceBy(14999);
    // The count includes the first connection, so 1 means that no retry has been made at 14999 ms.
    EXPECT_EQ(server.acceptedConnections(), 1);
    oskit::MainQueue::advanceBy(1);
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGIN_OK()) == 2; }));
    EXPECT_EQ(server.acceptedConnections(), 2);
    EXPECT_TRUE(im().isOnline());
    // The retry repeats the account and domain of the first login without a new call from the
    // test.
    const auto logins = server.receivedWithCode(XJCmdCode::CMD_LGN());
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[1].params.at(0), "ann");
    EXPECT_EQ(logins[1].params.at(1), "corp");
}

TEST_F(FacadeSessionTest, AServerThatStaysDownIsTriedAgainEvery15Seconds)
{
    ASSERT_TRUE(signIn());
    // Set after signIn(), so that the first login is still answered.
    server.closeOn(XJCmdCode::CMD_LGN());  // the next sign-ins are cut off
    server.closeConnections();
    ASSERT_TRUE(pumpUntil([&] { return !im().isOnline(); }));
    // Starts at 2 because the server has already recorded the login from signIn(). The retries at
    // 15 and 30 seconds bring the total to 3.
    for (int attempt = 2; attempt <= 3; ++attempt) {
        oskit::MainQueue::advanceBy(15000);
        ASSERT_TRUE(pumpUntil([&] { return server.receivedWithCode(XJCmdCode::CMD_LGN()).size() == static_cast<size_t>(attempt); }));
        // The cut connection has to be gone and the queue drained before the next 15 seconds, so
        // that the client can handle this loss and schedule its next try.
        ASSERT_TRUE(pumpUntil([&] { return server.openConnections() == 0; }));
        oskit::MainQueue::runUntilIdle();
    }
    EXPECT_FALSE(im().isOnline());
}

TEST_F(FacadeSessionTest, LogOutEndsTheSessionAndForgetsTheLoginInfo)
{
    ASSERT_TRUE(signIn());
    EXPECT_EQ(im().logout(), XJIM::NO_ERR());
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_LOGOUT_OK_DONE()) > 0; }));
    EXPECT_EQ(im().loginInfo(), nullptr);
    EXPECT_FALSE(im().isOnline());
    // After the log-out, requests are refused just as they are before a first login.
    EXPECT_EQ(im().getAllGroups(), XJIM::ERR_USER_OFFLINE());
}

TEST_F(FacadeSessionTest, ACodeRequestThatFindsNoServerReportsItsFailure)
{
    // The code goes to the login server of the last attempt, here a port where nobody listens.
    im().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode("corp", "127.0.0.1", 1, "ann", "pw", "");
    EXPECT_EQ(im().getSMSCode_andSaasName("13800000000", "corp"), XJIM::NO_ERR());
    // The link's wait runs on the virtual clock: move it on while the main loop works.
    ASSERT_TRUE(pumpUntil([&] {
        // The condition is evaluated repeatedly, and each pass adds a second until the wait runs
        // out.
        clock.clock().advanceMillis(1000);
        return posted.count(XJActions::ACTION_GET_SMSCODE_DONE()) > 0;
    }));
    auto dict = std::any_cast<std::map<std::string, std::any>>(posted.last(XJActions::ACTION_GET_SMSCODE_DONE())->object);
    // No connection gives "-2" here, while a login left unanswered gives "-1".
    EXPECT_EQ(std::any_cast<std::string>(dict.at("IMSDK_ERRORCODE")), "-2");
}

TEST_F(FacadeSessionTest, AnUnansweredLoginFailsAfterTheRequestTimeOut)
{
    server.silentOn(XJCmdCode::CMD_LGN());
    server.start();
    ASSERT_EQ(login(), XJIM::NO_ERR());
    // Time stands still until the request has arrived, so that the delay measured is the wait for
    // the answer and not for the connection.
    ASSERT_TRUE(pumpUntil([&] { return !server.receivedWithCode(XJCmdCode::CMD_LGN()).empty(); }));
    oskit::MainQueue::advanceBy(14000);
    EXPECT_EQ(posted.count(XJActions::ACTION_LOGIN_FAILED()), 0u);
    // One-second steps find the time-out without fixing its exact length; the check above only
    // requires more than 14 seconds.
    ASSERT_TRUE(pumpUntil([&] {
        oskit::MainQueue::advanceBy(1000);
        return posted.count(XJActions::ACTION_LOGIN_FAILED()) > 0;
    }));
    auto dict = std::any_cast<std::map<std::string, std::any>>(posted.last(XJActions::ACTION_LOGIN_FAILED())->object);
    EXPECT_EQ(std::any_cast<std::string>(dict.at("IMSDK_ERRORCODE")), "-1");
    EXPECT_FALSE(im().isLogined());
}

TEST_F(FacadeSessionTest, ACustomCommandsReplyComesBackWithItsParts)
{
    MessagingFrame answer;
    answer.params = {"first", "second"};
    answer.props = {{"key", "value"}};
    answer.content = "body text";
    // Scripted before signIn(), which starts the server.
    server.replyTo(5000, answer);
    ASSERT_TRUE(signIn());

    EXPECT_EQ(im().sendCustomCMD_andParams_andProp_andBody(5000, {"p"}, {{"k", "v"}}, "hello"), XJIM::NO_ERR());
    ASSERT_TRUE(pumpUntil([&] { return posted.count(XJActions::ACTION_SENDCUSTOMCMD_DONE()) > 0; }));
    auto dict =
        std::any_cast<std::map<std::string, std::any>>(posted.last(XJActions::ACTION_SENDCUSTOMCMD_DONE())->object);
    // The code is stored as int64_t; any_cast to a plain int would throw.
    EXPECT_EQ(std::any_cast<int64_t>(dict.at("IMSDK_CMDCODE")), 5000);
    EXPECT_EQ(std::any_cast<std::vector<std::string>>(dict.at("IMSDK_CMDPARAMS")),
              (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(std::any_cast<std::string>(dict.at("IMSDK_CMDBODY")), "body text");
    // Success is shown by the absence of the error key, not by a zero code.
    EXPECT_FALSE(dict.count("IMSDK_ERRORCODE"));

    // The outgoing half: parameters, properties and body must reach the server unchanged.
    const auto sent = server.receivedWithCode(5000);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params, std::vector<std::string>{"p"});
    EXPECT_EQ(sent[0].props.at("k"), "v");
    EXPECT_EQ(sent[0].content, "hello");
}
