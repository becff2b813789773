/*
 * Checks how the channel manager splits a text into a CRtHttpUrl or refuses it, using a table of
 * inputs and expected parts. A second test looks at the texts the proxy connector's UrlText builds
 * from addresses, then passes one of them to the same CreateUrl, which ties the two formats
 * together. Neither test opens a connection.
 */
#include "platform/network/RtChannelManager.h"

#include <gtest/gtest.h>

#include "platform/network/RtConnectorHttpProxyT.h"
#include "platform/network/RtConnectorWrapper.h"
#include "platform/network/RtSocketStream.h"
#include "platform/network/RtTransportTcp.h"

TEST(RtChannelManagerTest, CreateUrlSplitsOrRefusesTheText) {
  struct Case {
    const char* text;
    RtResult result;
    const char* host;
    uint16_t port;
    const char* path;
    // Without force the port is dropped when it is the scheme's default: http on 80 gives "host",
    // while 8080 stays. With force it is printed even then, so the file URL, which has no host,
    // gives ":0".
    const char* hostPort;
    const char* forcedHostPort;
  } cases[] = {
      {"https://example.test", RT_OK, "example.test", 443, "/", "example.test", "example.test:443"},
      {"http://10.0.0.1:8080/a/b?q=1#frag", RT_OK, "10.0.0.1", 8080, "/a/b?q=1#frag", "10.0.0.1:8080", "10.0.0.1:8080"},
      {"HTTP://host:80", RT_OK, "host", 80, "/", "host", "host:80"},
      {"http://[::1]:8443", RT_OK, "::1", 8443, "/", "[::1]:8443", "[::1]:8443"},
      {"http://host?x", RT_OK, "host", 80, "/?x", "host", "host:80"},
      {"ftp://host", RT_ERROR_FAILURE, "", 0, "", "", ""},
      {"host:80", RT_ERROR_FAILURE, "", 0, "", "", ""},
      {"http://:80", RT_ERROR_FAILURE, "", 0, "", "", ""},
      {"http://host:0", RT_OK, "host", 80, "/", "host", "host:80"},        // no port: the default
      {"http://host:65617", RT_OK, "host", 81, "/", "host:81", "host:81"},  // modulo 65536
      {"http://host:8x", RT_OK, "host", 8, "/", "host:8", "host:8"},
      {"  file:///etc/x", RT_OK, "", 0, "/etc/x", "", ":0"},
      {"http://", RT_ERROR_FAILURE, "", 0, "", "", ""},
      {"http://[::1", RT_ERROR_FAILURE, "", 0, "", "", ""},
      {"http://user@host", RT_ERROR_FAILURE, "", 0, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh pointer per case, so the null check after a refusal does not depend on the URL of
    // the case before.
    CRtAutoPtr<CRtHttpUrl> url;
    ASSERT_EQ(c.result, CRtChannelManager::Instance()->CreateUrl(url, c.text));
    if (c.result != RT_OK) {
      EXPECT_EQ(nullptr, url.Get());
      continue;
    }
    EXPECT_EQ(c.host, url->GetHost());
    EXPECT_EQ(c.port, url->GetPort());
    EXPECT_EQ(c.path, url->GetPath());
    EXPECT_EQ(c.hostPort, url->GetHostPort(false));
    EXPECT_EQ(c.forcedHostPort, url->GetHostPort(true));
  }
}

TEST(RtChannelManagerTest, TunnelUrlOfTheHttpProxyConnector) {
  using Connector = CRtConnectorHttpProxyT<CRtConnectorWrapper, CRtTransportTcp, CRtSocketStream>;
  // Port 443 selects https and is left out of the text; port 80 is written out although it is the
  // default of http.
  EXPECT_EQ("https://10.1.2.3", Connector::UrlText(CRtInetAddr("10.1.2.3", 443)));
  EXPECT_EQ("http://10.1.2.3:80", Connector::UrlText(CRtInetAddr("10.1.2.3", 80)));
  EXPECT_EQ("http://[::1]:8080", Connector::UrlText(CRtInetAddr("::1", 8080)));
  // Every text the connector builds must be one the channel manager accepts.
  CRtAutoPtr<CRtHttpUrl> url;
  EXPECT_EQ(RT_OK, CRtChannelManager::Instance()->CreateUrl(url, Connector::UrlText(CRtInetAddr("::1", 443))));
  EXPECT_EQ("[::1]:443", url->GetHostPort(true));
}
