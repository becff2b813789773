/*
 * Drives the dump pages over real HTTP: the fixture starts the singleton session on a free
 * loopback port, and its tests run curl as a child process and compare the raw answer. The page
 * owner writes fixed marks into the body, which show which callback ran and with what argument.
 * Start and Stop run on the network thread, while curl blocks only the test's own thread, so the
 * page can be served meanwhile. The last test does without the fixture and checks refused starts
 * and a restart.
 */
#include "platform/smpn/SmpnClientDumpSession.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/connprovider/tests/ProviderTestSupport.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/tests/RuntimeThreads.h"

namespace {
// Each callback appends to the html it is given and leaves what is already there. The tree and
// table marks escape the name themselves, since the name comes from the request.
class PageOwner : public ISmpnDumpSessionSink {
 public:
  void OnDumpStat(CRtString& html) override { html += "<b>meetings</b>"; }
  void OnDumpSdempTree(CRtString& html, const CRtString& name) override { html += "tree of " + HtmlEscape(name); }
  void OnDumpSdempTable(CRtString& html, const CRtString& name) override { html += "table of " + HtmlEscape(name); }
  void OnDumpSdempConn(CRtString& html, const CRtString&, uint32_t number) override {
    html += "peer " + std::to_string(number);
  }
};

// What curl gets for the path, with its exit code after "#"; curlOptions go before the URL.
std::string Fetch(uint16_t port, const std::string& path, const std::string& curlOptions = "") {
  // The single quotes keep the shell from acting on characters such as < and " in a path, so a
  // path must not hold a single quote itself. With -g, curl sends brackets and braces as they are.
  // The echo runs whatever curl returns, so a failed request still yields its code, as in "#52".
  const std::string command = "curl -s --max-time 20 -g " + curlOptions + " 'http://127.0.0.1:" +
                              std::to_string(port) + path + "'; echo \"#$?\"";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0) output.append(chunk, n);
    ::pclose(pipe);
  }
  return output;
}

// The owner is a member of the fixture, so it outlives the session that points to it: TearDown
// stops the session before members are destroyed.
class SmpnDumpSessionTest : public testing::Test {
 protected:
  void SetUp() override {
    m_port = FreeLoopbackPort(SOCK_STREAM);
    RunOn(m_network, [this] { ASSERT_EQ(RT_OK, CSmpnClientDumpSession::Instance()->Start("127.0.0.1", m_port, &m_owner)); });
  }
  void TearDown() override {
    RunOn(m_network, [] { CSmpnClientDumpSession::Instance()->Stop(); });
    // Runs after Stop so that deletions the stop has put off are done before the next test asks
    // for the singleton.
    RunDeferredDeletions({m_network});
  }

  CRtThread* m_network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
  PageOwner m_owner;
  uint16_t m_port = 0;
};

TEST_F(SmpnDumpSessionTest, ServesTheHomeAndMeetingPages) {
  const std::string home = Fetch(m_port, "/stat");
  EXPECT_EQ(0u, home.find("<html><head><title>"));
  // Having "#0" right after the page's last line break shows that nothing follows the page and
  // that curl ended without error.
  EXPECT_NE(std::string::npos, home.find("</h2>\n<b>meetings</b></body></html>\r\n#0"));

  const std::string tree = Fetch(m_port, "/sdemptree=12-345");
  EXPECT_NE(std::string::npos,
            tree.find("<h3>Meeting Info of 12-345:</h3><a href=\"/stat\">Home</a> | "
                      "<a href=\"/sdempconn=12-345\">Sdemp Peer</a> | <b>Sdemp Tree</b> | "
                      "<a href=\"/sdemptbl=12-345\">Sdemp Table</a><br><br>tree of 12-345</body>\r\n#0"))
      << tree;
  EXPECT_NE(std::string::npos, Fetch(m_port, "/sdemptbl=7").find("<b>Sdemp Table</b><br><br>table of 7</body>"));
  // The number may follow a name and a colon or stand alone: "peer:42" reaches the owner as 42,
  // and "17" as 17.
  EXPECT_NE(std::string::npos, Fetch(m_port, "/sdempconn=peer:42").find("<b>Sdem Peer</b>"));
  EXPECT_NE(std::string::npos, Fetch(m_port, "/sdempconn=peer:42").find("peer 42</body>"));
  EXPECT_NE(std::string::npos, Fetch(m_port, "/sdempconn=17").find("peer 17</body>"));
}

// What the page echoes from the request is escaped, and a name of any length fits.
TEST_F(SmpnDumpSessionTest, EchoedNamesAreEscapedAndUnbounded) {
  const std::string hostile = Fetch(m_port, "/sdemptree=<script>alert(1)</script>\"x");
  EXPECT_EQ(std::string::npos, hostile.find("<script>")) << hostile;
  EXPECT_NE(std::string::npos, hostile.find("Meeting Info of &lt;script&gt;alert(1)&lt;/script&gt;&quot;x:"));
  // The name is echoed in the heading and again inside the link attributes, so both places are
  // checked; the quote must become &quot; to stay within an attribute.
  EXPECT_NE(std::string::npos, hostile.find("href=\"/sdempconn=&lt;script&gt;"));

  const std::string name(3000, 'n');
  const std::string page = Fetch(m_port, "/sdemptbl=" + name);
  EXPECT_NE(std::string::npos, page.find("<a href=\"/sdemptree=" + name + "\">Sdemp Tree</a>"));
  EXPECT_NE(std::string::npos, page.find("table of " + name + "</body>\r\n#0"));
}

TEST_F(SmpnDumpSessionTest, UnknownPathClosesWithoutAnswer) {
  const std::string answer = Fetch(m_port, "/other");
  EXPECT_EQ("#52\n", answer);  // curl: empty reply from server
}

// The pages are only read: another method is answered with an error at once and its connection
// closed, instead of a client left waiting; the page still serves the next request.
TEST_F(SmpnDumpSessionTest, OtherMethodsAreRefusedAndClosed) {
  // With -i curl prints the response headers before the body, which lets the checks below find the
  // status line at position 0.
  for (const char* options : {"-i -X POST --data-binary 'tree=1'", "-i -X DELETE", "-i -X PUT --data-binary ''"}) {
    SCOPED_TRACE(options);
    const std::string answer = Fetch(m_port, "/stat", options);
    EXPECT_EQ(0u, answer.find("HTTP/1.1 501 Not Implemented\r\n")) << answer;
    EXPECT_NE(std::string::npos, answer.find("Connection: close\r\n")) << answer;
    EXPECT_EQ(std::string::npos, answer.find("<b>meetings</b>")) << answer;
    // The output ends in "#", the exit code and a line break, so its last three characters are
    // "#0\n" when curl saw a complete answer.
    EXPECT_EQ("#0\n", answer.substr(answer.size() - 3)) << answer;
  }
  EXPECT_NE(std::string::npos, Fetch(m_port, "/stat").find("<b>meetings</b></body></html>\r\n#0"));
}

TEST(SmpnDumpSessionStartTest, RefusesBadStarts) {
  PageOwner owner;
  CRtThread* network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
  RunOn(network, [&] {
    CSmpnClientDumpSession* page = CSmpnClientDumpSession::Instance();
    // The three refused starts must leave the session unstarted, or the valid start after them
    // would answer RT_ERROR_ALREADY_INITIALIZED.
    EXPECT_EQ(RT_ERROR_INVALID_ARG, page->Start("", 80, &owner));
    EXPECT_EQ(RT_ERROR_INVALID_ARG, page->Start("127.0.0.1", 0, &owner));
    EXPECT_EQ(RT_ERROR_INVALID_ARG, page->Start("127.0.0.1", 80, nullptr));
    EXPECT_EQ(RT_OK, page->Start("127.0.0.1", FreeLoopbackPort(SOCK_STREAM), &owner));
    EXPECT_EQ(RT_ERROR_ALREADY_INITIALIZED, page->Start("127.0.0.1", 81, &owner));
    page->Stop();
    EXPECT_NE(nullptr, CSmpnClientDumpSession::Instance());  // a new one after the stop
    // This instance was not started; stopping it as well leaves no session behind for a later
    // test.
    CSmpnClientDumpSession::Instance()->Stop();
  });
  RunDeferredDeletions({network});
}
}  // namespace
