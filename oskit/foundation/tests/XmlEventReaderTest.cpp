/*
 * Feeds documents to the event reader, whole or in pieces, and compares the calls its listener
 * receives with an expected list of lines. A recording listener turns each call into text, so
 * order, content and the stopping point are checked together. A document read to its end closes
 * with an "end" line and leaves no error; a refused one has an error and no "end". Further tests
 * compare verdicts with xmllint, bound entity expansion, and follow an exception thrown by a
 * listener.
 */
#include "oskit/foundation/XmlEventReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "ExternalTool.h"
#include "TempFile.h"

using oskit::XmlAttributes;
using oskit::XmlEventListener;
using oskit::XmlEventReader;

namespace {

// Writes every event as one line; adjacent character pieces are joined, since how the
// library splits text is not part of the contract.
class EventRecorder : public XmlEventListener {
public:
    // With the default of false the listener declines CDATA, so the recorder hears only ordinary
    // text unless a test asks for more.
    explicit EventRecorder(bool wantsCdata = false) : wantsCdata_(wantsCdata) {}

    std::vector<std::string> events;
    // Both counters are taken before pieces are joined, so they show what the reader really
    // delivered. CDATA adds to neither.
    std::size_t characterPieces = 0;
    std::size_t characterBytes = 0;

    void didStartDocument() override { events.push_back("begin"); }
    void didEndDocument() override { events.push_back("end"); }
    void didStartElement(const std::string& name, const XmlAttributes& attributes) override {
        std::string line = "<" + name;
        for (const auto& [key, value] : attributes) {
            line += " " + key + "=" + value;
        }
        events.push_back(line + ">");
    }
    void didEndElement(const std::string& name) override { events.push_back("</" + name + ">"); }
    void foundCharacters(std::string_view text) override {
        ++characterPieces;
        characterBytes += text.size();
        append("text:", text);
    }
    bool wantsCDATA() const override { return wantsCdata_; }
    void foundCDATA(std::string_view bytes) override { append("cdata:", bytes); }

private:
    // Joins only with the last line and only when it has the same prefix, so an element or a CDATA
    // block between two texts keeps them apart. Element lines start with "<" and cannot match a
    // prefix. For example "text:Noted " followed by "&" becomes "text:Noted &".
    void append(const std::string& kind, std::string_view text) {
        if (!events.empty() && events.back().rfind(kind, 0) == 0) {
            events.back().append(text);
        } else {
            events.push_back(kind + std::string(text));
        }
    }
    bool wantsCdata_;
};

using Events = std::vector<std::string>;

// Packs the awkward cases together: a prefixed attribute name, single quotes, entities in an
// attribute, a character reference for a trailing space, a three-byte UTF-8 character, and blanks
// between elements.
const std::string kDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<XTF a:x=\"1\" b='&lt;2&gt;'><Text>Noted &amp; thanks,&#x20;</Text>\n"
    " <at>Li \xE7\x8E\x8B</at><File name=\"a b.txt\" size=\"3000000000\"/></XTF>";

// An empty element gives a start and an end line like any other, and the line break and space
// between Text and at are reported as text.
const Events kDocumentEvents = {
    "begin", "<XTF a:x=1 b=<2>>", "<Text>", "text:Noted & thanks, ", "</Text>", "text:\n ",
    "<at>", "text:Li \xE7\x8E\x8B", "</at>", "<File name=a b.txt size=3000000000>", "</File>",
    "</XTF>", "end"};

TEST(XmlEventReaderTest, DeliversEventsInDocumentOrder) {
    EventRecorder recorder;
    XmlEventReader reader(recorder);
    EXPECT_TRUE(reader.parse(kDocument));
    EXPECT_FALSE(reader.error());
    EXPECT_EQ(recorder.events, kDocumentEvents);
}

// One-byte chunks cut through tags, entity references and the three-byte character, so the reader
// has to carry unfinished input from one feed to the next.
TEST(XmlEventReaderTest, ChunkedInputGivesTheSameEvents) {
    for (std::size_t chunk : {1u, 2u, 3u, 7u}) {
        EventRecorder recorder;
        XmlEventReader reader(recorder);
        // substr clamps at the end of the string, so the last chunk may be shorter than the
        // others.
        for (std::size_t at = 0; at < kDocument.size(); at += chunk) {
            ASSERT_TRUE(reader.feed(std::string_view(kDocument).substr(at, chunk)));
        }
        EXPECT_TRUE(reader.finish());
        EXPECT_EQ(recorder.events, kDocumentEvents) << chunk;
    }
}

// The document is 3 + 100000 + 4 = 100007 bytes, fed in 101 calls, the last with 7 bytes. The
// recorder joins the pieces into one line, so only the piece count shows that the text was split.
TEST(XmlEventReaderTest, TextFedInPiecesMayArriveInSeveralCalls) {
    const std::string text(100000, 'x');
    const std::string document = "<r>" + text + "</r>";
    EventRecorder recorder;
    XmlEventReader reader(recorder);
    for (std::size_t at = 0; at < document.size(); at += 1000) {
        ASSERT_TRUE(reader.feed(std::string_view(document).substr(at, 1000)));
    }
    EXPECT_TRUE(reader.finish());
    ASSERT_EQ(recorder.events.size(), 5u);
    // Comparing inside EXPECT_TRUE keeps a failure from printing 100000 characters.
    EXPECT_TRUE(recorder.events[2] == "text:" + text);
    EXPECT_GT(recorder.characterPieces, 1u);
}

TEST(XmlEventReaderTest, CdataReachesOnlyListenersThatAskForIt) {
    const std::string document = "<u><i s1=\"NOTE\">a<![CDATA[<b> & </b>]]>z</i></u>";
    EventRecorder asking(true);
    XmlEventReader(asking).parse(document);
    EXPECT_EQ(asking.events, (Events{"begin", "<u>", "<i s1=NOTE>", "text:a", "cdata:<b> & </b>",
                                     "text:z", "</i>", "</u>", "end"}));
    // A listener that declines CDATA does not get it as plain text either: "a" and "z" arrive
    // alone and are joined as "az".
    EventRecorder notAsking(false);
    XmlEventReader(notAsking).parse(document);
    EXPECT_EQ(notAsking.events,
              (Events{"begin", "<u>", "<i s1=NOTE>", "text:az", "</i>", "</u>", "end"}));
}

TEST(XmlEventReaderTest, StopsAtTheFirstErrorKeepingEarlierEvents) {
    EventRecorder recorder;
    XmlEventReader reader(recorder);
    EXPECT_FALSE(reader.parse("<XTF><Text>a</Text><at>b"));
    ASSERT_TRUE(reader.error());
    // Text still open when the document breaks off is not delivered.
    EXPECT_EQ(recorder.events, (Events{"begin", "<XTF>", "<Text>", "text:a", "</Text>", "<at>"}));

    // The undeclared entity stops the reading at once, so the well-formed b element after it is
    // not reported. The error is final, and later input is refused.
    EventRecorder second;
    XmlEventReader stopped(second);
    EXPECT_FALSE(stopped.parse("<r><a>1</a>&bogus;<b>2</b></r>"));
    EXPECT_EQ(second.events, (Events{"begin", "<r>", "<a>", "text:1", "</a>"}));
    EXPECT_FALSE(stopped.feed("<more/>"));
}

// The library halts on a byte it cannot convert from the declared encoding without reporting
// an error of its own.
TEST(XmlEventReaderTest, AByteThatCannotBeConvertedStopsTheReadingAsAnError) {
    // The byte is tried as the very last input, before a closing tag, and after good text, because
    // each leaves the parser in a different state when conversion halts.
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-7\"?><a>";
    for (const std::string& tail : {std::string("\x06"), std::string("\x06</a>"), std::string("text\x06</a>")}) {
        EventRecorder recorder;
        XmlEventReader reader(recorder);
        EXPECT_FALSE(reader.parse(head + tail)) << tail;
        EXPECT_TRUE(reader.error()) << tail;
        EXPECT_TRUE(std::find(recorder.events.begin(), recorder.events.end(), "end") == recorder.events.end()) << tail;

        EventRecorder fed;
        XmlEventReader pieces(fed);
        // The chain ends at the first refusal, so the test does not fix which of the three calls
        // has to notice the bad byte.
        const bool accepted = pieces.feed(head) && pieces.feed(tail) && pieces.finish();
        EXPECT_FALSE(accepted) << tail;
        EXPECT_TRUE(pieces.error()) << tail;
        EXPECT_TRUE(std::find(fed.events.begin(), fed.events.end(), "end") == fed.events.end()) << tail;
    }
}

// The expected verdict comes from running xmllint on the same bytes, not from a table, so a
// document can be added without stating whether it is well formed.
TEST(XmlEventReaderTest, AgreesWithXmllintOnWellFormedness) {
    // The first five are well formed. The others break a rule each, such as an unescaped
    // ampersand, two roots, a repeated attribute or bytes invalid in their encoding.
    const std::vector<std::string> documents = {
        "<a/>", "<a>x &amp; y</a>", "<a><![CDATA[<&>]]></a>", "<?xml version=\"1.0\"?><a b=\"c\"/>",
        "<!DOCTYPE a [<!ENTITY e \"v\">]><a>&e;</a>", "", "plain text", "<a>", "<a></b>",
        "<a>x & y</a>", "<a>x < y</a>", "<a/><b/>", "<a b=\"1\" b=\"2\"/>", "<a>&nbsp;</a>",
        "<a>\xFF</a>", "<a>&#0;</a>", "<a x=1/>",
        "<?xml version=\"1.0\" encoding=\"UTF-7\"?><a>\x06</a>",
        "<?xml version=\"1.0\" encoding=\"GBK\"?><a>x\xFF\xFF</a>"};
    for (const std::string& document : documents) {
        TempFile file(document);
        bool xmllintAccepts = true;
        try {
            // A runtime_error from the tool is read as xmllint refusing the document.
            ExternalTool::output("xmllint --noout --nonet " + file.path() + " 2>/dev/null");
        } catch (const std::runtime_error&) {
            xmllintAccepts = false;
        }
        EventRecorder recorder;
        XmlEventReader reader(recorder);
        bool accepted = reader.parse(document);
        EXPECT_EQ(accepted, xmllintAccepts) << document;
        // Acceptance, a closing "end" event and the lack of an error must all agree. The emptiness
        // test comes first because back() on an empty vector is undefined.
        EXPECT_EQ(accepted, !recorder.events.empty() && recorder.events.back() == "end") << document;
        EXPECT_EQ(accepted, !reader.error().has_value()) << document;
    }
}

// The entity b holds markup and a reference to co, so each use of it yields element events around
// "Acme & Co". In the attribute the same text arrives already expanded.
TEST(XmlEventReaderTest, ExpandsSmallInternalEntitiesInTextAndAttributes) {
    EventRecorder recorder;
    XmlEventReader reader(recorder);
    EXPECT_TRUE(reader.parse("<!DOCTYPE r [<!ENTITY co \"Acme &amp; Co\"><!ENTITY b \"<b>&co;</b>\">]>"
                             "<r n=\"&co;\">&b;&b;</r>"));
    EXPECT_EQ(recorder.events, (Events{"begin", "<r n=Acme & Co>", "<b>", "text:Acme & Co", "</b>",
                                       "<b>", "text:Acme & Co", "</b>", "</r>", "end"}));
}

// Nine levels of ten references make lol9 stand for 10^9 copies of "lol", about 3 GB from a tiny
// document. The quadratic case needs no nesting: 1000 uses of a 50000-byte entity make 50 MB.
TEST(XmlEventReaderTest, BoundsEntityExpansion) {
    std::string laughs = "<!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    for (int level = 1; level <= 9; ++level) {
        std::string previous = level == 1 ? "lol" : "lol" + std::to_string(level - 1);
        laughs += "<!ENTITY lol" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i) {
            laughs += "&" + previous + ";";
        }
        laughs += "\">";
    }
    // Must be built before the next line, which closes the shared declarations in laughs for the
    // text variant.
    std::string inAttribute = laughs + "]><lolz a=\"&lol9;\"/>";
    laughs += "]><lolz>&lol9;</lolz>";
    const std::string blob(50000, 'x');
    std::string quadratic = "<!DOCTYPE q [<!ENTITY big \"" + blob + "\">]><q>";
    for (int i = 0; i < 1000; ++i) {
        quadratic += "&big;";
    }
    quadratic += "</q>";

    for (const std::string& document : {laughs, inAttribute, quadratic}) {
        EventRecorder recorder;
        XmlEventReader reader(recorder);
        EXPECT_FALSE(reader.parse(document));
        EXPECT_TRUE(reader.error());
        // The margin of one blob lets a reader pass that delivers one whole expansion before it
        // stops.
        EXPECT_LE(recorder.characterBytes, XmlEventReader::Limits().maxEntityBytes + blob.size());
    }
}

// Refusal covers external general entities, parameter entities even when internal, and an
// undeclared entity in a document that names an external DTD.
TEST(XmlEventReaderTest, RefusesExternalEntitiesAndLoadsNoDtd) {
    const std::vector<std::string> refused = {
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>",
        "<!DOCTYPE r [<!ENTITY x PUBLIC \"-//x\" \"http://127.0.0.1:9/x\">]><r>&x;</r>",
        "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file:///etc/passwd\"> %p;]><r/>",
        "<!DOCTYPE r [<!ENTITY % p \"<!ENTITY q 'v'>\"> %p;]><r>&q;</r>",
        "<!DOCTYPE r SYSTEM \"file:///etc/passwd\"><r>&undeclared;</r>"};
    for (const std::string& document : refused) {
        EventRecorder recorder;
        XmlEventReader reader(recorder);
        EXPECT_FALSE(reader.parse(document)) << document;
        for (const std::string& event : recorder.events) {
            // Entries of a passwd file look like "root:...", so this text in an event would mean
            // the file had been read.
            EXPECT_EQ(event.find("root:"), std::string::npos) << document;
        }
    }
    // An external DTD is named but never read: the passwd file would not parse as one.
    EventRecorder recorder;
    EXPECT_TRUE(XmlEventReader(recorder).parse("<!DOCTYPE r SYSTEM \"/etc/passwd\"><r>ok</r>"));
    EXPECT_EQ(recorder.events, (Events{"begin", "<r>", "text:ok", "</r>", "end"}));
}

// Throws before recording, so the refused element leaves no line behind.
class ThrowingListener : public EventRecorder {
public:
    void didStartElement(const std::string& name, const XmlAttributes& attributes) override {
        if (name == "boom") {
            throw std::invalid_argument("listener refused " + name);
        }
        EventRecorder::didStartElement(name, attributes);
    }
};

TEST(XmlEventReaderTest, RethrowsAListenerExceptionAfterStopping) {
    ThrowingListener listener;
    XmlEventReader reader(listener);
    try {
        reader.parse("<r><a/><boom/><c/></r>");
        // FAIL returns from the test, so the checks after the try block run only when the
        // exception arrived.
        FAIL() << "the exception was swallowed";
    } catch (const std::invalid_argument& exception) {
        EXPECT_STREQ(exception.what(), "listener refused boom");
    }
    EXPECT_EQ(listener.events, (Events{"begin", "<r>", "<a>", "</a>"}));
    // A listener's exception leaves the reader stopped just as a parse error does: the error is
    // set and finish refuses.
    EXPECT_TRUE(reader.error());
    EXPECT_FALSE(reader.finish());
}

}  // namespace
