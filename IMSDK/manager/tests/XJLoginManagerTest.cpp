/*
 * Checks the host lookup against a table: address texts come back unchanged, "localhost" gives its
 * IPv4 address, and an empty host gives no address.
 */
#include "IMSDK/manager/XJLoginManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct LookupCase {
    const char* host;
    std::optional<std::string> address;
};

class HostLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(HostLookupTest, PrefersIPv4AndKeepsAddressTexts)
{
    EXPECT_EQ(XJLoginManager::getIPWithHostName(GetParam().host), GetParam().address);
}

// The "localhost" case depends on the machine resolving that name to 127.0.0.1.
INSTANTIATE_TEST_SUITE_P(Hosts, HostLookupTest,
                         ::testing::Values(LookupCase{"127.0.0.1", "127.0.0.1"}, LookupCase{"localhost", "127.0.0.1"},
                                           LookupCase{"::1", "::1"}, LookupCase{"", std::nullopt}));

} // namespace
