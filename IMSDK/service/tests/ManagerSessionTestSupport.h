#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "IMSDK/network/tests/SessionTestSupport.h"
#include "IMSDK/service/tests/FacadeTestSupport.h"
#include "IMSDK/utilites/XJCmdCode.h"
#include "oskit/foundation/NotificationRecorder.h"
#include "servers/messaging/MessagingServer.h"

// The facade signed in as "u1" (server id "S1") to the loopback messaging server, which answers
// the requests as each test scripts them and pushes notices. The account database can be read
// with the sqlite3 tool as well.
class ManagerSessionTest : public FacadeTest {
protected:
    using Frame = testkit::MessagingFrame;
    using Props = std::map<std::string, std::string>;

    void SetUp() override
    {
        FacadeTest::SetUp();
        server.replyTo(XJCmdCode::CMD_OUT(), Frame());
        server.replyTo(XJCmdCode::CMD_LGN(), frame({"u1", "S1", "ann", "Ann", "sess", "srv", "0", "0"}));
        server.start();
        ASSERT_EQ(im().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode("corp", server.host(), server.port(),
                                                                                   "ann", "secret", ""),
                  XJIM::NO_ERR());
        ASSERT_TRUE(waitFor(XJActions::ACTION_LOGIN_OK()));
    }

    static Frame frame(std::vector<std::string> params, Props props = {}, std::string content = {}, uint8_t status = 0)
    {
        Frame frame;
        frame.params = std::move(params);
        frame.props = std::move(props);
        frame.content = std::move(content);
        frame.cmdStatus = status;
        return frame;
    }

    void push(int16_t code, Frame notice)
    {
        notice.cmdCode = code;
        server.pushFrame(std::move(notice));
    }

    // Everything pushed before has been handled once the client reports this notice of its own.
    void fence()
    {
        const auto seen = posted.count(XJActions::ACTION_NTE_PLATFORM_SETGGROUPMSGFLAG_DONE());
        push(XJCmdCode::CMD_NTE_PLATFORM_GSMF(), frame({"d0"}, {{"data", "fence;0"}}));
        ASSERT_TRUE(waitFor(XJActions::ACTION_NTE_PLATFORM_SETGGROUPMSGFLAG_DONE(), seen + 1));
    }

    bool waitFor(const std::string& action, std::size_t count = 1)
    {
        return sessiontest::pumpUntil([&] { return posted.count(action) >= count; });
    }

    std::vector<Frame> sent(int16_t code) const { return server.receivedWithCode(code); }

    bool waitForSent(int16_t code, std::size_t count = 1)
    {
        return sessiontest::pumpUntil([&] { return sent(code).size() >= count; });
    }

    // What the sqlite3 tool prints for the statements on the account's database, one row per
    // line with "|" between columns.
    std::string sqlite(const std::string& sql) const
    {
        const auto script = home.path / "script.sql";
        std::ofstream(script) << sql << "\n";
        const auto database = oskit::AppFolders::documents() / "Ann@S1.db";
        const std::string command = "sqlite3 -batch '" + database.string() + "' < '" + script.string() + "' 2>&1";
        std::string output;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char chunk[4096];
            for (std::size_t read; (read = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
                output.append(chunk, read);
            ::pclose(pipe);
        }
        return output;
    }

    testkit::MessagingServer server;
    oskit::NotificationRecorder posted;
};
