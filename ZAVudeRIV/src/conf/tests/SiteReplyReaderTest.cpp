/*
 * Feeds site replies as text to the reply readers and checks the fields, codes and messages they
 * end with. A reply is a SOAP envelope whose return element holds a second XML document in escaped
 * form, so parseData has to read twice; some cases pass a plain document without the envelope.
 * Malformed, oversized or entity-laden replies must end in the parse failure code, while a refusal
 * by the site keeps the site's own code and text. Report replies need a further call,
 * readReportResult, after parseData, because their result is JSON inside one element.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/BaseReturn.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/CreateConfRetrun.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/helpers/NSStringUTF32.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/InviteStudentsRet.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/webservice/JoinConfReturn.h"
#include "oskit/foundation/tests/TemporaryFolder.h"

namespace {

// A SOAP reply carrying the site's result document escaped, as the site sends it.
std::string SiteReply(const std::string& aOperation, const std::string& aEscapedDocument) {
  // The element names are built from the operation, for example joinConferenceResponse and
  // joinConferenceReturn. The document is inserted as it is, so the caller must escape it; raw
  // tags would become elements of the outer reply.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
         "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><" +
         aOperation + "Response><" + aOperation + "Return>" + aEscapedDocument + "</" + aOperation +
         "Return></" + aOperation + "Response></soap:Body></soap:Envelope>";
}

// The ampersand in the logWsdl value is escaped only once, like the tags. The first reading
// therefore leaves a bare "&" in the inner document, which strict XML does not allow.
const char* const kAdmitted =
    "&lt;joinConference&gt;&lt;result&gt;0&lt;/result&gt;&lt;error&gt;&lt;/error&gt;"
    "&lt;meetingConfig&gt;[{\"servIp\":\"127.0.0.1:9000\"},{\"logWsdl\":\"http://h/s?a=1&amp;b=2\"}]&lt;/meetingConfig&gt;"
    "&lt;isBystander&gt;1&lt;/isBystander&gt;&lt;siteId&gt;7&lt;/siteId&gt;&lt;siteName&gt;east&lt;/siteName&gt;"
    "&lt;userSequenceId&gt;12&lt;/userSequenceId&gt;&lt;meetingKey&gt;k9&lt;/meetingKey&gt;"
    "&lt;meetingId&gt;80001&lt;/meetingId&gt;&lt;siteKey&gt;sk&lt;/siteKey&gt;&lt;/joinConference&gt;";

TEST(SiteReplyReaderTest, JoinReplyFillsTheAdmissionFromTheInnerDocument) {
  JoinConfReturn reader;
  reader.parseData(SiteReply("joinConference", kAdmitted));
  EXPECT_EQ(reader.errorCode(), 0);
  const JoinInfo& info = reader.joinConfo();
  // The bare "&" of the inner document survives its second reading.
  EXPECT_EQ(info.meetingConfig, "[{\"servIp\":\"127.0.0.1:9000\"},{\"logWsdl\":\"http://h/s?a=1&b=2\"}]");
  EXPECT_TRUE(info.isBystander);
  EXPECT_EQ(info.siteId, "7");
  EXPECT_EQ(info.siteName, "east");
  EXPECT_EQ(info.userSequenceId, "12");
  EXPECT_EQ(info.meetingKey, "k9");
  EXPECT_EQ(info.meetingId, "80001");
  EXPECT_EQ(info.siteKey, "sk");
  // The reply has no elements for these two names, so they stay empty.
  EXPECT_TRUE(info.userName.empty());
  EXPECT_TRUE(info.userDisplayName.empty());
}

TEST(SiteReplyReaderTest, CreateReplyGivesTheMeetingAndItsDescription) {
  CreateConfRetrun reader;
  reader.parseData(SiteReply("createConference",
                             "&lt;c&gt;&lt;result&gt;0&lt;/result&gt;&lt;meetingId&gt;80002&lt;/meetingId&gt;"
                             "&lt;meetingConfig&gt;[]&lt;/meetingConfig&gt;&lt;/c&gt;"));
  EXPECT_EQ(reader.errorCode(), 0);
  EXPECT_EQ(reader.meetingId(), "80002");
  EXPECT_EQ(reader.meetingConfig(), "[]");
  const std::string description = reader.description();
  // Calling rfind with position 0 is a starts-with test. The address after "0x" differs from run
  // to run, so only the text before and after it is compared.
  EXPECT_EQ(description.rfind("<CreateConfRetrun: 0x", 0), 0u) << description;
  EXPECT_NE(description.find(",\"80002 []\">"), std::string::npos) << description;
}

TEST(SiteReplyReaderTest, HostileAndBrokenRepliesEndAsParseFailuresOrSiteCodes) {
  TemporaryFolder folder;
  const std::string secretPath = (folder.path / "secret.txt").string();
  // The temporary stream is destroyed at the end of this statement, so the file is complete and
  // closed before a reader could open it.
  std::ofstream(secretPath) << "TOPSECRET";
  // Each entity repeats the one before it ten times: a is 10 characters, b is 100, and so on up to
  // g with 10,000,000, all from a few hundred bytes of reply.
  const std::string laughs =
      "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
      "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
      "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]><r><error>&g;</error></r>";
  // 120,000 elements of 4 bytes add 480,000 bytes to the 500,000 of text. Copying the text at each
  // element's end would move about 60 billion bytes. The whole body is still accepted, so
  // kMaxReplyBytes must stay above roughly 980,000.
  std::string manyElements;
  for (int element = 0; element < 120000; ++element) manyElements += "<a/>";
  struct Case {
    const char* name;
    std::string body;
    int32_t code;
    std::string message;
  };
  const Case cases[] = {
      {"site refusal", SiteReply("joinConference", "&lt;j&gt;&lt;result&gt;50015&lt;/result&gt;"
                                                   "&lt;error&gt;user has in conf&lt;/error&gt;&lt;/j&gt;"),
       50015, "user has in conf"},
      {"not xml", "<html><body>502 Bad Gateway", BaseReturn::kXmlParseFail, "xml parse fail"},
      {"outer external entity naming a local file",
       "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secretPath +
           "\">]><r><error>&x;</error></r>",
       BaseReturn::kXmlParseFail, "xml parse fail"},
      {"inner external entity naming a local file",
       SiteReply("joinConference", "&lt;!DOCTYPE j [&lt;!ENTITY x SYSTEM \"file://" + secretPath +
                                       "\"&gt;]&gt;&lt;j&gt;&lt;error&gt;&amp;x;&lt;/error&gt;&lt;/j&gt;"),
       BaseReturn::kXmlParseFail, "xml parse fail"},
      {"entity expansion bomb", laughs, BaseReturn::kXmlParseFail, "xml parse fail"},
      {"broken inner document", SiteReply("joinConference", "&lt;j&gt;&lt;result&gt;0&lt;/result"),
       BaseReturn::kXmlParseFail, "xml parse fail"},
      // The inner document is a document of its own: closing the outer element from inside it
      // does not reach the outer reply.
      {"inner text closing the outer element",
       SiteReply("joinConference", "&lt;/joinConferenceReturn&gt;&lt;result&gt;0&lt;/result&gt;"),
       BaseReturn::kXmlParseFail, "xml parse fail"},
      // Each element's end must not copy the text collected so far (a hang of minutes, not a
      // failed assertion, is what that fault shows here).
      {"many elements inside a long text",
       "<r><error>" + std::string(500000, 'x') + manyElements + "</error></r>", 0, std::string(500000, 'x')},
      {"reply beyond the bound",
       "<r><error>" + std::string(BaseReturn::kMaxReplyBytes, 'x') + "</error></r>", BaseReturn::kXmlParseFail,
       "xml parse fail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new reader for each case, so no code or text is carried over from the one before.
    JoinConfReturn reader;
    reader.parseData(c.body);
    EXPECT_EQ(reader.errorCode(), c.code);
    EXPECT_EQ(reader.errorMsg(), c.message);
    // The equality above already covers this; the separate check names the file's content
    // directly, should an external entity ever be resolved.
    EXPECT_EQ(reader.errorMsg().find("TOPSECRET"), std::string::npos);
    EXPECT_TRUE(reader.joinConfo().meetingConfig.empty());
  }
}

TEST(SiteReplyReaderTest, InvitationListGivesInvitedPlaceholdersOfTheListOnly) {
  InviteStudentsRet reader;
  // Only roomInfo elements inside roomList count, so "stray" before the list and "outside" after
  // it must not show up. The reply has no result element and still ends with code 0.
  reader.parseData(
      "<r><roomInfo><userId>1</userId><userName>stray</userName></roomInfo>"
      "<roomList><roomInfo><userId>9000000000</userId><userName>s1</userName>"
      "<displayName>\xE5\xBC\xA0\xE4\xB8\x89</displayName><userType>2</userType></roomInfo>"
      "<roomInfo><userId>x</userId><userName>s2</userName><displayName>Bob</displayName></roomInfo></roomList>"
      "<userName>outside</userName></r>");
  EXPECT_EQ(reader.errorCode(), 0);
  const auto& students = reader.inviteStudents();
  ASSERT_EQ(students.size(), 2u);
  // The id is larger than 32 bits can hold, so it must be read and stored as a wider integer.
  EXPECT_EQ(students[0]->nRegId, 9000000000);
  EXPECT_EQ(students[0]->szRegUsername, "s1");
  EXPECT_EQ(students[0]->name, "\xE5\xBC\xA0\xE4\xB8\x89");
  EXPECT_EQ(students[0]->szSortName, NSStringUTF32::TBstringWithGBKString("\xE5\xBC\xA0\xE4\xB8\x89"));
  EXPECT_EQ(students[0]->byteInviteFlag, 1);
  EXPECT_EQ(students[0]->uid, 0);
  // An id that is not a number becomes 0, and the student stays in the list.
  EXPECT_EQ(students[1]->nRegId, 0);
  EXPECT_EQ(students[1]->szRegUsername, "s2");

  InviteStudentsRet broken;
  // The list is never closed, so the reply fails as a whole even though one student was complete.
  broken.parseData("<roomList><roomInfo><userName>s1</userName></roomInfo>");
  EXPECT_EQ(broken.errorCode(), BaseReturn::kXmlParseFail);
}

TEST(SiteReplyReaderTest, ReportRepliesReadTheirJsonResult) {
  struct Case {
    const char* name;
    // Also the expected value of reponseXML, which returns the element's text untouched, whether
    // or not it is JSON.
    std::string executionReturn;  // absent element when empty
    int32_t code;
    std::string message;
  };
  // The result may be a number or numeric text, so "42" gives 42. 99999999999 does not fit an
  // int32_t, whose maximum is 2147483647, and counts as unreadable, yet the error text "x" is
  // still taken over.
  const Case cases[] = {
      {"success", "{\"result\":0,\"error\":\"\"}", 0, ""},
      {"refusal with a text result", "{\"result\":\"42\",\"error\":\"no such meeting\"}", 42, "no such meeting"},
      {"plain text", "ok", BaseReturn::kReportUnreadable, ""},
      {"no element", "", BaseReturn::kReportUnreadable, ""},
      {"json list", "[0]", BaseReturn::kReportUnreadable, ""},
      {"result out of range", "{\"result\":99999999999,\"error\":\"x\"}", BaseReturn::kReportUnreadable, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BaseReturn reader;
    reader.parseData(c.executionReturn.empty()
                         ? "<r/>"
                         : "<r><executionReturn>" + c.executionReturn + "</executionReturn></r>");
    EXPECT_EQ(reader.reponseXML(), c.executionReturn);
    // A separate step after parseData: it interprets the text collected there and sets the code
    // and message checked below.
    reader.readReportResult();
    EXPECT_EQ(reader.errorCode(), c.code);
    EXPECT_EQ(reader.errorMsg(), c.message);
  }
}

}  // namespace
