/*
 * Checks how the file server's address is derived from the login info. Each case stores a login
 * server and a server list in the static signed-in user, then reads the result both as text and as
 * a server object, which must agree.
 */
#include "IMSDK/network/XJSignedInUser.h"

#include <gtest/gtest.h>

namespace {

struct FileServerCase {
    const char* name;
    XJLoginInfo::ServerList servers;
    std::string expectedHost;
};

class FileServerTest : public ::testing::TestWithParam<FileServerCase> {
protected:
    // The login info is static, so it is cleared to keep one case from reaching the next.
    void TearDown() override { XJSignedInUser::setLoginInfo(nullptr); }
};

TEST_P(FileServerTest, ChoosesTheFileServerOfTheLoginReply)
{
    auto info = std::make_shared<XJLoginInfo>();
    info->setLoginServer("10.0.0.5");
    info->setFileServerArray(GetParam().servers);
    XJSignedInUser::setLoginInfo(info);

    EXPECT_EQ(XJSignedInUser::fileHost(), GetParam().expectedHost);
    const auto server = XJSignedInUser::fileServer();
    // Joins address and port the way fileHost() does, with a missing address read as empty text.
    EXPECT_EQ(server->ip().value_or("") + ":" + std::to_string(server->port()), GetParam().expectedHost);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FileServerTest,
    ::testing::Values(
        FileServerCase{"NoneNamedMeansTheLoginServer", {}, "10.0.0.5:6667"},
        FileServerCase{"TheFirstNamed",
                       {XJServerInfo::initWithIP_andPort("10.0.0.9", 7000),
                        XJServerInfo::initWithIP_andPort("10.0.0.8", 7001)},
                       "10.0.0.9:7000"},
        FileServerCase{"OneOnTheLoginServerWins",
                       {XJServerInfo::initWithIP_andPort("10.0.0.9", 7000),
                        XJServerInfo::initWithIP_andPort("10.0.0.5", 7002),
                        XJServerInfo::initWithIP_andPort("10.0.0.5", 7003)},
                       "10.0.0.5:7002"},
        FileServerCase{"EmptyAddressAndZeroPortFallBack",
                       {XJServerInfo::initWithIP_andPort("", 0)},
                       "10.0.0.5:6667"},
        FileServerCase{"MissingAddressKeepsItsPort",
                       {XJServerInfo::initWithIP_andPort(std::nullopt, 7100)},
                       "10.0.0.5:7100"}),
    [](const auto& info) { return std::string(info.param.name); });

// Without login info the address part is empty and only the default port remains.
TEST(FileServerWithoutLogin, NamesNoAddressAndTheDefaultPort)
{
    XJSignedInUser::setLoginInfo(nullptr);
    EXPECT_EQ(XJSignedInUser::fileHost(), ":6667");
}

} // namespace
