/*
 * Turns HTML into plain text and a list of link addresses by one depth-first walk of libxml2's
 * tree. fromHtml owns the parsed document for the length of the call, and collect appends to a
 * single result handed down the recursion, which is what keeps text and links in document order.
 */
#include "ZULPro/view/PublicAccount/ArticleHtmlText.h"

#include <libxml/HTMLparser.h>

#include <memory>
#include <set>

namespace {

bool startsLine(const std::string& name)
{
    static const std::set<std::string> blocks{"p", "div", "br", "h1", "h2", "h3", "h4", "h5", "h6", "li", "tr",
                                              "blockquote", "section", "article", "pre", "ul", "ol", "table"};
    return blocks.count(name) > 0;
}

// Asking for a break twice adds one: "<div><p>a</p></div>b" closes two blocks after "a" but gives
// "a\nb". Empty text gets no break, so the result does not start with one from here.
void appendLineBreak(std::string& text)
{
    if (!text.empty() && text.back() != '\n') text += '\n';
}

void collect(xmlNode* node, ArticleHtmlText& out)
{
    // Siblings are taken by the loop and children by recursion, so stack depth grows with nesting,
    // not with length.
    for (; node; node = node->next) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (node->content) out.text += reinterpret_cast<const char*>(node->content);
            continue;
        }
        if (node->type != XML_ELEMENT_NODE) continue;
        const std::string name = reinterpret_cast<const char*>(node->name);
        if (name == "script" || name == "style" || name == "head") continue;
        if (name == "a") {
            if (xmlChar* href = xmlGetProp(node, reinterpret_cast<const xmlChar*>("href"))) {
                // The string copies the address first, because xmlGetProp's buffer must be freed
                // here.
                out.links.emplace_back(reinterpret_cast<const char*>(href));
                xmlFree(href);
            }
        }
        if (startsLine(name)) appendLineBreak(out.text);
        collect(node->children, out);
        if (startsLine(name)) appendLineBreak(out.text);
    }
}

}  // namespace

ArticleHtmlText ArticleHtmlText::fromHtml(std::string_view html)
{
    ArticleHtmlText result;
    if (html.empty()) return result;
    const int options = HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER;
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> document(
        htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, "UTF-8", options), xmlFreeDoc);
    if (!document) return result;
    collect(xmlDocGetRootElement(document.get()), result);
    while (!result.text.empty() && result.text.back() == '\n') result.text.pop_back();
    return result;
}
