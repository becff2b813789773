/*
 * Checks how commands are written to bytes and read back, and how requests and replies build on
 * them. Most tests either fill a command and compare the body that follows its 16-byte head, or
 * hand a literal body to received() and query the params, props and content it yields. A body is
 * one line of blank-separated params, then prop lines, an empty line and optional content. Writing
 * depends on the process-wide login info, so the tests that compare written bytes clear it first;
 * request numbers also come from a counter shared by the whole process.
 */
#include "IMSDK/network/ABSResponse.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/network/XJRequest.h"
#include "IMSDK/network/XJResponse.h"
#include "IMSDK/utilites/XJException.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {

// A received command made from a plain body.
std::shared_ptr<XJResponse> received(const std::string& body, uint8_t status = 0) {
    // The body goes to the parser at offset 0 because it carries no head of its own; the status,
    // which decides whether a reply counts as failed, is set on a separate head. A body the parser
    // refuses leaves here as an XJException.
    auto head = XJCmdHead::init();
    head->setCmdStatus(status);
    auto command = std::make_shared<XJResponse>(head);
    command->parseBodyBuffer_atOffset(XJDataBuffer(body), 0);
    return command;
}

std::string bodyOf(XJBaseCommand& command) {
    // Drops the 16 head bytes, one of which is random. The rest is readable text only while no
    // session cipher is set, hence the PlainSession fixture for callers.
    return command.toBuffer().toBytes().substr(16);
}

class PlainSession : public ::testing::Test {
protected:
    // Login info outlives a test, so a cipher left by another one would change the bytes compared
    // here.
    void SetUp() override { XJSignedInUser::setLoginInfo(nullptr); }
};

TEST_F(PlainSession, KeepAliveFrameIsTheTwentyOneBytesOfTheProtocol) {
    XJBaseCommand command;
    command.setCmdCode(113);
    command.setCmdOrder(7);
    // A new head draws this byte at random; fixing it at 165 (0xA5) makes the whole frame
    // predictable.
    command.getHead()->setProtocolVer(165);
    command.setParamString(std::string("\n"));
    // The length 21 is passed explicitly because the text holds zero bytes and would otherwise end
    // at the first. It is 16 head bytes plus the 5 of "%0A\n\n", and the frame's first four bytes
    // announce the same total, 0x15.
    const std::string expected("\x00\x00\x00\x15\x00\x00\x00\x07\x10\xA5\x00\x71\x00\x00\x00\x00%0A\n\n", 21);
    EXPECT_EQ(command.toBuffer().toBytes(), expected);
}

// Prop keys are written in lower case and looked up whatever their case. The length prop counts
// the content alone: "hi" gives 2, although a line feed follows it in the body.
TEST_F(PlainSession, ParamsPropsAndContentTravelAndComeBack) {
    XJBaseCommand command;
    command.setParamString(std::string("42"));
    command.setParamString(std::string("Ann Lee"));
    command.setProp_withString("Subject", std::string("a:b"));
    command.setContent(std::string("hi"));
    const std::string body = bodyOf(command);
    EXPECT_EQ(body.substr(0, 13), "42 Ann%20Lee\n");
    EXPECT_NE(body.find("subject:a:b\n"), std::string::npos);
    EXPECT_NE(body.find("content-length:2\n"), std::string::npos);
    EXPECT_EQ(body.substr(body.size() - 5), "\n\nhi\n");

    const auto back = received(body);
    EXPECT_EQ(back->getParam(0), "42");
    EXPECT_EQ(back->getParam(1), "Ann Lee");
    EXPECT_EQ(back->getParam(2), std::nullopt);
    EXPECT_EQ(back->getProp("SUBJECT"), "a:b");
    EXPECT_EQ(back->getContent(), "hi");
}

// One line feed ends the empty param line and the other is the empty line after the props.
// Splitting an empty param line still gives one empty string, so a reader cannot tell no params
// from a single empty one.
TEST_F(PlainSession, EmptyCommandIsTwoLineFeedsAndReadsBackAsOneEmptyParam) {
    XJBaseCommand command;
    EXPECT_EQ(bodyOf(command), "\n\n");
    const auto back = received("\n\n");
    ASSERT_TRUE(back->getAllParams());
    EXPECT_EQ(*back->getAllParams(), std::vector<std::string>{""});
    EXPECT_FALSE(back->getContentData());
}

TEST_F(PlainSession, EmptyContentAddsNeitherPropNorBytes) {
    XJBaseCommand command;
    command.setParamString(std::string("x"));
    command.setContentData(std::string());
    // The absent prop matters as much as the absent bytes: a reader looks for content only when a
    // length is given.
    EXPECT_EQ(command.getProp("content-length"), std::nullopt);
    EXPECT_EQ(bodyOf(command), "x\n\n");
}

TEST_F(PlainSession, ParamEscapingKeepsBlanksAndLineFeedsInsideOneParam) {
    XJBaseCommand command;
    command.setParamString(std::string("a b\nc%"));
    command.setParamInt(-5);
    command.setParamString(std::nullopt);
    // The escapes keep separators out of the param text: a blank becomes %20, a line feed %0A and
    // a percent sign %%. The missing param is written as empty text after its blank, so it keeps
    // its position and reads back as "" at index 2.
    EXPECT_EQ(bodyOf(command), "a%20b%0Ac%% -5 \n\n");
    const auto back = received(bodyOf(command));
    EXPECT_EQ(back->getParam(0), "a b\nc%");
    EXPECT_EQ(back->getParam(1), "-5");
    EXPECT_EQ(back->getParam(2), "");
}

TEST(XJBaseCommandTest, PropLinesAndContentLengthRules) {
    struct Case {
        const char* body;
        std::optional<std::string> k;
        std::optional<std::string> content;
    };
    // Bad lengths cost only the content, while the props stay readable. With "hi\n" after the
    // empty line, length 2 takes "hi", but 9 runs past the end and gives none. In the last case
    // the empty line comes straight after the params, so the length line below it is no longer a
    // prop.
    const Case cases[] = {
        {"p\nk:\n\n", "", std::nullopt},                                 // empty value kept
        {"p\nk:a:b\n\n", "a:b", std::nullopt},                           // split at the first ':'
        {"p\nnocolon\nk:v\n\n", "v", std::nullopt},                      // line without ':' ignored
        {"p\nK:1\nk:2\n\n", "2", std::nullopt},                           // later line wins
        {"p\nk:v\ncontent-length:2\n\nhi\n", "v", "hi"},                 // content by its length
        {"p\nk:v\ncontent-length:9\n\nhi\n", "v", std::nullopt},         // past the end: none
        {"p\nk:v\ncontent-length:0\n\nhi\n", "v", std::nullopt},         // zero: none
        {"p\nk:v\ncontent-length:x\n\nhi\n", "v", std::nullopt},         // not a number: none
        {"p\n\ncontent-length:2\nhi\n", std::nullopt, std::nullopt},     // no prop line: no content
    };
    for (const auto& c : cases) {
        const auto command = received(c.body);
        EXPECT_EQ(command->getProp("k"), c.k) << c.body;
        EXPECT_EQ(command->getContentData(), c.content) << c.body;
    }
}

TEST(XJBaseCommandTest, PropKeysMatchWhateverTheirCaseAlsoBeyondAscii) {
    // The key bytes C3 84 are a capital A with umlaut, whose lower case is C3 A4, so lower-casing
    // must work on characters and not on single bytes. The sharp s is already lower case and stays
    // as it is; full case folding would turn it into "ss".
    const auto command = received("p\nSubject:s\n\xc3\x84rger:a\n\xc3\x9f\xc3\x9f:b\n\n");
    EXPECT_EQ(command->getProp("SUBJECT"), "s");
    EXPECT_EQ(command->getProp("\xc3\xa4RGER"), "a");  // Ä and ä
    EXPECT_EQ(command->getProp("\xc3\x9f\xc3\x9f"), "b");
    EXPECT_EQ(command->getProp("ss"), std::nullopt) << "lower-casing is not case folding";
}

TEST(XJBaseCommandTest, ZeroByteBodyCannotBeSplit) {
    // Even an empty command is two line feeds long, so no bytes at all is an error and not an
    // empty command.
    EXPECT_THROW(received(""), XJException);
}

std::string repeated(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

std::string propLines(size_t count) {
    std::string lines;
    // Numbered keys keep the props distinct; equal keys would overwrite one another and the count
    // would fall short.
    for (size_t i = 0; i < count; ++i) lines += "k" + std::to_string(i) + ":v\n";
    return lines;
}

TEST(XJBaseCommandTest, CommandsUpToTheBoundsAreReadAndLargerOnesRefused) {
    constexpr size_t params = XJBaseCommand::MAX_PARAMS;
    constexpr size_t props = XJBaseCommand::MAX_PROPS;
    constexpr size_t field = XJBaseCommand::MAX_FIELD_LENGTH;
    struct Case {
        std::string name;
        std::string body;
        bool read;
    };
    // Pairs of cases sit on either side of a limit. The largest prop line has field - 2 letters
    // plus ":v", exactly the field length, so the limit covers key, colon and value together.
    // Lines of a lone FF byte do not use up the prop allowance, and content may be four times the
    // field limit because that limit applies to params and prop lines only.
    const Case cases[] = {
        {"most params", repeated("a ", params - 1) + "a\n\n", true},
        {"one param too many", repeated("a ", params) + "a\n\n", false},
        {"millions of params", repeated("a ", 3'000'000) + "\n\n", false},
        {"largest param", std::string(field, 'p') + "\n\n", true},
        {"param too large", std::string(field + 1, 'p') + "\n\n", false},
        {"largest prop line", "p\n" + std::string(field - 2, 'k') + ":v\n\n", true},
        {"prop line too large", "p\nk:" + std::string(field, 'v') + "\n\n", false},
        {"most props", "p\n" + propLines(props) + "\n", true},
        {"one prop too many", "p\n" + propLines(props + 1) + "\n", false},
        {"malformed lines are not props", "p\n" + repeated("\xff\n", props + 1) + "k:v\n\n", true},
        {"content as large as the body allows", "p\ncontent-length:" + std::to_string(4 * field) + "\n\n" +
                                                     std::string(4 * field, 'c') + "\n", true},
    };
    for (const auto& c : cases) {
        if (c.read) {
            EXPECT_NO_THROW(received(c.body)) << c.name;
        } else {
            EXPECT_THROW(received(c.body), XJException) << c.name;
        }
    }
    // Accepting a full command is not enough: the last param and the complete set of props must
    // have been kept, not cut off silently.
    EXPECT_EQ(received(repeated("a ", params - 1) + "z\n\n")->getParam(params - 1), "z");
    EXPECT_EQ(received("p\n" + propLines(props) + "\n")->getPropDict().size(), props);
}

// Reading stops at the first character that is not part of the number, so "12x" gives 12. Text
// without a leading number and a missing prop both give 0, so callers who must tell these from a
// real 0 need getProp.
TEST(XJBaseCommandTest, PropNumbersReadTheirLeadingInteger) {
    const auto command = received("p\na:12x\nb:-3\nc:x\n\n");
    EXPECT_EQ(command->getPropToInt("a"), 12);
    EXPECT_EQ(command->getPropToLong("B"), -3);
    EXPECT_EQ(command->getPropToInt("c"), 0);
    EXPECT_EQ(command->getPropToInt("missing"), 0);
}

TEST(XJBaseCommandTest, DescriptionShowsNameCodeAndHeadButNotTheBody) {
    XJBaseCommand command;
    command.setCmdCode(8);
    command.setParamString(std::string("secret-password"));
    command.setProp_withString("token", std::string("secret-token"));
    const std::string text = command.description();
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // starts-with test.
    EXPECT_EQ(text.rfind("LGN 8\n", 0), 0u);
    EXPECT_EQ(text.find("secret"), std::string::npos);
}

class CountingRequest : public XJRequest {
public:
    void createCmd(const std::any& param) override {
        setCmdCode(113);
        // The cast needs a std::string inside the std::any; a bare literal would be held as const
        // char* and throw std::bad_any_cast, so the tests wrap their arguments.
        setParamString(std::any_cast<std::string>(param));
    }
};

TEST(XJRequestTest, SequenceStartsAtZeroAndIsDrawnBeforeTheBodyIsFilled) {
    const auto first = XJRequest::make<CountingRequest>(std::string("a"));
    const auto second = XJRequest::make<CountingRequest>(std::string("b"));
    // Zero is right only for the first number drawn in the process, so this test must run before
    // anything else that draws one.
    EXPECT_EQ(first->getCmdOrder(), 0);
    EXPECT_EQ(second->getCmdOrder(), 1);
    EXPECT_EQ(second->status(), XJRequest::CMD_DEFAULT());
    EXPECT_EQ(second->sendTime(), 0);
    EXPECT_EQ(second->getParam(0), "b");
}

TEST(XJRequestTest, ConcurrentRequestsNeverShareASequenceNumber) {
    constexpr int perThread = 5000;
    std::vector<std::vector<int32_t>> drawn(4);
    std::vector<std::thread> threads;
    // The four result lists exist before the first thread starts and each thread fills only its
    // own, which leaves the counter as the only thing they share. A number drawn twice would
    // shrink the set below 4 * 5000 = 20000.
    for (auto& numbers : drawn) {
        threads.emplace_back([&numbers] {
            for (int i = 0; i < perThread; ++i) numbers.push_back(XJRequest::createCmdOrder());
        });
    }
    for (auto& thread : threads) thread.join();
    std::set<int32_t> unique;
    for (const auto& numbers : drawn) unique.insert(numbers.begin(), numbers.end());
    EXPECT_EQ(unique.size(), 4u * perThread);
}

TEST(XJRequestTest, BaseRequestAndBaseParserRefuseToRun) {
    // The exception is caught by hand because its reason text is checked too. It comes out of
    // make, which calls createCmd while building the request.
    try {
        XJRequest::make<XJRequest>();
        FAIL() << "no exception";
    } catch (const XJException& exception) {
        EXPECT_EQ(exception.reason(), "createCmd should be impl in subclasses");
    }
    EXPECT_THROW(ABSResponse::make<ABSResponse>(*received("x\n\n")), XJException);
}

class ReadsNothing : public ABSResponse {
public:
    // The base version throws, so an empty override is needed to see what ABSResponse itself reads
    // from a reply.
    void transResponse(const XJBaseCommand&) override {}
};

// Both replies carry 1007 as first param, but only the one with status 3 reports it. With status 0
// that param is ordinary data and the error code is "0".
TEST(ABSResponseTest, ErrorCodeIsTheFirstParamOfAFailedReplyOnly) {
    const auto failed = ABSResponse::make<ReadsNothing>(*received("1007 x\nack:yes\n\n", 3));
    EXPECT_FALSE(failed->isCorrect());
    EXPECT_EQ(failed->errorCode(), "1007");
    EXPECT_EQ(failed->ack(), "yes");

    const auto correct = ABSResponse::make<ReadsNothing>(*received("1007 x\n\n", 0));
    EXPECT_TRUE(correct->isCorrect());
    EXPECT_EQ(correct->errorCode(), "0");
    EXPECT_EQ(correct->ack(), std::nullopt);
}

}  // namespace
