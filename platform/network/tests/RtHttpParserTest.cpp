/*
 * Drives the HTTP parser with literal byte streams and checks what it accepts, what body it
 * delivers, which bytes it leaves unread and which status a refused request carries. Feed does the
 * common work: it cuts a stream into pieces, passes them to one parser in order and gathers the
 * result in an Outcome that tests can compare whole. Tables of cases then vary framing, bounds and
 * faults for answers and requests. Tests that need the state between reads, the close of the
 * connection or Reset drive a parser directly. Unread bytes matter as much as the body, because
 * the next message on the connection starts there.
 */
#include "platform/network/RtHttpParserT.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <vector>

#include "platform/network/RtHttpRequestHead.h"

namespace {
// Stands in for the parser's owner and counts the finish calls, so that Feed can tell one call
// from none or from a repeated one.
struct Owner {
  void OnParseFinished() { ++finished; }
  int finished = 0;
};

// One parsed message: its result, its body, and what was left behind it; for a refused request,
// the status its client hears.
struct Outcome {
  // Starts as partial so that Feed hands the first piece to the parser; RT_OK here would send all
  // pieces to rest.
  RtResult result = RT_ERROR_PARTIAL_DATA;
  CRtString body;
  CRtString rest;
  int32_t refusal = 0;
  // Compares all four fields, so a split that changes only the leftover bytes or the refusal
  // status also shows up as a difference.
  bool operator==(const Outcome&) const = default;
};

// Feeds the bytes in pieces cut at the given offsets, as a channel would receive them.
template <class Head>
Outcome Feed(const CRtString& aBytes, const std::vector<size_t>& aCuts, CRtHttpAtom aMethod = nullptr) {
  Head head;
  Owner owner;
  CRtHttpParserT<Head, Owner> parser(head, &owner);
  // Has to precede the first Parse: the method decides whether an answer has a body at all, as the
  // HEAD and CONNECT cases show.
  parser.SetRequestMethod(aMethod);
  Outcome outcome;
  size_t start = 0;
  std::vector<size_t> cuts = aCuts;
  // The end of the stream is the last cut, so {} feeds one piece and {20} feeds two. Cuts have to
  // ascend as far as they are used, since cut - start is unsigned.
  cuts.push_back(aBytes.size());
  for (size_t cut : cuts) {
    CRtString piece = aBytes.substr(start, cut - start);
    start = cut;
    // A finished parser gets no more input. Later pieces go straight to rest, which makes rest the
    // same wherever the stream was cut.
    if (outcome.result == RT_OK) {
      outcome.rest += piece;
      continue;
    }
    // The bytes belong to piece, hence DONT_DELETE. The string lasts for this pass of the loop and
    // outlives the block, which is declared after it.
    CRtMessageBlock block(static_cast<uint32_t>(piece.size()), piece.data(), CRtMessageBlock::DONT_DELETE,
                          static_cast<uint32_t>(piece.size()));
    outcome.result = parser.Parse(block);
    // A refusal is final: the remaining pieces are not fed, and body and rest stay as they were.
    // That is why refused cases in the tables expect an empty body.
    if (outcome.result != RT_OK && outcome.result != RT_ERROR_PARTIAL_DATA) {
      outcome.refusal = parser.GetRefusalStatus();
      return outcome;
    }
    // Parse moves the block past what it consumed, so what is still in it lies behind the message.
    if (outcome.result == RT_OK) outcome.rest += block.FlattenChained();
  }
  if (outcome.result == RT_OK) {
    // One message means one finish call, even if it arrived a byte at a time.
    EXPECT_EQ(1, owner.finished);
    CRtMessageBlock* body = nullptr;
    EXPECT_EQ(RT_OK, parser.GetContent(body));
    // A message without body yields a null chain, which counts as an empty string here. Otherwise
    // the chain is the caller's to destroy.
    if (body) {
      outcome.body = body->FlattenChained();
      body->DestroyChained();
    }
  }
  return outcome;
}

// Covers the parts of a chunked body that must not reach the content: an extension after the size,
// a hexadecimal size (1A is 26, the whole alphabet) and a trailer field. The body is 5 + 26 = 31
// bytes, and NEXT belongs to whatever follows.
const char* kChunkedReply =
    "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
    "5;name=value\r\nhello\r\n1A\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\nX-Trailer: t\r\n\r\nNEXT";
}  // namespace

// However the stream is split between reads, the reply is the same: the final CR LF of a
// chunked body or the CR and LF of a head line may arrive apart.
TEST(RtHttpParserTest, SegmentationNeverChangesTheResult) {
  // The 204 reply names 5 bytes while 4 follow. A parser that believed the length would wait for
  // more; the right one finishes at the empty line and leaves NEXT alone.
  const char* replies[] = {
      kChunkedReply,
      "HTTP/1.1 200 OK\r\nContent-Length: 10\r\nX-A: b\r\n\r\n0123456789NEXT",
      "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\nNEXT",
  };
  for (const char* reply : replies) {
    SCOPED_TRACE(reply);
    CRtString bytes = reply;
    Outcome whole = Feed<CRtHttpResponseHead>(bytes, {});
    // The uncut outcome is the yardstick for all the cuts below, so it is checked first: two
    // equally wrong outcomes would compare equal.
    ASSERT_EQ(RT_OK, whole.result);
    EXPECT_EQ("NEXT", whole.rest);
    // Tries each place where two reads can meet, including between CR and LF and inside a chunk
    // size.
    for (size_t cut = 1; cut < bytes.size(); ++cut) EXPECT_EQ(whole, Feed<CRtHttpResponseHead>(bytes, {cut})) << cut;
    // With a cut at each offset every piece is one byte long, so the parser has to carry its state
    // across all the line ends and chunk borders.
    std::vector<size_t> everyByte;
    for (size_t cut = 1; cut < bytes.size(); ++cut) everyByte.push_back(cut);
    EXPECT_EQ(whole, Feed<CRtHttpResponseHead>(bytes, everyByte));
  }
  EXPECT_EQ("helloabcdefghijklmnopqrstuvwxyz", Feed<CRtHttpResponseHead>(kChunkedReply, {}).body);
}

// Each row is fed in one piece. RT_ERROR_PARTIAL_DATA means that the parser still waits, and the
// body is then expected empty because Feed fetches content only after RT_OK. The bound is
// inclusive: 2097152 bytes (2 MiB) are waited for and 2097153 are refused from the head alone, as
// is the chunk size 200001, the same number in hexadecimal.
TEST(RtHttpParserTest, BodyEndsByLengthByChunksByCloseOrNotAtAll) {
  struct Case {
    const char* what;
    const char* bytes;
    // Null where the test names no request method; the answer is then framed by its status and
    // fields alone.
    CRtHttpAtom method;
    RtResult result;
    const char* body;
  } cases[] = {
      {"reply without length runs to the close", "HTTP/1.1 200 OK\r\n\r\nabc", nullptr, RT_ERROR_PARTIAL_DATA, ""},
      {"reply to HEAD has no body", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\n", CRtHttpAtomList::Head, RT_OK, ""},
      {"tunnel reply has no body", "HTTP/1.1 200 OK\r\n\r\n", CRtHttpAtomList::Connect, RT_OK, ""},
      {"refused tunnel reply has one", "HTTP/1.1 403 No\r\nContent-Length: 2\r\n\r\nno", CRtHttpAtomList::Connect,
       RT_OK, "no"},
      {"304 has none", "HTTP/1.1 304 Not Modified\r\n\r\n", nullptr, RT_OK, ""},
      {"bare line feed", "HTTP/1.1 200 OK\nX: y\r\n\r\n", nullptr, RT_ERROR_FAILURE, ""},
      {"negative length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", nullptr, RT_ERROR_FAILURE, ""},
      {"length emptied by a second field", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length:\r\n\r\nabc",
       nullptr, RT_ERROR_FAILURE, ""},
      {"chunk size without digits", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", nullptr,
       RT_ERROR_FAILURE, ""},
      {"chunk size with a sign", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n-1\r\n", nullptr,
       RT_ERROR_FAILURE, ""},
      {"chunk data not followed by CR LF", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\naXY", nullptr,
       RT_ERROR_FAILURE, ""},
      {"chunk above the body bound", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFF\r\n", nullptr,
       RT_ERROR_FAILURE, ""},
      {"length above the body bound", "HTTP/1.1 200 OK\r\nContent-Length: 2147483647\r\n\r\n", nullptr,
       RT_ERROR_FAILURE, ""},
      {"length a byte above 2 MiB", "HTTP/1.1 200 OK\r\nContent-Length: 2097153\r\n\r\n", nullptr, RT_ERROR_FAILURE,
       ""},
      {"length of 2 MiB is waited for", "HTTP/1.1 200 OK\r\nContent-Length: 2097152\r\n\r\n", nullptr,
       RT_ERROR_PARTIAL_DATA, ""},
      {"chunk a byte above 2 MiB", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n200001\r\n", nullptr,
       RT_ERROR_FAILURE, ""},
      {"space before a colon", "HTTP/1.1 200 OK\r\nContent-Length : 3\r\n\r\nabc", nullptr, RT_ERROR_FAILURE, ""},
      {"no colon", "HTTP/1.1 200 OK\r\nContent-Length=3\r\n\r\nabc", nullptr, RT_ERROR_FAILURE, ""},
      {"no colon in an answer without body", "HTTP/1.1 204 No Content\r\nX-Note\r\n\r\n", nullptr,
       RT_ERROR_FAILURE, ""},
      {"folded line continues a field", "HTTP/1.1 200 OK\r\nX-A: 1\r\n 2\r\nContent-Length: 3\r\n\r\nabc", nullptr,
       RT_OK, "abc"},
      {"endless chunk-size line", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n000000000000", nullptr,
       RT_ERROR_PARTIAL_DATA, ""},
  };
  for (const Case& c : cases) {
    Outcome outcome = Feed<CRtHttpResponseHead>(c.bytes, {}, c.method);
    EXPECT_EQ(c.result, outcome.result) << c.what;
    EXPECT_EQ(c.body, outcome.body) << c.what;
  }
  // The size line has no line end yet, so the refusal must come from its length while it is still
  // incomplete. The twelve zeros in the table stay within the bound and are merely waited for.
  CRtString endless = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                      CRtString(CRtHttpChunkedDecoder::kMaxSizeLine + 1, '0');
  EXPECT_EQ(RT_ERROR_FAILURE, Feed<CRtHttpResponseHead>(endless, {}).result);
  // A reply that runs to the close is refused once it passes the bound, not when the close comes.
  CRtString toClose = "HTTP/1.1 200 OK\r\n\r\n" + CRtString(2 * 1024 * 1024 + 1, 'b');
  // The head takes 19 bytes, so the first piece holds 99981 body bytes and the second 1997172.
  // Neither passes 2 MiB by itself; their sum, 2097153, does, so the bound has to be kept over the
  // running total.
  EXPECT_EQ(RT_ERROR_FAILURE, Feed<CRtHttpResponseHead>(toClose, {100000}).result);

}

// Plays the connection's part by hand, since Feed never reports a close. Each read leaves the
// result partial; only FinishAtClose turns what was collected into a complete message.
TEST(RtHttpParserTest, CloseEndsABodyWithoutLength) {
  CRtHttpResponseHead head;
  Owner owner;
  CRtHttpParserT<CRtHttpResponseHead, Owner> parser(head, &owner);
  for (const char* piece : {"HTTP/1.0 200 OK\r\n\r\nfirst ", "second"}) {
    CRtMessageBlock block(static_cast<uint32_t>(strlen(piece)), piece, CRtMessageBlock::DONT_DELETE,
                          static_cast<uint32_t>(strlen(piece)));
    EXPECT_EQ(RT_ERROR_PARTIAL_DATA, parser.Parse(block));
  }
  // Tells a body that the close may end from a message that was cut short. It is asked before
  // FinishAtClose, while the parser still waits.
  ASSERT_TRUE(parser.IsReadingToClose());
  ASSERT_EQ(RT_OK, parser.FinishAtClose());
  CRtMessageBlock* body = nullptr;
  ASSERT_EQ(RT_OK, parser.GetContent(body));
  ASSERT_NE(nullptr, body);
  EXPECT_EQ("first second", body->FlattenChained());
  body->DestroyChained();
}

// A request without length has no body: the pipelined request behind it stays unread.
TEST(RtHttpParserTest, RequestsWithoutLengthLeaveThePipelinedOneAlone) {
  CRtString second = "GET /b HTTP/1.1\r\nHost: h\r\n\r\n";
  // The first request ends at its empty line, so the second must come back whole in rest.
  Outcome first = Feed<CRtHttpRequestHead>("GET /a HTTP/1.1\r\nHost: h\r\n\r\n" + second, {});
  EXPECT_EQ(RT_OK, first.result);
  EXPECT_EQ("", first.body);
  EXPECT_EQ(second, first.rest);
  // The head is 48 bytes long, so a cut at 49 puts one body byte in the first read. The second
  // read brings the other two with the next request behind them, and the parser must take just
  // those two.
  Outcome post = Feed<CRtHttpRequestHead>("POST /a HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\n\r\nabc" + second, {49});
  EXPECT_EQ("abc", post.body);
  EXPECT_EQ(second, post.rest);
}

// A request's body ends where its head says beyond doubt. Where it does not, the request is
// refused with the status its client hears (400, or 501 for a coding that is not undone) and
// nothing behind it is read as a request.
TEST(RtHttpParserTest, RequestWhoseBodysEndIsInDoubtIsRefused) {
  const CRtString chunks = "3\r\nabc\r\n0\r\n\r\n";
  struct Case {
    const char* what;
    CRtString head;
    // Zero means that the request is accepted; the expected result is derived from it below.
    int32_t refusal;
    const char* body;
  } cases[] = {
      {"length", "Content-Length: 3\r\n", 0, "abc"},
      {"chunked", "Transfer-Encoding: chunked\r\n", 0, "abc"},
      {"chunked in other case, with spaces", "Transfer-Encoding:  Chunked \r\n", 0, "abc"},
      {"no framing at all", "", 0, ""},
      {"coding before chunked", "Transfer-Encoding: gzip, chunked\r\nContent-Length: 14\r\n", 501, ""},
      {"coding before chunked, no length", "Transfer-Encoding: gzip, chunked\r\n", 501, ""},
      {"chunked, then identity", "Transfer-Encoding: chunked\r\nTransfer-Encoding: identity\r\n", 400, ""},
      {"chunked twice", "Transfer-Encoding: chunked, chunked\r\n", 400, ""},
      {"a coding without chunked", "Transfer-Encoding: gzip\r\n", 400, ""},
      {"empty coding", "Transfer-Encoding:\r\n", 400, ""},
      {"folded coding", "Transfer-Encoding:\r\n chunked\r\n", 400, ""},
      {"folded line of another field", "X-A: 1\r\n\t2\r\nContent-Length: 3\r\n", 400, ""},
      {"chunked and a length", "Transfer-Encoding: chunked\r\nContent-Length: 14\r\n", 400, ""},
      {"a length, then an empty one", "Content-Length: 3\r\nContent-Length:\r\n", 400, ""},
      {"differing lengths", "Content-Length: 3\r\nContent-Length: 4\r\n", 400, ""},
      {"negative length", "Content-Length: -3\r\n", 400, ""},
      {"a space before the colon", "Transfer-Encoding : chunked\r\n", 400, ""},
      {"a tab for the colon", "Transfer-Encoding\tchunked\r\n", 400, ""},
      {"a space for the colon", "Content-Length 3\r\n", 400, ""},
      {"an equals sign for the colon", "Content-Length=3\r\n", 400, ""},
      {"a line without colon among fields", "X-Note\r\nContent-Length: 3\r\n", 400, ""},
  };
  // Parses without Feed, because the status is checked after accepted requests too, where it must
  // be 0.
  for (const Case& c : cases) {
    CRtHttpRequestHead head;
    Owner owner;
    CRtHttpParserT<CRtHttpRequestHead, Owner> parser(head, &owner);
    // The body follows the wording of the head: chunks if it mentions chunked in any case, even in
    // a field that is refused, else plain abc. With no framing at all, abc is still sent but must
    // not be taken as the body.
    CRtString bytes = "POST /a HTTP/1.1\r\nHost: h\r\n" + c.head + "\r\n" +
                      (strcasestr(c.head.c_str(), "chunked") ? chunks : CRtString("abc"));
    CRtMessageBlock block(static_cast<uint32_t>(bytes.size()), bytes.data(), CRtMessageBlock::DONT_DELETE,
                          static_cast<uint32_t>(bytes.size()));
    RtResult rv = parser.Parse(block);
    EXPECT_EQ(c.refusal, parser.GetRefusalStatus()) << c.what;
    EXPECT_EQ(c.refusal == 0 ? RT_OK : RT_ERROR_FAILURE, rv) << c.what;
    // A refused request has no content to fetch.
    if (rv != RT_OK) continue;
    CRtMessageBlock* body = nullptr;
    ASSERT_EQ(RT_OK, parser.GetContent(body));
    EXPECT_EQ(c.body, body ? body->FlattenChained() : CRtString()) << c.what;
    if (body) body->DestroyChained();
  }
  // A coding in an HTTP/1.0 request may have passed a peer that knows none.
  CRtHttpRequestHead head;
  CRtHttpParserT<CRtHttpRequestHead, Owner> parser(head, nullptr);
  // HTTP/1.0 needs no Host, so its absence is not what gets this request refused; the coding is.
  CRtString old = "POST /a HTTP/1.0\r\nTransfer-Encoding: chunked\r\n\r\n" + chunks;
  CRtMessageBlock block(static_cast<uint32_t>(old.size()), old.data(), CRtMessageBlock::DONT_DELETE,
                        static_cast<uint32_t>(old.size()));
  EXPECT_EQ(RT_ERROR_FAILURE, parser.Parse(block));
  EXPECT_EQ(400, parser.GetRefusalStatus());
  // The refusal is that request's alone: the next one starts clean.
  parser.Reset();
  EXPECT_EQ(0, parser.GetRefusalStatus());
}

// An answer's head line may run to 64 KiB (long cookies and policies are common), read whole or
// in pieces; a longer one is refused. A request's lines keep the head's own, smaller bound.
TEST(RtHttpParserTest, HeadLinesAreReadUpToTheirBound) {
  using ResponseParser = CRtHttpParserT<CRtHttpResponseHead, Owner>;
  // Builds an answer whose X-Policy line is exactly the given length: 10 bytes of name and
  // separator plus 2 of line end make the 12 subtracted. For 9000 that leaves 8988 letters.
  // Lengths below 12 would wrap round.
  auto answerWithLine = [](size_t aLineLength) {
    // "X-Policy: " and the CR LF count with the line.
    return "HTTP/1.1 200 OK\r\nX-Policy: " + CRtString(aLineLength - 12, 'p') + "\r\nContent-Length: 2\r\n\r\nokNEXT";
  };
  ASSERT_GE(ResponseParser::kMaxHeadLineLength, 64u * 1024);
  struct Case {
    // The bound itself passes and one byte more fails. 9000 lies above the 8 KiB that a request's
    // line may have, so it shows that answers are not held to that.
    size_t lineLength;
    RtResult result;
  } cases[] = {{9000, RT_OK}, {ResponseParser::kMaxHeadLineLength, RT_OK}, {ResponseParser::kMaxHeadLineLength + 1, RT_ERROR_FAILURE}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lineLength);
    CRtString bytes = answerWithLine(c.lineLength);
    // The status line takes 17 bytes, so offset 20 falls three bytes into the long line and offset
    // lineLength 17 bytes before its end. The bound therefore has to count the line as gathered
    // over several reads, not the part in one block.
    for (const std::vector<size_t>& cuts : std::vector<std::vector<size_t>>{{}, {20}, {20, 5000, c.lineLength}}) {
      Outcome outcome = Feed<CRtHttpResponseHead>(bytes, cuts);
      EXPECT_EQ(c.result, outcome.result);
      if (c.result == RT_OK) {
        EXPECT_EQ("ok", outcome.body);
        EXPECT_EQ("NEXT", outcome.rest);
      }
    }
  }
  // The value alone fills the bound, so the name and separator push the line over it.
  CRtString longRequestLine = "GET / HTTP/1.1\r\nCookie: " + CRtString(CRtHttpHeaderArray::kMaxLineLength, 'c') + "\r\n\r\n";
  EXPECT_EQ(RT_ERROR_FAILURE, Feed<CRtHttpRequestHead>(longRequestLine, {}).result);
  EXPECT_EQ(RT_ERROR_FAILURE, Feed<CRtHttpRequestHead>(longRequestLine, {100}).result);
}

// A Transfer-Encoding frames an answer whatever length it also names: a final "chunked" is
// undone and the other codings stay on the body; without a final "chunked" the body runs to the
// close of the connection.
TEST(RtHttpParserTest, TransferCodingsFrameTheAnswer) {
  // The first chunk is 7 bytes of text that is not real gzip data, so the rows pass only if the
  // parser leaves that coding alone. If Content-Length: 3 were followed instead, the body would be
  // the size line, a digit with its CR LF.
  const CRtString chunks = "7\r\nGZ-DATA\r\n0\r\n\r\nNEXT";
  struct Case {
    const char* fields;
    RtResult result;
    const char* body;
    // Empty for the partial rows: there the parser takes all the bytes, NEXT too, as body that
    // runs to the close.
    const char* rest;
  } cases[] = {
      {"Transfer-Encoding: gzip, chunked\r\n", RT_OK, "GZ-DATA", "NEXT"},
      {"Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n", RT_OK, "GZ-DATA", "NEXT"},
      {"Transfer-Encoding: gzip , Chunked;ext=1\r\n", RT_OK, "GZ-DATA", "NEXT"},
      {"Transfer-Encoding: chunked\r\nContent-Length: 3\r\n", RT_OK, "GZ-DATA", "NEXT"},
      {"Content-Length: 3\r\nTransfer-Encoding: gzip, chunked\r\n", RT_OK, "GZ-DATA", "NEXT"},
      {"Transfer-Encoding: chunked, gzip\r\n", RT_ERROR_PARTIAL_DATA, "", ""},
      {"Transfer-Encoding: gzip\r\nContent-Length: 3\r\n", RT_ERROR_PARTIAL_DATA, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    Outcome outcome = Feed<CRtHttpResponseHead>(CRtString("HTTP/1.1 200 OK\r\n") + c.fields + "\r\n" + chunks, {});
    EXPECT_EQ(c.result, outcome.result);
    EXPECT_EQ(c.body, outcome.body);
    EXPECT_EQ(c.rest, outcome.rest);
  }
  // Read to the close, the body is what came, codings and all.
  CRtHttpResponseHead head;
  Owner owner;
  CRtHttpParserT<CRtHttpResponseHead, Owner> parser(head, &owner);
  // Neither the length nor the chunk-like text may end this body. All 21 bytes after the head
  // belong to it, size lines and NEXT included.
  CRtString bytes = "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\nContent-Length: 3\r\n\r\n" + chunks;
  CRtMessageBlock block(static_cast<uint32_t>(bytes.size()), bytes.data(), CRtMessageBlock::DONT_DELETE,
                        static_cast<uint32_t>(bytes.size()));
  EXPECT_EQ(RT_ERROR_PARTIAL_DATA, parser.Parse(block));
  ASSERT_EQ(RT_OK, parser.FinishAtClose());
  CRtMessageBlock* body = nullptr;
  ASSERT_EQ(RT_OK, parser.GetContent(body));
  ASSERT_NE(nullptr, body);
  EXPECT_EQ(chunks, body->FlattenChained());
  body->DestroyChained();
}

// A refused request carries the status its client hears, however its bytes were cut: what is too
// large says so (413 for the body, 414 for the request line, 431 for fields, trailers too), a
// later HTTP version gets 505, and any other fault 400.
TEST(RtHttpParserTest, RefusedRequestsCarryTheStatusThatSaysWhy) {
  const CRtString host = "Host: h\r\n";
  const CRtString chunked = "POST /a HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n";
  // As long as the bound by itself, so any line that adds a name or a method to it is too long.
  const CRtString tooLong(CRtHttpHeaderArray::kMaxLineLength, 'a');
  CRtString fields;
  // The loop includes its upper limit and so makes one line more than allowed. Numbered names keep
  // the lines distinct, so that their count is the fault and not a repeated field.
  for (int i = 0; i <= CRtHttpHeaderArray::kMaxHeaderLines; ++i) fields += "X-" + std::to_string(i) + ": v\r\n";
  // Each row has one fault, so the status can be traced to it. Only a later major version earns
  // 505; HTTP/1.2 gets 400. In the row with two chunks the second is exactly 2 MiB, and the one
  // byte already read takes the total over, so chunk sizes are summed. A chunk-size line that is
  // too long counts as malformed, 400, not as too large.
  struct Case {
    const char* what;
    CRtString bytes;
    int32_t status;
  } cases[] = {
      {"two spaces in the request line", "GET  /a HTTP/1.1\r\n" + host + "\r\n", 400},
      {"no version", "GET /a\r\n" + host + "\r\n", 400},
      {"HTTP/1.2", "GET /a HTTP/1.2\r\n" + host + "\r\n", 400},
      {"HTTP/2.0", "GET /a HTTP/2.0\r\n" + host + "\r\n", 505},
      {"HTTP/10.1", "GET /a HTTP/10.1\r\n" + host + "\r\n", 505},
      {"a bare line feed", "GET /a HTTP/1.1\n" + host + "\r\n", 400},
      {"an empty line first", "\r\nGET /a HTTP/1.1\r\n" + host + "\r\n", 400},
      {"a request line over the bound", "GET /" + tooLong + " HTTP/1.1\r\n" + host + "\r\n", 414},
      {"a field line over the bound", "GET /a HTTP/1.1\r\n" + host + "X: " + tooLong + "\r\n\r\n", 431},
      {"a field line too many", "GET /a HTTP/1.1\r\n" + host + fields + "\r\n", 431},
      {"a POST over the bound", "POST /a HTTP/1.1\r\n" + host + "Content-Length: 2097153\r\n\r\n", 413},
      {"a PUT over the bound", "PUT /a HTTP/1.1\r\n" + host + "Content-Length: 9999999\r\n\r\n", 413},
      {"a chunk over the bound", chunked + "200001\r\n", 413},
      {"chunks over the bound", chunked + "1\r\nx\r\n200000\r\n", 413},
      {"a chunk-size line over its bound", chunked + "1;" + CRtString(1100, 'e') + "\r\nx\r\n0\r\n\r\n", 400},
      {"a chunk size that is no number", chunked + "zz\r\nx\r\n0\r\n\r\n", 400},
      {"a chunk not ended by CR LF", chunked + "1\r\nxy\r\n0\r\n\r\n", 400},
      {"a trailer line too many", chunked + "1\r\nx\r\n0\r\n" + fields + "\r\n", 431},
      {"a trailer line over the bound", chunked + "1\r\nx\r\n0\r\nT: " + tooLong + "\r\n\r\n", 431},
      {"HTTP/1.1 without Host", "GET /a HTTP/1.1\r\n\r\n", 400},
      {"absolute form without Host", "GET http://h/a HTTP/1.1\r\n\r\n", 400},
      {"two Host lines", "GET /a HTTP/1.1\r\nHost: a\r\nhost: b\r\n\r\n", 400},
      {"two equal Host lines", "GET /a HTTP/1.1\r\nHost: a\r\nHost: a\r\n\r\n", 400},
      {"two Host lines in HTTP/1.0", "GET /a HTTP/1.0\r\nHost: a\r\nHost: b\r\n\r\n", 400},
      {"a Host with a path", "GET /a HTTP/1.1\r\nHost: a/b\r\n\r\n", 400},
      {"a Host with a user", "GET /a HTTP/1.1\r\nHost: u@a\r\n\r\n", 400},
      {"a Host with a space", "GET /a HTTP/1.1\r\nHost: a b\r\n\r\n", 400},
      {"a Host with a port that is no number", "GET /a HTTP/1.1\r\nHost: a:8x\r\n\r\n", 400},
      {"a Host with two ports", "GET /a HTTP/1.1\r\nHost: a:80:81\r\n\r\n", 400},
      {"an IP literal left open", "GET /a HTTP/1.1\r\nHost: [::1\r\n\r\n", 400},
      {"an empty IP literal", "GET /a HTTP/1.1\r\nHost: []\r\n\r\n", 400},
      {"a cut percent escape", "GET /a HTTP/1.1\r\nHost: a%4\r\n\r\n", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cut at 1 parts the CR and LF of a leading empty line, and the cut at 20 falls in the
    // Host line of the requests that begin with GET /a HTTP/1.1. The status must not depend on
    // either.
    for (const std::vector<size_t>& cuts : std::vector<std::vector<size_t>>{{}, {1}, {20, 40}}) {
      Outcome outcome = Feed<CRtHttpRequestHead>(c.bytes, cuts);
      EXPECT_EQ(RT_ERROR_FAILURE, outcome.result);
      EXPECT_EQ(c.status, outcome.refusal);
    }
  }
  // A Host that names a host, with or without a port, stands; so does an empty one (a target
  // without a host) and none at all in HTTP/1.0.
  for (const char* value : {"h", "h:80", "h:", "[::1]:8080", "[v1.a]", "10.0.0.1", "a%41-b_c~d", "", " h "}) {
    SCOPED_TRACE(value);
    // NEXT shows that an accepted GET ends at its empty line and that nothing behind it was read.
    Outcome outcome = Feed<CRtHttpRequestHead>(CRtString("GET /a HTTP/1.1\r\nHost: ") + value + "\r\n\r\nNEXT", {});
    EXPECT_EQ(RT_OK, outcome.result);
    EXPECT_EQ("NEXT", outcome.rest);
  }
  EXPECT_EQ(RT_OK, Feed<CRtHttpRequestHead>("GET /a HTTP/1.0\r\n\r\n", {}).result);
}

// A trailer line is bounded as a line of its message's head is: an answer's up to 64 KiB, a
// request's up to 8 KiB, with its line end, however it is split between reads.
TEST(RtHttpParserTest, TrailerLinesTakeTheHeadsBound) {
  // The 13 subtracted is 11 bytes of name and separator plus the line end, so 10 KiB gives 10227
  // letters. The data chunk comes first, which lets the test see that the body survives a long
  // trailer.
  auto chunkedWithTrailer = [](const char* aFirstLine, size_t aLineLength) {
    // "X-Trailer: " and the CR LF count with the line.
    return CRtString(aFirstLine) + "Transfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\nX-Trailer: " +
           CRtString(aLineLength - 13, 't') + "\r\n\r\nNEXT";
  };
  using ResponseParser = CRtHttpParserT<CRtHttpResponseHead, Owner>;
  using RequestParser = CRtHttpParserT<CRtHttpRequestHead, Owner>;
  struct Case {
    // Picks the head type and with it the bound. The 10 KiB trailer that an answer may carry would
    // be too long for a request.
    bool request;
    size_t lineLength;
    RtResult result;
  } cases[] = {
      {false, 10 * 1024, RT_OK},
      {false, ResponseParser::kMaxHeadLineLength, RT_OK},
      {false, ResponseParser::kMaxHeadLineLength + 1, RT_ERROR_FAILURE},
      {true, RequestParser::kMaxHeadLineLength, RT_OK},
      {true, RequestParser::kMaxHeadLineLength + 1, RT_ERROR_FAILURE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.request ? "request " : "answer ") << c.lineLength);
    CRtString bytes = chunkedWithTrailer(c.request ? "POST /a HTTP/1.1\r\nHost: h\r\n" : "HTTP/1.1 200 OK\r\n",
                                         c.lineLength);
    // The trailer line starts at offset 57 in the answer and 67 in the request, so the cut at 80
    // falls inside it in both. The last cut comes shortly before its end, which makes the parser
    // add up the line over the reads.
    for (const std::vector<size_t>& cuts : std::vector<std::vector<size_t>>{{}, {80}, {80, 5000, c.lineLength}}) {
      Outcome outcome = c.request ? Feed<CRtHttpRequestHead>(bytes, cuts) : Feed<CRtHttpResponseHead>(bytes, cuts);
      EXPECT_EQ(c.result, outcome.result);
      // Refused rows are done here, since Feed leaves their body and rest empty.
      if (c.result == RT_OK) {
        EXPECT_EQ("ok", outcome.body);
        EXPECT_EQ("NEXT", outcome.rest);
      }
    }
  }
}
