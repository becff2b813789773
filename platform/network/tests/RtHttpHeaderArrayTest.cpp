#include "platform/network/RtHttpHeaderArray.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/network/RtHttpRequestHead.h"
#include "platform/network/RtHttpResponseHead.h"

using A = CRtHttpAtomList;

TEST(RtHttpHeaderArrayTest, TokensIgnoreCaseAndSpacesAndReceivedNamesAddNone) {
  for (const char* name : {"Content-Length", "content-length", "  CONTENT-LENGTH "})
    EXPECT_EQ(static_cast<CRtHttpAtom>(A::Content_Length), A::Instance()->Lookup(name, false)) << name;
  EXPECT_EQ(nullptr, A::Instance()->Lookup("X-Zul-Unknown", false));
  CRtHttpAtom added = A::Instance()->Lookup("X-Zul-Added", true);
  ASSERT_NE(nullptr, added);
  EXPECT_EQ(added, A::Instance()->Lookup("x-zul-ADDED", false));
  EXPECT_STREQ("X-Zul-Added", added);
  EXPECT_EQ(nullptr, A::Instance()->Lookup("PATCH", false));  // unknown methods are not added either

  // A peer's field names stay text: the table does not grow with what peers send.
  CRtHttpRequestHead head;
  ASSERT_TRUE(head.ParseLine("GET / HTTP/1.1\r\n"));
  ASSERT_TRUE(head.ParseLine("X-Zul-From-Peer: 1\r\n"));
  ASSERT_TRUE(head.ParseLine("X-Zul-From-Peer: 2\r\n"));
  EXPECT_EQ(nullptr, A::Instance()->Lookup("X-Zul-From-Peer", false));
  CRtString value;
  ASSERT_TRUE(head.GetHeader("x-zul-from-peer", value));
  EXPECT_EQ("1, 2", value);
}

TEST(RtHttpHeaderArrayTest, MergeRulesAndOrder) {
  CRtHttpHeaderArray head;
  head.SetHeader(A::Host, "a");
  head.SetHeader(A::Host, " b ");
  head.SetHeader(A::Accept, "x");
  head.SetHeader(A::Accept, "y");
  head.SetHeader(A::WWW_Authenticate, "Basic realm=1");
  head.SetHeader(A::WWW_Authenticate, "Digest realm=2");
  head.SetHeader(A::Cookie, "c");
  head.SetHeader(A::Cookie, "");
  head.SetHeader(A::Cookie, "d");
  CRtString text;
  head.FlattenHeaders(text);
  EXPECT_EQ("Host: b\r\nAccept: x, y\r\nWWW-Authenticate: Basic realm=1\nDigest realm=2\r\nCookie: d\r\n", text);
}

// A field line is a name, a colon and a value. A line without a colon, or with an empty name or a
// space or tab in it, is no field: it is neither taken as one nor dropped unseen, but reported, so
// that the head's reader refuses the message as another reader could take the line for a field.
TEST(RtHttpHeaderArrayTest, LinesThatAreNoFieldsAreReported) {
  struct Case {
    const char* line;
    CRtHttpAtom atom;  // the field the line would name, or null
    const char* value;  // the value kept when the line is a field
  } cases[] = {
      {"Transfer-Encoding : chunked", A::Transfer_Encoding, nullptr},
      {"Transfer-Encoding\t: chunked", A::Transfer_Encoding, nullptr},
      {"Transfer-Encoding\tchunked", A::Transfer_Encoding, nullptr},
      {"Content-Length 3", A::Content_Length, nullptr},
      {"Content-Length=3", A::Content_Length, nullptr},
      {"Content Length: 3", A::Content_Length, nullptr},
      {"Pragma", A::Pragma, nullptr},
      {": no-cache", nullptr, nullptr},
      {"Content-Length:3", A::Content_Length, "3"},
      {"Pragma: a: b=c ", A::Pragma, "a: b=c"},
      {"Pragma:", A::Pragma, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const bool field = c.value != nullptr;
    CRtHttpRequestHead head;
    ASSERT_TRUE(head.ParseLine("POST / HTTP/1.1\r\n"));
    // The head goes on to its end: its reader refuses it there with its answer.
    EXPECT_TRUE(head.ParseLine(CRtString(c.line) + "\r\n"));
    EXPECT_EQ(!field, head.HasMalformedFieldLine());
    CRtString value;
    EXPECT_EQ(field, c.atom && head.GetHeader(c.atom, value));
    if (field) {
      EXPECT_EQ(c.value, value);
    }
    EXPECT_TRUE(head.ParseLine("\r\n"));
    head.Clear();
    EXPECT_FALSE(head.HasMalformedFieldLine());

    CRtHttpHeaderArray trailers;
    EXPECT_EQ(field, trailers.ParseHeaderLine(c.line));
  }
}

// A head is parsed again and again on a kept connection: what a cleared head held never shows in
// the next, however its fields were set, joined or taken away, and a copy holds the head alone.
TEST(RtHttpHeaderArrayTest, AClearedHeadHoldsNothingOfTheOneBefore) {
  CRtHttpResponseHead head;
  const CRtString longValue(1000, 'v');
  const std::vector<CRtString> lines = {"HTTP/1.1 200 OK\r\n", "Set-Cookie: a=1\r\n", "X-Long: " + longValue + "\r\n",
                                       "Set-Cookie: b=2\r\n", "Content-Length: 3\r\n", "\r\n"};
  for (const CRtString& line : lines) ASSERT_TRUE(head.ParseLine(line)) << line;
  head.SetHeader(A::Set_Cookie, "");  // taken away from the middle
  CRtString text;
  head.FlattenHeaders(text);
  EXPECT_EQ("X-Long: " + longValue + "\r\nContent-Length: 3\r\n", text);

  head.Clear();
  for (const char* line : {"HTTP/1.1 204 No Content\r\n", "x-long: short\r\n", "\r\n"})
    ASSERT_TRUE(head.ParseLine(line)) << line;
  head.SetHeader(A::Server, "zul");
  CRtHttpResponseHead copy(head);
  head.Clear();
  for (const CRtHttpResponseHead* each : {&copy, &head}) {
    CRtString value;
    EXPECT_FALSE(each->GetHeader(A::Set_Cookie, value));
    EXPECT_FALSE(each->GetHeader(A::Content_Length, value));
  }
  text.clear();
  copy.FlattenHeaders(text);
  EXPECT_EQ("x-long: short\r\nServer: zul\r\n", text);
  text.clear();
  head.FlattenHeaders(text);
  EXPECT_EQ("", text);
}

TEST(RtHttpHeaderArrayTest, RequestAndStatusLines) {
  struct Case {
    const char* line;
    bool ok;
    CRtHttpAtom method;
    int version;
  } requests[] = {
      {"GET /a?b HTTP/1.1\r\n", true, A::Get, 11},
      {"get /a?b http/1.0\r\n", true, A::Get, 10},
      {"PATCH /a HTTP/1.1\r\n", true, nullptr, 11},  // served as text, no token
      {"GET /a HTTP/2.0\r\n", false, nullptr, 0},
      {"GET\r\n", false, nullptr, 0},
      {"GET  HTTP/1.1\r\n", false, nullptr, 0},
      {"\r\n", false, nullptr, 0},
      {"GET / HTTP/1.1\n", false, nullptr, 0},
  };
  for (const Case& c : requests) {
    CRtHttpRequestHead head;
    EXPECT_EQ(c.ok, head.ParseLine(c.line)) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(c.method, head.GetMethod()) << c.line;
    EXPECT_EQ(c.version, head.GetVersion());
  }
  struct Status {
    const char* line;
    bool ok;
    int version;
    int status;
    const char* text;
  } statuses[] = {
      {"HTTP/1.1 404 Not Found\r\n", true, 11, 404, "Not Found"},
      {"HTTP/1.0 200\r\n", true, 10, 200, "OK"},
      {"HTTP 301 Moved\r\n", true, 10, 301, "Moved"},
      {"HTTP/1.2 200 OK\r\n", false, 0, 0, ""},
      {"ICY 200 OK\r\n", false, 0, 0, ""},
      {"HTTP/1.1 abc\r\n", false, 0, 0, ""},
  };
  for (const Status& c : statuses) {
    CRtHttpResponseHead head;
    EXPECT_EQ(c.ok, head.ParseLine(c.line)) << c.line;
    if (!c.ok) continue;
    EXPECT_EQ(c.version, head.GetVersion());
    EXPECT_EQ(c.status, head.GetStatus());
    EXPECT_EQ(c.text, head.GetStatusText());
  }
}

// A received Content-Length is judged once the head is complete: a POST's above the limit refuses
// the head; one that does not say a length beyond doubt leaves it to the parser to refuse.
TEST(RtHttpHeaderArrayTest, ContentLengthIsCheckedAtTheEndOfTheHead) {
  struct Case {
    const char* head;
    bool complete;
    bool validLength;
  } cases[] = {
      {"POST / HTTP/1.1\r\nContent-Length: 2097152\r\n\r\n", true, true},
      {"POST / HTTP/1.1\r\nContent-Length: 2097153\r\n\r\n", false, true},  // above the POST limit
      {"POST / HTTP/1.1\r\n\r\n", true, true},
      {"PUT / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", true, false},
      {"PUT / HTTP/1.1\r\nContent-Length: 12x\r\n\r\n", true, false},
      {"PUT / HTTP/1.1\r\nContent-Length: +5\r\n\r\n", true, false},
      {"PUT / HTTP/1.1\r\nContent-Length: 4294967297\r\n\r\n", true, false},
      {"POST / HTTP/1.1\r\nContent-Length: 99999999999\r\n\r\n", true, false},
      {"PUT / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", true, false},
      {"PUT / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n", true, true},
      // An empty field does not take the earlier one away: the two differ.
      {"PUT / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length:\r\n\r\n", true, false},
      {"PUT / HTTP/1.1\r\nContent-Length: \r\n\r\n", true, false},
  };
  for (const Case& c : cases) {
    CRtHttpRequestHead head;
    CRtString text = c.head;
    bool ok = true;
    for (size_t start = 0; ok && start < text.size();) {
      size_t end = text.find('\n', start) + 1;
      ok = head.ParseLine(text.substr(start, end - start));
      start = end;
    }
    EXPECT_EQ(c.complete, ok && head.HaveAllHeaders()) << c.head;
    if (ok) {
      EXPECT_EQ(c.validLength, head.HasValidContentLength()) << c.head;
    }
  }
  CRtHttpResponseHead noBody;
  ASSERT_TRUE(noBody.Parse("HTTP/1.1 304 Not Modified\r\nContent-Length: 99\r\n\r\n"));
  EXPECT_EQ(0, noBody.GetContentLength());
}

// Received fields keep what a peer sent, empty values too; a line that begins with a space or tab
// is a folded continuation, which the head reports and joins to the field before it with a space.
// A folded line with no field before it is no field either.
TEST(RtHttpHeaderArrayTest, ReceivedEmptyFieldsStandAndFoldedLinesAreReported) {
  CRtHttpRequestHead head;
  for (const char* line : {"POST / HTTP/1.1\r\n", "Transfer-Encoding: chunked\r\n", "Transfer-Encoding:\r\n",
                           "X-Empty:\r\n", "\r\n"})
    ASSERT_TRUE(head.ParseLine(line)) << line;
  CRtString value;
  ASSERT_TRUE(head.GetHeader(A::Transfer_Encoding, value));
  EXPECT_EQ("chunked, ", value);
  ASSERT_TRUE(head.GetHeader("x-empty", value));
  EXPECT_EQ("", value);
  EXPECT_FALSE(head.HasFoldedLine());

  struct Case {
    std::vector<const char*> fields;
    const char* value;  // of X-A
  } cases[] = {
      {{"X-A:\r\n", " 1\r\n"}, "1"},
      {{"X-A: 1\r\n", "\t2 \r\n", "  3\r\n"}, "1 2 3"},
      {{"X-A: 1\r\n", "X-B: b\r\n", " 2\r\n", "X-A: 3\r\n", " 4\r\n"}, "1, 3 4"},
  };
  for (const Case& c : cases) {
    CRtHttpResponseHead continued;
    ASSERT_TRUE(continued.ParseLine("HTTP/1.1 200 OK\r\n"));
    for (const char* line : c.fields) ASSERT_TRUE(continued.ParseLine(line)) << line;
    EXPECT_TRUE(continued.HasFoldedLine());
    EXPECT_FALSE(continued.HasMalformedFieldLine());
    ASSERT_TRUE(continued.GetHeader("X-A", value));
    EXPECT_EQ(c.value, value);
    continued.Clear();
    EXPECT_FALSE(continued.HasFoldedLine());
  }
  CRtHttpResponseHead first;
  ASSERT_TRUE(first.ParseLine("HTTP/1.1 200 OK\r\n"));
  ASSERT_TRUE(first.ParseLine(" Content-Length: 3\r\n"));
  EXPECT_TRUE(first.HasMalformedFieldLine());
  EXPECT_FALSE(first.GetHeader(A::Content_Length, value));
}

TEST(RtHttpHeaderArrayTest, HeadLinesAndTheirNumberAreBounded) {
  CRtHttpResponseHead head;
  ASSERT_TRUE(head.ParseLine("HTTP/1.1 200 OK\r\n"));
  EXPECT_FALSE(head.ParseLine("X: " + CRtString(CRtHttpHeaderArray::kMaxLineLength, 'a') + "\r\n"));
  CRtHttpResponseHead many;
  ASSERT_TRUE(many.ParseLine("HTTP/1.1 200 OK\r\n"));
  bool ok = true;
  for (int i = 0; i < CRtHttpHeaderArray::kMaxHeaderLines && ok; ++i) ok = many.ParseLine("X: 1\r\n");
  EXPECT_TRUE(ok);
  EXPECT_FALSE(many.ParseLine("X: 1\r\n"));
}

// A CR or NUL before a line's final CR LF refuses the head, in the first line as in a field's
// name or value: another reader would end a line or a text there and read what nobody sent.
TEST(RtHttpHeaderArrayTest, CrOrNulWithinALineRefusesTheHead) {
  struct Case {
    bool request;
    std::string first;
    std::string field;  // fed after the first line, when that is accepted
  } cases[] = {
      {true, "GET /a\rb HTTP/1.1\r\n", ""},
      {true, std::string("GET /a\0b HTTP/1.1\r\n", 19), ""},
      {true, "GET /a HTTP/1.1\r\n", "X: a\rTransfer-Encoding: chunked\r\n"},
      {true, "GET /a HTTP/1.1\r\n", "X: a\r\r\n"},
      {false, "HTTP/1.1 200 O\rK\r\n", ""},
      {false, "HTTP/1.1 200 OK\r\n", std::string("X\0long: 1\r\n", 11)},
      {false, "HTTP/1.1 200 OK\r\n", std::string("X: a\0b\r\n", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first + c.field);
    CRtHttpRequestHead request;
    CRtHttpResponseHead response;
    CRtHttpHeaderArray& head = c.request ? static_cast<CRtHttpHeaderArray&>(request) : response;
    const bool firstTaken = head.ParseLine(c.first);
    EXPECT_EQ(!c.field.empty(), firstTaken);
    if (firstTaken) {
      EXPECT_FALSE(head.HasStrayByte());
      EXPECT_FALSE(head.ParseLine(c.field));
    }
    EXPECT_TRUE(head.HasStrayByte());
    head.Clear();
    EXPECT_FALSE(head.HasStrayByte());
  }
  // A tab is white space, not a stray byte.
  CRtHttpResponseHead tabbed;
  ASSERT_TRUE(tabbed.ParseLine("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(tabbed.ParseLine("X: a\tb\r\n"));
  EXPECT_FALSE(tabbed.HasStrayByte());
}
