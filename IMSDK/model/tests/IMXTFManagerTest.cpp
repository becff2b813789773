/*
 * Exercises the XTF message format in both directions: items are added to a manager and written as
 * XML, or a document is parsed into a manager and its items inspected. Most checks flatten the
 * parsed items into short strings, so kind, order and values are compared in one step. Writing and
 * reading are not exact mirrors: images are written but give no item when read, some texts are
 * decoded once more than others, and sizes are clamped on reading. The later tests cover the bound
 * on the number of items read, application cards, and items that have no written form.
 */
#include "IMSDK/model/IMXTFManager.h"

#include <gtest/gtest.h>

#include "IMSDK/model/IMXTFAT.h"
#include "IMSDK/model/IMXTFFile.h"
#include "IMSDK/model/IMXTFFont.h"
#include "IMSDK/model/IMXTFImage.h"
#include "IMSDK/model/IMXTFLocation.h"
#include "IMSDK/model/IMXTFSharp.h"
#include "IMSDK/model/IMXTFText.h"
#include "IMSDK/utilites/XJException.h"
#include "IMSDK/model/tests/XmlLint.h"

namespace {

// Each read item as kind and its main text: "T:hi", "@:Li", "R:id|name", "F:name|size|type|infos|host".
std::vector<std::string> items(IMXTFManager& manager)
{
    // Each entry is identified by trying the casts in turn, and a kind that matches none becomes
    // "?", so an unexpected item still shows up in the comparison. "<absent>" keeps a missing
    // value apart from an empty one; the fields that fall back to "" cannot show that difference.
    std::vector<std::string> out;
    for (const auto& entry : manager.getItemList()) {
        if (auto text = std::dynamic_pointer_cast<IMXTFText>(entry))
            out.push_back("T:" + text->content().value_or("<absent>"));
        else if (auto at = std::dynamic_pointer_cast<IMXTFAT>(entry))
            out.push_back("@:" + at->content().value_or("<absent>"));
        else if (auto sharp = std::dynamic_pointer_cast<IMXTFSharp>(entry))
            out.push_back("#:" + sharp->content().value_or("<absent>"));
        else if (auto reply = std::dynamic_pointer_cast<IMXTFReply>(entry))
            out.push_back("R:" + reply->msgID().value_or("") + "|" + reply->userName().value_or(""));
        else if (auto place = std::dynamic_pointer_cast<IMXTFLocation>(entry))
            out.push_back("L:" + place->content().value_or(""));
        else if (auto file = std::dynamic_pointer_cast<IMXTFFile>(entry))
            out.push_back("F:" + file->name().value_or("") + "|" + std::to_string(file->size()) +
                          "|" + std::to_string(file->type()) + "|" +
                          file->fileInfos().value_or("") + "|" +
                          file->fsHost().value_or("<absent>"));
        else if (auto card = std::dynamic_pointer_cast<IMXTFApp>(entry))
            out.push_back("A:" + card->code().value_or("<absent>") + "|" +
                          card->title().value_or("<absent>"));
        else
            out.push_back("?");
    }
    return out;
}

// The strings are copies, so they stay valid after the manager is released on return. Tests that
// need the item objects themselves keep their own manager instead.
std::vector<std::string> read(const std::string& document)
{
    auto manager = IMXTFManager::initWithString(document);
    return items(*manager);
}

using Items = std::vector<std::string>;

} // namespace

// The quote travels as one text, id and name joined by ";", and is split again on reading. The
// reading manager is the one that can remove it, since the removal relies on what was seen during
// parsing.
TEST(IMXTFManagerTest, WritesReadsAndRemovesTheQuote)
{
    auto manager = IMXTFManager::init();
    manager->addItem(IMXTFReply::initWithMsgID_userName("0F1E2D3C", "Wang Fang"));
    manager->addItem(IMXTFText::init("Noted & thanks, "));
    manager->addItem(IMXTFAT::init("Li Lei"));
    const std::string document = manager->toXTFXml();
    EXPECT_EQ(document, "<XTF><original>0F1E2D3C;Wang Fang</original><Text>Noted &amp; thanks, "
                        "</Text><at>Li Lei</at></XTF>");

    auto reader = IMXTFManager::initWithString(document);
    EXPECT_EQ(items(*reader), (Items{"R:0F1E2D3C|Wang Fang", "T:Noted & thanks, ", "@:Li Lei"}));
    // The cast works on the first entry because items keep document order and the quote was added
    // first.
    auto reply = std::dynamic_pointer_cast<IMXTFReply>(reader->getItemList().front());
    EXPECT_EQ(reply->content(), "0F1E2D3C;Wang Fang");
    EXPECT_TRUE(reader->removeReplyXML());
    EXPECT_EQ(reader->toXTFXml(), "<XTF><Text>Noted &amp; thanks, </Text><at>Li Lei</at></XTF>");

    // Only the quote read last is removed; a manager filled by hand removes nothing.
    auto twoQuotes = IMXTFManager::initWithString(
        "<XTF><original>a;x</original><Text>t</Text><original>b;y</original></XTF>");
    twoQuotes->removeReplyXML();
    EXPECT_EQ(items(*twoQuotes), (Items{"R:a|x", "T:t"}));
    // This manager has a quote among its three items, yet it got them through addItem, so the
    // count must stay at 3.
    manager->removeReplyXML();
    EXPECT_EQ(manager->getItemList().size(), 3u);
}

// No document at all and a document with an empty root both give an empty list, not an error.
// Parsing into a manager made by init() reports false, even though the document given here is well
// formed.
TEST(IMXTFManagerTest, EmptyAndAbsentDocuments)
{
    EXPECT_EQ(IMXTFManager::init()->toXTFXml(), "<XTF></XTF>");
    EXPECT_TRUE(read("<XTF></XTF>").empty());
    EXPECT_TRUE(IMXTFManager::initWithString(std::nullopt)->getItemList().empty());
    EXPECT_FALSE(IMXTFManager::init()->fromXTFXml("<XTF><Text>a</Text></XTF>"));
}

// Text escapes every "&", so "&lt;" goes out as "&amp;lt;". The at form and the file attributes
// keep a reference that is already there, which is why "&lt;" and "a&amp;b.txt" come out
// unchanged, while the bare "&" in the file's info text still becomes "&amp;".
TEST(IMXTFManagerTest, ItemFormsAsWritten)
{
    struct Case {
        std::shared_ptr<IMXTFItem> item;
        std::string xml;
    };
    // The size 3000000000 does not fit a signed 32-bit number; the writer must put it out whole,
    // although the reader clamps it.
    const Case cases[] = {
        {IMXTFText::init("&<>'\""), "<Text>&amp;&lt;&gt;&apos;&quot;</Text>"},
        {IMXTFText::init("&lt;"), "<Text>&amp;lt;</Text>"},
        {IMXTFAT::init("&lt;"), "<at>&lt;</at>"},
        {IMXTFSharp::init(std::nullopt), "<sharp></sharp>"},
        {IMXTFImage::initWithType_andGuid(2, "g\"1"), "<Image type=\"2\" fguid=\"g&quot;1\" />"},
        {IMXTFLocation::initWithLatitude_andLongitude_andLocationInfo_andLocationName(
             39.908722f, 116.397499f, "Road 1", "Gate"),
         "<Location>39.908722;116.397499;Road 1;Gate</Location>"},
        {IMXTFFile::initWithName_andSize_andType_andInfo_andHost("a&amp;b.txt", 3000000000, 0,
                                                                 "a&b.txt;F1", "fs:6667"),
         "<File name=\"a&amp;b.txt\" size=\"3000000000\" fshost=\"fs:6667\" type=\"0\">"
         "a&amp;b.txt;F1</File>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.item->toXTFXml(), c.xml);

    // A missing info text leaves its field empty but keeps the separator, giving ";;". Dropping it
    // would leave three fields, and the reader skips a location with fewer than four.
    auto place = IMXTFLocation::initWithLatitude_andLongitude_andLocationInfo_andLocationName(
        -1.5f, 0, std::nullopt, "x");
    EXPECT_EQ(place->content(), "-1.500000;0.000000;;x");
}

TEST(IMXTFManagerTest, PlacesKeepTheirMetreThroughWritingAndReading)
{
    // Near the date line a 32-bit float moves a longitude by up to 0.85 m: 179.9999924 would go
    // out as 180.000000, 151.2152967 as 151.215302.
    struct Case {
        double latitude, longitude;
        const char* written;
    };
    const Case cases[] = {
        {-17.7134567, 179.9999924, "-17.713457;179.999992;Road;Pier"},
        {-33.8567844, 151.2152967, "-33.856784;151.215297;Road;Pier"},
    };
    // Six decimals round by at most half a millionth of a degree, so 1e-6 is a tight bound that
    // still passes: 179.9999924 is written as 179.999992, which is off by 0.0000004.
    for (const auto& c : cases) {
        const auto place = IMXTFLocation::initWithLatitude_andLongitude_andLocationInfo_andLocationName(
            c.latitude, c.longitude, "Road", "Pier");
        EXPECT_EQ(place->content(), c.written);
        EXPECT_EQ(read("<XTF>" + place->toXTFXml() + "</XTF>"), Items{std::string("L:") + c.written});
        const auto again = IMXTFManager::initWithString("<XTF>" + place->toXTFXml() + "</XTF>");
        const auto readPlace = std::dynamic_pointer_cast<IMXTFLocation>(again->getItemList().at(0));
        // Stops the test here if the entry is not a location, because the next lines dereference
        // the pointer.
        ASSERT_NE(readPlace, nullptr);
        EXPECT_NEAR(readPlace->latitude(), c.latitude, 1e-6);
        EXPECT_NEAR(readPlace->longitude(), c.longitude, 1e-6);
    }
    // A sender's number wider than any place still gives the whole number, not a cut-off text.
    const auto wide = read("<XTF><Location>1e300;-2;A;B</Location></XTF>");
    // The index below needs an element, so a wrong count has to end the test first.
    ASSERT_EQ(wide.size(), 1u);
    const std::string tail = ".000000;-2.000000;A;B";
    // 1e300 has 301 digits before the point. With "L:" in front and the tail behind, any
    // shortening of the number changes this length.
    EXPECT_EQ(wide[0].size(), std::string("L:").size() + 301 + tail.size()) << wide[0];
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Only the leading digits are compared, because the double nearest to 1e300 is not exactly
    // that power of ten and its later digits are not zeros.
    EXPECT_EQ(wide[0].rfind("L:1000000000000000", 0), 0u) << wide[0];
    EXPECT_EQ(wide[0].substr(wide[0].size() - tail.size()), tail);
}

// The same input "&lt;" comes back differently by kind. Text is escaped once and decoded once, so
// it returns unchanged; the at item writes it as the reference it looks like and returns "<".
TEST(IMXTFManagerTest, ReadsBackWhatItWrites)
{
    auto manager = IMXTFManager::init();
    manager->addItem(IMXTFText::init("&<>'\" 中文 😀"));
    manager->addItem(IMXTFText::init("&lt;"));
    manager->addItem(IMXTFAT::init("&lt;"));
    manager->addItem(IMXTFSharp::init("topic"));
    manager->addItem(IMXTFFile::initWithName_andSize_andType_andInfo_andHost("r.pdf", 42, 2,
                                                                             "r.pdf;ID9", "h:1"));
    EXPECT_EQ(read(manager->toXTFXml()),
              (Items{"T:&<>'\" 中文 😀", "T:&lt;", "@:<", "#:topic", "F:r.pdf|42|2|r.pdf;ID9|h:1"}));
}

// Each row pairs a received document with the items it must give. To trace the double decoding:
// "&amp;lt;" is "&lt;" after XML parsing, and the second pass for at turns that into "<", while
// text stops after the first.
TEST(IMXTFManagerTest, ReaderRulesOnReceivedDocuments)
{
    struct Case {
        const char* document;
        Items expected;
    };
    // Numbers are read leniently: " 3x" gives 3 and "n" gives 0, so a bad number does not cost the
    // item. A size of 3000000000 stops at 2147483647, the largest signed 32-bit value.
    const Case cases[] = {
        // Names in any case; the root is not checked.
        {"<xtf><TEXT>hi</TEXT><At>Li</At></xtf>", {"T:hi", "@:Li"}},
        // Character data outside items belongs to the next item.
        {"<XTF><Text>a</Text> <at>b</at></XTF>", {"T:a", "@: b"}},
        // References are decoded twice for at, sharp and file texts, once for text.
        {"<XTF><Text>&amp;lt;</Text><at>&amp;lt;</at><sharp>&amp;amp;</sharp></XTF>",
         {"T:&lt;", "@:<", "#:&"}},
        // Locations need four fields; ";" inside a field cuts it.
        {"<XTF><Location>1;2</Location><Location>abc</Location><Text>x</Text></XTF>", {"T:x"}},
        {"<XTF><Location>1.5;2;Road;1;Gate;more</Location></XTF>",
         {"L:1.500000;2.000000;Road;1"}},
        {"<XTF><Location>n;2;A;B</Location></XTF>", {"L:0.000000;2.000000;A;B"}},
        {"<XTF><original>m1;Li;Lei</original><original>none</original></XTF>", {"R:m1|Li"}},
        // Sizes and types read as 32-bit numbers, clamped.
        {"<XTF><File name=\"big\" size=\"3000000000\" fshost=\"h\" type=\" 3x\">i</File></XTF>",
         {"F:big|2147483647|3|i|h"}},
        {"<XTF><File>only infos</File></XTF>", {"F:|0|0|only infos|<absent>"}},
        // No item for images, fonts or unknown names, and the items around them stay.
        {"<XTF><Text>a</Text><Image type=\"1\" fguid=\"g\" /><Font>f</Font><zz>q</zz><at>b</at></XTF>",
         {"T:a", "@:b"}},
        // A nested element ends the collection of its parent's text so far.
        {"<XTF><Text>a<b>x</b>c</Text></XTF>", {"T:c"}},
        // The items finished before a break stay.
        {"<XTF><Text>a</Text><at>b", {"T:a"}},
        {"<XTF><Text>a</Text><Text>b & c</Text><at>d</at></XTF>", {"T:a"}},
        {"<XTF><Text>a</Text><Text>&nbsp;</Text></XTF>", {"T:a"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read(c.document), c.expected) << c.document;
}

// A body of 1.5 MB once held 100,000 mentions and became as many rows and pieces on the screen.
TEST(IMXTFManagerTest, AReceivedDocumentKeepsItsFirstItemsAndTheRestAsTheTextItShows)
{
    std::string mentions = "<XTF>";
    for (int i = 0; i < 100000; ++i)
        mentions += "<at>u" + std::to_string(i) + ";N</at>";
    const Items many = read(mentions + "</XTF>");
    // MAX_READ_ITEMS counts the final text too: MAX_READ_ITEMS - 1 mentions stay items of their
    // own, the last of them at index MAX_READ_ITEMS - 2, and the last slot holds everything after
    // them.
    ASSERT_EQ(many.size(), IMXTFManager::MAX_READ_ITEMS);
    EXPECT_EQ(many.front(), "@:u0;N");
    EXPECT_EQ(many[IMXTFManager::MAX_READ_ITEMS - 2], "@:u" + std::to_string(IMXTFManager::MAX_READ_ITEMS - 2) + ";N");
    std::string rest;
    // Starts at the first mention that no longer gets a slot. Each one adds "@", the part after
    // ";" and a space, so "u5000;N" would add "@N " and its id is lost.
    for (std::size_t i = IMXTFManager::MAX_READ_ITEMS - 1; i < 100000; ++i)
        rest += "@N ";
    // Comparing inside EXPECT_TRUE keeps a failure from printing both very long strings.
    EXPECT_TRUE(many.back() == "T:" + rest);

    // Each kind past the bound adds what it shows.
    std::string kinds = "<XTF>";
    // Fills all slots but one, so that every element added after the loop lands in the closing
    // text.
    for (std::size_t i = 0; i + 1 < IMXTFManager::MAX_READ_ITEMS; ++i)
        kinds += "<Text>t</Text>";
    kinds += "<Text>hi </Text><at>u1;Ann</at><at>nameless</at><sharp>#topic#</sharp>"
             "<File name=\"r.pdf\" size=\"1\" type=\"2\">r.pdf;F1</File><Location>1;2;Road;Gate</Location>"
             "<original>m0;Bo</original><app code=\"c\"><title>Card</title></app></XTF>";
    const Items folded = read(kinds);
    ASSERT_EQ(folded.size(), IMXTFManager::MAX_READ_ITEMS);
    // Traced in order: "hi " from the text, "@Ann " from the mention, nothing from the mention
    // without ";", "#topic#", the file's name, the place's name, nothing from the quote, and the
    // card's title.
    EXPECT_EQ(folded.back(), "T:hi @Ann #topic#r.pdfGateCard");

    // What a real message holds stays whole: a mention of each of a thousand members, with text
    // between them, a file and a card.
    std::string real = "<XTF><original>m0;Bo</original>";
    for (int i = 0; i < 999; ++i)
        real += "<at>u" + std::to_string(i) + ";Name " + std::to_string(i) + "</at><Text> </Text>";
    real += "<File name=\"r.pdf\" size=\"1\" type=\"2\">r.pdf;F1</File><app code=\"c\"><title>Card</title></app></XTF>";
    const Items whole = read(real);
    // One quote, 999 mentions each followed by a text, a file and a card make 2001 items.
    // MAX_READ_ITEMS can therefore not go below 2001 without folding this message.
    EXPECT_EQ(whole.size(), 1u + 2 * 999 + 2);
    EXPECT_EQ(whole.back(), "A:c|Card");
}

// Five of the nine characters in each repetition are escaped on writing, so the value is broken up
// by references throughout. A reader that kept just one run, or decoded runs before joining them
// wrongly, would lose part of it. The card title checks the same for a child element, with a
// reference in its middle.
TEST(IMXTFManagerTest, ReadingDoesNotDependOnHowCharacterDataArrives)
{
    // A long text with references everywhere reaches the reader in many runs.
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "ab&<>中😀\"'";
    auto manager = IMXTFManager::init();
    manager->addItem(IMXTFText::init(text));
    manager->addItem(IMXTFAT::init(text));
    const Items got = read(manager->toXTFXml());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0] == "T:" + text);
    EXPECT_TRUE(got[1] == "@:" + text);

    EXPECT_EQ(read("<XTF><app code=\"c\"><title>A &amp; B</title></app></XTF>"),
              (Items{"A:c|A & B"}));
}

// Card fields come from child elements and the code from an attribute. An empty child leaves its
// field unset, and unset fields are written as empty elements, so a missing ext reappears as
// "<ext></ext>" and a second reading gives the same card.
TEST(IMXTFManagerTest, ApplicationCards)
{
    auto manager = IMXTFManager::initWithString(
        "<XTF><Text>see</Text><app code=\"crm\"><title>Deal</title><desc></desc>"
        "<icon>i.png</icon><url>http://x/?a=1&amp;b=2</url></app></XTF>");
    ASSERT_EQ(manager->getItemList().size(), 2u);
    // Index 1 is used because the text comes first; the size check above makes it valid.
    auto card = std::dynamic_pointer_cast<IMXTFApp>(manager->getItemList()[1]);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->code(), "crm");
    EXPECT_EQ(card->title(), "Deal");
    EXPECT_FALSE(card->desc().has_value());  // no character data
    EXPECT_EQ(card->url(), "http://x/?a=1&b=2");
    EXPECT_FALSE(card->ext().has_value());

    // A card read from a document is written back in its own form.
    EXPECT_EQ(manager->toXTFXml(),
              "<XTF><Text>see</Text><app code=\"crm\"><title>Deal</title><desc></desc>"
              "<icon>i.png</icon><url>http://x/?a=1&amp;b=2</url><ext></ext></app></XTF>");

    // Children of a card before any app element set nothing.
    EXPECT_TRUE(read("<XTF><title>t</title></XTF>").empty());
}

// Every field here tries to close its own attribute or element. The values must end up escaped in
// the markup and still come back unchanged when that markup is parsed.
TEST(IMXTFManagerTest, CardValuesCannotBreakOutOfTheCard)
{
    IMXTFApp card;
    card.setCode("x\"><Text>injected</Text><app code=\"");
    card.setTitle("</title><Text>injected</Text>");
    // XML does not allow "]]>" in plain character data, so the ">" has to be escaped as well as
    // the "&".
    card.setExt("]]>&");
    card.setContent("not used");
    const std::string xml = card.content();
    EXPECT_EQ(xml.find("<Text>"), std::string::npos);
    EXPECT_TRUE(XmlLint::isWellFormed("<XTF>" + xml + "</XTF>"));

    // Parses the card's own markup into a second card, which is what makes the field comparisons a
    // full round trip. appMsg() then gives the same result.
    auto back = card.getAppMsg();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->code(), card.code());
    EXPECT_EQ(back->title(), card.title());
    EXPECT_EQ(back->ext(), "]]>&");
    EXPECT_FALSE(back->desc().has_value());
    EXPECT_EQ(card.appMsg(), back);
}

TEST(IMXTFManagerTest, WrittenDocumentsAreWellFormedWhateverTheValues)
{
    // Combines closing tags, "]]>", a finished reference, a reference to character 0, which XML
    // forbids, and a comment with both kinds of quotes. Writers that leave existing references
    // alone must still not pass "&#0;" through.
    const std::string hostile = "</Text><at>x</at>]]>&amp;&#0;<!-- \"' -->";
    auto manager = IMXTFManager::init();
    manager->addItem(IMXTFText::init(hostile));
    manager->addItem(IMXTFAT::init(hostile));
    manager->addItem(IMXTFSharp::init(hostile));
    manager->addItem(IMXTFReply::initWithMsgID_userName(hostile, hostile));
    manager->addItem(IMXTFLocation::initWithLatitude_andLongitude_andLocationInfo_andLocationName(
        1, 2, hostile, hostile));
    manager->addItem(IMXTFFile::initWithName_andSize_andType_andInfo_andHost(hostile, 1, 0, hostile,
                                                                             hostile));
    manager->addItem(IMXTFImage::initWithType_andGuid(1, hostile));
    const std::string document = manager->toXTFXml();
    EXPECT_TRUE(XmlLint::isWellFormed(document)) << document;
    // Seven items are written, but the image gives none on reading. The ";" characters inside the
    // value can cut fields short, yet the quote and the location still have enough fields to be
    // kept.
    EXPECT_EQ(read(document).size(), 6u);
}

// One item without a form makes the whole document fail, even though the text before it could be
// written.
TEST(IMXTFManagerTest, WritersWithoutAFormRaise)
{
    auto manager = IMXTFManager::init();
    manager->addItem(IMXTFText::init("a"));
    manager->addItem(IMXTFFont::init());
    // FAIL() returns from the test when nothing is thrown, so each block passes only through its
    // catch. The reason texts are compared exactly and must change together with the code that
    // raises them.
    try {
        manager->toXTFXml();
        FAIL() << "a font has no form";
    } catch (const XJException& e) {
        EXPECT_EQ(e.reason(), "尚未实现");
    }
    try {
        IMXTFItem().toXTFXml();
        FAIL() << "the base has no form";
    } catch (const XJException& e) {
        EXPECT_EQ(e.reason(), "抽象方法不应被调用。");
    }
    // A font cannot be written, but it still starts with fixed defaults that are pinned here.
    auto font = IMXTFFont::init();
    EXPECT_EQ(font->mFontName(), "宋体");
    EXPECT_EQ(font->mFontSize(), 12);
    EXPECT_EQ(font->mFontColor(), 0);
    EXPECT_EQ(font->mFontFlags(), 1);
}
