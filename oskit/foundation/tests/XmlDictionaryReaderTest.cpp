/*
 * Checks how an XML document turns into a dictionary by comparing the result, written as JSON,
 * with expected text. Tests go through one helper that folds a refused document into the word
 * "absent", or call the reader directly when the depth limit matters.
 */
#include "oskit/foundation/XmlDictionaryReader.h"

#include <gtest/gtest.h>

#include "oskit/foundation/JsonText.h"

using oskit::JsonText;
using oskit::XmlDictionaryReader;

namespace {

// The root's own name does not show in the JSON, and "absent" is not valid JSON, so a refusal
// cannot be mistaken for an empty dictionary, which prints as {}.
std::string readAsJson(const std::string& document) {
    auto dictionary = XmlDictionaryReader::read(document);
    return dictionary ? JsonText::write(*dictionary) : "absent";
}

// Keys are expected in name order, not document order: t, c, j comes out as c, j, t. Blanks
// between elements vanish, while blanks inside a text-only element stay. The third i joins the
// list although u stands between it and the others.
TEST(XmlDictionaryReaderTest, KeysTheRootsChildrenByName) {
    struct Case { std::string document, json; };
    for (const Case& c : {
             // an application card, with the fields one level down
             Case{"<root><app_data><app_code>gzh01</app_code><app_name>News &amp; Notes</app_name>"
                  "<target_type>1</target_type></app_data></root>",
                  R"({"app_data":{"app_code":"gzh01","app_name":"News & Notes","target_type":"1"}})"},
             // the same fields at the root, pretty-printed
             Case{"<msg>\n  <app_code>a1</app_code>\n  <title></title>\n  <icon/>\n</msg>",
                  R"({"app_code":"a1","icon":"","title":""})"},
             // text keeps its blanks; CDATA is text
             Case{"<r><t> x </t><c><![CDATA[<b>&]]></c><j>{\"k\":1}</j></r>",
                  R"({"c":"<b>&","j":"{\"k\":1}","t":" x "})"},
             // repeated names become lists, attributes and mixed text have their own keys
             Case{"<r><i>1</i><i>2</i><u id=\"7\">Li<n>a</n></u><i>3</i></r>",
                  R"({"i":["1","2","3"],"u":{"#text":"Li","@id":"7","n":"a"}})"},
             Case{"<r/>", "{}"},
             Case{"<r a=\"1\">top</r>", R"({"#text":"top","@a":"1"})"},
         }) {
        EXPECT_EQ(readAsJson(c.document), c.json) << c.document;
    }
}

TEST(XmlDictionaryReaderTest, NonXmlReadsAsAbsent) {
    for (const std::string& text : {std::string(""), std::string("plain text body"),
                                    std::string("<r><app_code>x</app_code>"),
                                    std::string("{\"app_code\":\"x\"}")}) {
        EXPECT_EQ(readAsJson(text), "absent") << text;
    }
}

// The root counts as level one, so r, a, b needs a limit of 3. The branch b, c, d reaches level
// four even after the shallow a has closed.
TEST(XmlDictionaryReaderTest, DocumentsNestedPastTheLimitReadAsAbsent) {
    const std::string threeDeep = "<r><a><b>x</b></a></r>";
    EXPECT_TRUE(XmlDictionaryReader::read(threeDeep, 3));
    EXPECT_FALSE(XmlDictionaryReader::read(threeDeep, 2));
    EXPECT_FALSE(XmlDictionaryReader::read("<r><a/><b><c><d/></c></b></r>", 3)) << "a deep branch after a shallow one";
    EXPECT_TRUE(XmlDictionaryReader::read(threeDeep)) << "no limit unless asked";
}

}  // namespace
