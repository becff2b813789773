/*
 * Posts one valid SOAP report and then three bad bodies to a conference log server on loopback.
 * The report must be answered with a result, the others with a fault, and the server's list read
 * at the end must hold the first alone.
 */
#include "servers/conflog/ConfLogServer.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <string>

namespace {

TEST(ConfLogServerTest, RecordsReportsWithAnyPrefixesAndRefusesTheRest) {
    ConfLogServer server;
    ASSERT_TRUE(server.start());
    httplib::Client client("127.0.0.1", server.port());
    const char* const xmlType = "text/xml";

    // Another sender's prefixes, and an option with references.
    const auto reply = client.Post(
        ConfLogServer::PATH,
        "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body>"
        "<s:execution xmlns:s=\"urn:TbSiteService\"><key>k</key><requestNo>7</requestNo>"
        "<option>a&amp;b</option></s:execution></e:Body></e:Envelope>",
        xmlType);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // The answer is JSON carried as XML text, so its quotes arrive as &quot;.
    EXPECT_NE(reply->body.find("<executionReturn xsi:type=\"xsd:string\">{&quot;result&quot;:0,&quot;error&quot;:&quot;&quot;}"
                               "</executionReturn>"),
              std::string::npos);

    // In turn: no XML at all, a well-formed envelope without an execution element, and an
    // execution whose key refers to an external entity.
    const std::string refused[] = {
        "not xml",
        "<e:Envelope xmlns:e=\"http://schemas.xmlsoap.org/soap/envelope/\"><e:Body><other/></e:Body></e:Envelope>",
        "<!DOCTYPE e [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><e:Envelope xmlns:e=\"x\"><e:Body>"
        "<execution><key>&x;</key></execution></e:Body></e:Envelope>",
    };
    for (const auto& body : refused) {
        const auto answer = client.Post(ConfLogServer::PATH, body, xmlType);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 500) << body;
        EXPECT_NE(answer->body.find("<faultstring>"), std::string::npos);
    }

    // Read after the refusals, so a count of one also shows that none of them was recorded.
    const auto reports = server.reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].key, "k");
    EXPECT_EQ(reports[0].requestNo, "7");
    // Sent as a&amp;b: the reference is resolved before the option is kept.
    EXPECT_EQ(reports[0].option, "a&b");
}

}  // namespace
