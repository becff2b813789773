/*
 * Checks which file server is picked for a login whose host is fixed at 10.0.0.1. Each row pairs a
 * server list with the address and port expected for it, and the row's name is printed when a
 * check fails.
 */
#include "IMSDK/filetransfer/XJFileNetworkUtil.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJServerInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(FileServerChoice, ServerOnTheLoginHostWinsThenTheFirstThenTheLoginHost) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, uint64_t>> listed;
        std::string ip;
        uint64_t port;
    };
    const Case cases[] = {
        {"none listed", {}, "10.0.0.1", 6667},
        {"first listed", {{"10.0.0.7", 7000}, {"10.0.0.8", 7001}}, "10.0.0.7", 7000},
        {"second on the login host", {{"10.0.0.7", 7000}, {"10.0.0.1", 7001}}, "10.0.0.1", 7001},
        {"port 0", {{"10.0.0.7", 0}}, "10.0.0.7", 6667},
        {"empty address", {{"", 7002}}, "10.0.0.1", 7002},
    };
    for (const auto& c : cases) {
        XJLoginInfo info;
        info.setLoginServer("10.0.0.1");
        XJLoginInfo::ServerList servers;
        for (const auto& [ip, port] : c.listed) servers.push_back(XJServerInfo::initWithIP_andPort(ip, port));
        info.setFileServerArray(servers);
        const auto chosen = XJFileNetworkUtil::fileServerOf(info);
        EXPECT_EQ(chosen->ip(), c.ip) << c.name;
        EXPECT_EQ(chosen->port(), c.port) << c.name;
    }
}

}  // namespace
