/*
 * Checks how fetched private messages, fetched group messages and the favourites list are read
 * from received commands. Small helpers assemble the body text, receive turns it into a command,
 * and the parser under test yields a message or a list of records. Message direction and status
 * depend on the signed-in user, which is global, so the message tests sign in before they parse.
 * Failed replies are covered as well and must give no message or list.
 */
#include <string>

#include <gtest/gtest.h>

#include "IMSDK/command/XJRequestGCMSG.h"
#include "IMSDK/command/XJResponseGCMSG.h"
#include "IMSDK/command/XJResponseGRM.h"
#include "IMSDK/command/XJResponseRCM.h"
#include "IMSDK/command/tests/CommandTestSupport.h"
#include "oskit/foundation/Gzip.h"

using namespace commandtest;

namespace {

// Each prop passed in must end with its own newline. Without content a single newline closes the
// props; with content the length line comes last, followed by the blank line and the content.
std::string fetched(const std::string& sender, const std::string& props, const std::string& content = "") {
    std::string body = "M1 " + sender + " s1 Ann\n" + props;
    if (!content.empty()) {
        body += "content-length:" + std::to_string(content.size()) + "\n\n" + content + "\n";
    } else {
        body += "\n";
    }
    return body;
}

TEST(FetchedMessageTest, ReceiversAndNamesComeFromWellFormedEntries) {
    signIn("me");
    struct Case {
        const char* prop;
        const char* receivers;
        const char* names;
    };
    // An entry counts only with exactly one id and one name: "u3" has no name and "u4;x;y" has
    // three parts, so both are dropped. Ids are lower-cased, names keep their case, and a missing
    // prop reads like an empty one.
    const Case cases[] = {
        {"receive-users:u1;Alice|U2;Bob\n", "u1;u2", "Alice;Bob"},
        {"receive-users:u1;Alice|u3|u4;x;y\n", "u1", "Alice"},
        {"receive-users:\n", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        auto message = parse<XJResponseRCM>(receive(fetched("u9", c.prop), 602))->msg();
        EXPECT_EQ(message->receivers(), c.receivers) << c.prop;
        EXPECT_EQ(message->recNames(), c.names) << c.prop;
    }
}

TEST(FetchedMessageTest, DirectionFollowsTheSignedInUser) {
    struct Case {
        const char* signedIn;
        const char* sender;
        const char* props;
        int64_t coming;
        int64_t status;
        std::optional<std::string> extData;
    };
    // A message counts as the user's own (1) when the sender is the signed-in user and the
    // receiver is someone else; a message to oneself stays 0 with status 4. Against the second
    // row, msgflag:131072 only adds extData "1", and msgtype:1 only changes the status from 1 to
    // 3. In the last row the sender becomes "u1", which no longer equals the signed-in "U1".
    const Case cases[] = {
        {"u1", "u2", "receive-users:u1;Me\n", 0, 4, std::nullopt},
        {"u1", "u1", "receive-users:u2;Bob\n", 1, 1, std::nullopt},
        {"u1", "u1", "receive-users:u2;Bob\nmsgflag:131072\n", 1, 1, "1"},
        {"u1", "u1", "receive-users:u2;Bob\nmsgtype:1\n", 1, 3, std::nullopt},
        {"u1", "u1", "receive-users:u1;Me\n", 0, 4, std::nullopt},
        {"U1", "U1", "receive-users:u2;Bob\n", 0, 4, std::nullopt},  // the sender is lower-cased
    };
    for (const Case& c : cases) {
        signIn(c.signedIn);
        auto message = parse<XJResponseRCM>(receive(fetched(c.sender, c.props), 602))->msg();
        EXPECT_EQ(message->comingType(), c.coming) << c.signedIn << " " << c.props;
        EXPECT_EQ(message->status(), c.status) << c.signedIn << " " << c.props;
        EXPECT_EQ(message->extData(), c.extData) << c.props;
    }
}

TEST(FetchedMessageTest, ContentTypeDecidesTheDisplayText) {
    signIn("me");
    // The type is compared without regard to case, and a missing type is treated as plain text.
    // For Text/Xtf the raw text is still in body, but content stays absent.
    const struct {
        const char* props;
        std::optional<std::string> content;
    } cases[] = {
        {"content-type:TEXT/text\n", "hello"},
        {"", "hello"},
        {"content-type:Text/Xtf\n", std::nullopt},
    };
    for (const auto& c : cases) {
        auto message = parse<XJResponseRCM>(receive(fetched("u2", c.props, "hello"), 602))->msg();
        EXPECT_EQ(message->body(), "hello");
        EXPECT_EQ(message->content(), c.content) << c.props;
    }
}

// Only the application the server names as the sender speaks for the code a body names.
TEST(FetchedMessageTest, AnnouncementsCarryTheApplicationCodeOfTheirSender) {
    signIn("me");
    // The sender "a1" matches the code "A1" despite the case, and the code is returned as the body
    // spells it. The second and third rows name the same code, so the sender alone makes the
    // difference.
    const struct {
        const char* sender;
        const char* body;
        std::optional<std::string> code;
    } cases[] = {
        {"a1", "<msg><app_data><app_code>A1</app_code></app_data></msg>", "A1"},
        {"gzh:finance", "<msg><app_code>gzh:finance</app_code><title>t</title></msg>", "gzh:finance"},
        {"u2", "<msg><app_code>gzh:finance</app_code><title>t</title></msg>", std::nullopt},
        {"u2", "<msg><app_data><app_code>u3</app_code></app_data></msg>", std::nullopt},
        {"u2", "plain words", std::nullopt},
    };
    for (const auto& c : cases) {
        auto message = parse<XJResponseRCM>(receive(fetched(c.sender, "msgtype:3\n", c.body), 602))->msg();
        EXPECT_EQ(message->appcode(), c.code) << c.sender << " " << c.body;
    }
}

TEST(FetchedMessageTest, FlagReadsItsLeadingNumber) {
    signIn("me");
    // Only the first pair spells out its type, and the list's element type is deduced from it.
    // Trailing letters are ignored, text without a number gives 0, and a minus sign is kept.
    for (auto [prop, flag] : {std::pair{"msgflag:12ab\n", 12}, {"msgflag:x\n", 0}, {"msgflag:-3\n", -3}}) {
        auto message = parse<XJResponseRCM>(receive(fetched("u2", prop), 602))->msg();
        EXPECT_EQ(message->flag(), flag) << prop;
    }
}

TEST(FetchedMessageTest, FailedFetchBuildsNoMessage) {
    // Head status 1 marks the failure here; the body then holds just "5" and none of the message
    // fields.
    EXPECT_EQ(parse<XJResponseRCM>(receive("5\n\n", 602, 1))->msg(), nullptr);
    EXPECT_EQ(parse<XJResponseGRM>(receive("5\n\n", 420, 1))->msg(), nullptr);
}

TEST(FetchedGroupMessageTest, ReadsTheMessageAndItsDirection) {
    signIn("u1");
    const std::string props = "ExtData:e\nMsgType:0\ncontent-type:Text/Xtf\nsendername:Ann\nsenddate:d1\n"
                              "senderssid:s1\nsubject:s\nmsgflag:2\n";
    // The head line names the group first and the message second. The group and sender ids are
    // lower-cased while the message id keeps its case, and the sender comes from a prop, not from
    // the head line.
    auto message = parse<XJResponseGRM>(
                       receive("G1 M1\nsenderid:U2\n" + props + "content-length:4\n\n<x/>\n", 420))->msg();
    EXPECT_EQ(message->groupID(), "g1");
    EXPECT_EQ(message->id(), "M1");
    EXPECT_EQ(message->fromID(), "u2");
    EXPECT_EQ(message->fromName(), "Ann");
    EXPECT_EQ(message->date(), "d1");
    EXPECT_EQ(message->ssid(), "s1");
    EXPECT_EQ(message->flag(), 2);
    EXPECT_EQ(message->extData(), "e");
    EXPECT_EQ(message->body(), "<x/>");
    EXPECT_EQ(message->content(), std::nullopt);
    EXPECT_EQ(message->comingType(), 0);
    EXPECT_EQ(message->status(), 4);

    // The sender "U1" is lower-cased and so equals the signed-in "u1", which makes the message
    // outgoing. With no msgflag prop the flag falls back to 0.
    auto own = parse<XJResponseGRM>(receive("G1 M2\nsenderid:U1\n\n", 420))->msg();
    EXPECT_EQ(own->comingType(), 1);
    EXPECT_EQ(own->status(), 1);
    EXPECT_EQ(own->flag(), 0);
}

// The body opens with an empty head line. Extra props go before the length line, and the length
// counts the bytes of the document as sent, without the closing newline.
std::string favourites(const std::string& document, const std::string& extraProps = "") {
    return "\n" + extraProps + "content-length:" + std::to_string(document.size()) + "\n\n" + document + "\n";
}

// An absent list reads "none", whereas a list without records gives an empty string, so the cases
// can tell the two apart.
std::string describe(const XJResponseGCMSG& reply) {
    if (!reply.collectArray()) {
        return "none";
    }
    std::string text;
    for (const auto& c : *reply.collectArray()) {
        text += F("id", c->ID()) + F("sendID", c->sendID()) + F("name", c->sendName()) + F("type", c->contentType()) +
                F("date", c->createDate()) + F("source", c->source()) + F("content", c->content()) + "| ";
    }
    return text;
}

TEST(FavouritesListTest, ReadsRecordsAndTheirContent) {
    // Element names match in either case, and CDATA is taken literally. Text directly inside a
    // record joins its content, hence "\nhi", but a <d> outside a record is ignored. Another root
    // element gives no list at all. A document cut off within C2 still yields C1, because that
    // record was already closed.
    const struct {
        const char* document;
        const char* records;
    } cases[] = {
        {"<body><m s1=\"C1\" s2=\"U2\" s3=\"Bob\" s4=\"Text/Text\" s5=\"d1\" s6=\"Team\"><d>hi</d></m>"
         "<M s1=\"C2\"><D><![CDATA[a<b]]></D></M></body>",
         "id=C1 sendID=u2 name=Bob type=Text/Text date=d1 source=Team content=hi | "
         "id=C2 sendID=- name=- type=- date=- source=- content=a<b | "},
        {"<body><m s1=\"C1\">\n<d>hi</d></m></body>", "id=C1 sendID=- name=- type=- date=- source=- content=\nhi | "},
        {"<body/>", ""},
        {"<list><m s1=\"C1\"><d>x</d></m></list>", "none"},
        {"<body><d>early</d><m s1=\"C1\"></m></body>", "id=C1 sendID=- name=- type=- date=- source=- content=- | "},
        {"<body><m s1=\"C1\"><d>x</d></m><m s1=\"C2\"><d>y</", "id=C1 sendID=- name=- type=- date=- source=- content=x | "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe(*parse<XJResponseGCMSG>(receive(favourites(c.document), 611))), c.records)
            << c.document;
    }
}

TEST(FavouritesListTest, ZippedListIsInflatedFirst) {
    // The length line counts the compressed bytes, and datazip:1 tells the parser to inflate them
    // before reading the records.
    std::string zipped = oskit::Gzip::compress("<body><m s1=\"C9\"><d>z</d></m></body>");
    auto reply = parse<XJResponseGCMSG>(receive(favourites(zipped, "datazip:1\n"), 611));
    EXPECT_EQ(describe(*reply), "id=C9 sendID=- name=- type=- date=- source=- content=z | ");
}

TEST(FavouritesListTest, FailedReplyHasNoList) {
    EXPECT_EQ(describe(*parse<XJResponseGCMSG>(receive("4\n\n", 611, 1))), "none");
}

}  // namespace
