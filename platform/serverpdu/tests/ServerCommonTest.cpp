/*
 * Tests the host lookup, the conference id read from a key, and the text forms of address lists
 * and protocols. The lookup of localhost is compared with what the getent tool prints on the same
 * machine, so that test needs getent; the others compare with fixed values.
 */
#include "platform/serverpdu/ServerCommon.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "platform/network/RtLog.h"
#include "platform/serverpdu/ServerAddr.h"

namespace {
std::set<std::string> GetentAddresses(const std::string& host) {
  std::set<std::string> addresses;
  if (FILE* pipe = ::popen(("getent ahostsv4 " + host + "; getent ahostsv6 " + host).c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof(line), pipe)) {
      // The width 127 leaves one byte for the terminating null; repeated addresses, which getent
      // prints once per socket type, collapse in the set.
      char address[128];
      if (std::sscanf(line, "%127s", address) == 1) addresses.insert(address);
    }
    ::pclose(pipe);
  }
  return addresses;
}

TEST(ServerCommonTest, ResolvesLikeTheSystemResolver) {
  std::vector<CRtString> result;
  GetIpWithHostName("localhost", result);
  ASSERT_FALSE(result.empty());
  const std::set<std::string> expected = GetentAddresses("localhost");
  // The check runs one way: an address that getent knows and the lookup leaves out does not fail
  // the test.
  for (const CRtString& address : result) EXPECT_TRUE(expected.count(address)) << address;
}

// The longest IPv6 texts come back whole, not as the empty text.
TEST(ServerCommonTest, LongIpv6TextsAreKeptWhole) {
  for (const char* address : {"2001:db8:1234:5678:9abc:def0:1234:5678", "::ffff:192.168.100.200"}) {
    std::vector<CRtString> result;
    GetIpWithHostName(address, result);
    ASSERT_FALSE(result.empty()) << address;
    EXPECT_EQ(address, result.front());
  }
}

TEST(ServerCommonTest, UnresolvableNamesGiveAnEmptyList) {
  std::vector<CRtString> result;
  GetIpWithHostName("no-such-host.invalid", result);
  EXPECT_TRUE(result.empty());
  GetIpWithHostName(nullptr, result);
  EXPECT_TRUE(result.empty());
}

TEST(ServerCommonTest, ConferenceIdOfAKey) {
  // The number after the dash may carry a space and a sign, and reading stops at the first other
  // character, so "12-3x" gives 3 and "12-" gives 0.
  const std::pair<const char*, int> cases[] = {{"12-345", 345}, {"345", 345}, {"12-", 0}, {"12-3x", 3}, {"1- -7", -7}};
  for (const auto& [key, id] : cases) EXPECT_EQ(id, GetConfIdFromKey(key)) << key;
}

TEST(ServerCommonTest, AddressListTextAndProtocolNames) {
  EXPECT_EQ("tcp://10.0.0.1:443;udp://10.0.0.2:80;",
            ServerAddrListText({{"10.0.0.1", 443, NET_PROTOCOL_TCP}, {"10.0.0.2", 80, NET_PROTOCOL_UDP}}));
  EXPECT_EQ("", ServerAddrListText({}));
  const uint64_t before = RtGetAssertFailedCount();
  EXPECT_STREQ("", GetProtocolName(7));
  EXPECT_EQ(before + 1, RtGetAssertFailedCount());
  EXPECT_STREQ("tcpmt", GetProtocolName(6));
}
}  // namespace
