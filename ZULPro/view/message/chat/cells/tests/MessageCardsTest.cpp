// Card XML of announcements and custom messages: what the cards read, and what a sender's
// malformed, deep or huge text gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ZULPro/view/message/chat/cells/AppChatCard.h"
#include "ZULPro/view/message/chat/cells/ExtAppChatCard.h"
#include "ZULPro/view/message/chat/cells/MessageCardXml.h"
#include "oskit/foundation/JsonText.h"

namespace {

// Feeds card XML to the two fromXML() readers and checks the fields they return, or that they
// return no card. AppChatCard takes the text alone, while ExtAppChatCard also takes the web
// server's address, which replaces [webserver] in links. nested() builds the deep inputs:
// nested(2) puts an x inside two a elements. The last test compares the fields with what a Python
// reader makes of the same text, so it needs python3 and the xmltodict module.
std::string nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    text += "x";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
}

}  // namespace

TEST(MessageCards, ApplicationCardReadsItsFourFieldsAndMissingOnesAreEmpty)
{
    // The title goes through entity decoding, while the CDATA section keeps its angle brackets as
    // plain text instead of turning them into child elements.
    const auto card = AppChatCard::fromXML(
        "<app><title>Leave &amp; travel</title><desc><![CDATA[Fill in <b>now</b>]]></desc>"
        "<icon>http://web.example/i.png</icon><url>http://web.example/leave</url></app>");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, "Leave & travel");
    EXPECT_EQ(card->desc, "Fill in <b>now</b>");
    EXPECT_EQ(card->icon, "http://web.example/i.png");
    EXPECT_EQ(card->url, "http://web.example/leave");

    const auto bare = AppChatCard::fromXML("<app><title>T</title><url><x>nested</x></url></app>");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->title, "T");
    EXPECT_EQ(bare->url, "") << "an element that is no text is no link";
    EXPECT_EQ(bare->desc, "");
}

TEST(MessageCards, MalformedDeepOrHugeCardTextGivesNoCard)
{
    // Each entity from m to r repeats the one before it ten times, so the single reference in the
    // title would grow to a million copies of the first text. The input itself is short, so a
    // limit on its length alone cannot catch this.
    const std::string laughs =
        "<!DOCTYPE a [<!ENTITY l \"lollollollollollollollollollol\">"
        "<!ENTITY m \"&l;&l;&l;&l;&l;&l;&l;&l;&l;&l;\"><!ENTITY n \"&m;&m;&m;&m;&m;&m;&m;&m;&m;&m;\">"
        "<!ENTITY o \"&n;&n;&n;&n;&n;&n;&n;&n;&n;&n;\"><!ENTITY p \"&o;&o;&o;&o;&o;&o;&o;&o;&o;&o;\">"
        "<!ENTITY q \"&p;&p;&p;&p;&p;&p;&p;&p;&p;&p;\"><!ENTITY r \"&q;&q;&q;&q;&q;&q;&q;&q;&q;&q;\">]>"
        "<a><title>&r;</title></a>";
    const std::string external =
        "<!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a><title>&e;</title></a>";
    // The filler alone is as long as the limit and the tags add 22 bytes, so the text is just over
    // it.
    const std::string huge = "<a><title>" + std::string(MessageCardXml::kMaxBytes, 'x') + "</title></a>";
    for (const std::string& text : {std::string(), std::string("not xml"), std::string("<a><title>open"),
                                    nested(300), nested(100000), laughs, huge}) {
        EXPECT_FALSE(AppChatCard::fromXML(text)) << text.substr(0, 60);
        EXPECT_FALSE(ExtAppChatCard::fromXML(text, "http://web.example")) << text.substr(0, 60);
    }
    const auto card = ExtAppChatCard::fromXML(external, "http://web.example");
    // Both outcomes are accepted, no card or a card without the file's content. The null test
    // comes first so that the title is read only from a card that exists.
    EXPECT_TRUE(!card || card->title.find("root:") == std::string::npos) << "no file is read into a card";
    // Ten levels inside the root still give a card and 300 do not, so a change of the depth limit
    // has to keep ordinary nesting accepted.
    EXPECT_TRUE(AppChatCard::fromXML("<a>" + nested(10) + "<title>deep but fine</title></a>"));
}

TEST(MessageCards, CustomCardTakesCustomDataTheMobileTargetAndTheWebServer)
{
    struct Case {
        const char* name;
        std::string xml;
        std::string target;
        std::int64_t targetType;
        std::string title;
    };
    // The rows show which source wins: custom_data over the root, then the mobile fields of ext
    // over the plain ones. The type may be a number or a text of digits, so "3" gives 3, but 1.5
    // gives 0 even though target_type says 3. A mobile target that is no text leaves the earlier
    // target in place.
    const Case cases[] = {
        {"root fields", "<c><title>Vote</title><target>[webserver]/vote?id=1</target><target_type>1</target_type></c>",
         "http://web.example:8080/vote?id=1", 1, "Vote"},
        {"custom_data wins over the root",
         "<c><title>outer</title><custom_data><title>inner</title><target>http://a.example/</target>"
         "<target_type>2</target_type></custom_data></c>",
         "http://a.example/", 2, "inner"},
        {"ext names the mobile target",
         "<c><custom_data><title>T</title><target>http://pc.example/</target><target_type>1</target_type>"
         "<ext>{\"target_type_mobile\":2,\"target_mobile\":\"[webserver]/m?q=a b\"}</ext></custom_data></c>",
         "http://web.example:8080/m?q=a b", 2, "T"},
        {"ext's type as a text", "<c><target>t</target><ext>{\"target_type_mobile\":\"3\"}</ext></c>", "t", 3, ""},
        {"ext that is no JSON changes nothing",
         "<c><target>http://x.example/</target><target_type>1</target_type><ext>{broken</ext></c>",
         "http://x.example/", 1, ""},
        {"ext's non-text target and fractional type are ignored",
         "<c><target>t</target><target_type>3</target_type><ext>{\"target_mobile\":5,\"target_type_mobile\":1.5}</ext></c>",
         "t", 0, ""},
        {"no type", "<c><target>t</target></c>", "t", 0, ""},
    };
    for (const auto& c : cases) {
        const auto card = ExtAppChatCard::fromXML(c.xml, "http://web.example:8080");
        ASSERT_TRUE(card) << c.name;
        EXPECT_EQ(card->target, c.target) << c.name;
        EXPECT_EQ(card->targetType, c.targetType) << c.name;
        EXPECT_EQ(card->title, c.title) << c.name;
    }
    const auto withIcon = ExtAppChatCard::fromXML(
        "<c><custom_data><icon>[webserver]/pic/头像 1.png</icon><app_code>gzh:9</app_code></custom_data></c>",
        "http://web.example");
    ASSERT_TRUE(withIcon);
    // Once the server's address is in, the icon's link is percent-encoded as UTF-8: 头 becomes
    // %E5%A4%B4 and the space %20. A target is not encoded, as the space kept in q=a b above
    // shows.
    EXPECT_EQ(withIcon->iconURL, "http://web.example/pic/%E5%A4%B4%E5%83%8F%201.png");
    EXPECT_EQ(withIcon->data["app_code"].asString(), "gzh:9") << "the card data travels with the tap";
}

TEST(MessageCards, FieldsAreReadAsAnIndependentXmlToDictionaryReaderReadsThem)
{
    const std::string xml =
        "<msg><custom_data><title>Q&amp;A &#x4F1A;&#x8BAE;</title><desc><![CDATA[a < b]]></desc>"
        "<target>http://h.example/p?a=1&amp;b=2</target><icon>i</icon></custom_data></msg>";
    const auto folder = std::filesystem::path(testing::TempDir());
    std::ofstream(folder / "card.xml") << xml;
    std::ofstream(folder / "card.py") << "import json, sys, xmltodict\n"
                                         "card = xmltodict.parse(open(sys.argv[1], encoding='utf-8').read())\n"
                                         "print(json.dumps(card['msg']['custom_data']))\n";
    std::string output;
    const std::string command = "python3 " + (folder / "card.py").string() + " " + (folder / "card.xml").string();
    // Only standard output is captured. If python3 or the module is missing, the output stays
    // empty, there is no object to parse and the assertion below fails.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) output.append(chunk, n);
        ::pclose(pipe);
    }
    const auto expected = oskit::JsonText::parse(output);
    ASSERT_TRUE(expected && expected->isObject()) << output;
    const auto card = ExtAppChatCard::fromXML(xml, "");
    ASSERT_TRUE(card);
    EXPECT_EQ(card->title, (*expected)["title"].asString());
    EXPECT_EQ(card->desc, (*expected)["desc"].asString());
    EXPECT_EQ(card->target, (*expected)["target"].asString());
}
