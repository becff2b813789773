/*
 * Turns the reader's events into nested JSON values with a stack of open elements. A start pushes
 * an element holding its attributes, text gathers on the top one, and an end pops it and adds its
 * value to the parent beneath. When the stack empties, the popped element was the root and its
 * value becomes the result.
 */
#include "oskit/foundation/XmlDictionaryReader.h"

#include <vector>

#include "oskit/foundation/XmlEventListener.h"
#include "oskit/foundation/XmlEventReader.h"

namespace oskit {

namespace {

bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Builds the dictionary while the reader walks the document.
class DictionaryBuilder : public XmlEventListener {
public:
    explicit DictionaryBuilder(std::size_t maxDepth) : maxDepth_(maxDepth) {}

    Json::Value result() const { return result_; }
    bool tooDeep() const { return tooDeep_; }

    // Once tooDeep_ is set the other handlers do nothing either, so an end is never matched
    // against an element that was not pushed. With maxDepth 1 the root is kept and its first child
    // sets the flag.
    void didStartElement(const std::string& name, const XmlAttributes& attributes) override {
        // Past the limit nothing is kept: the document is refused as a whole.
        if (tooDeep_ || open_.size() >= maxDepth_) {
            tooDeep_ = true;
            return;
        }
        Element element{name, Json::Value(Json::objectValue), {}, false};
        for (const auto& [attribute, value] : attributes) {
            element.fields["@" + attribute] = value;
        }
        element.hasFields = !attributes.empty();
        open_.push_back(std::move(element));
    }

    void didEndElement(const std::string&) override {
        if (tooDeep_) return;
        Element element = std::move(open_.back());
        open_.pop_back();
        if (open_.empty()) {
            // The root gives a dictionary even when it holds text alone: <a>hi</a> becomes
            // {"#text": "hi"}.
            result_ = valueOf(element, true);
            return;
        }
        Element& parent = open_.back();
        add(parent.fields, element.name, valueOf(element, false));
        parent.hasFields = true;
    }

    void foundCharacters(std::string_view text) override {
        if (!tooDeep_ && !open_.empty()) {
            // Pieces around child elements are joined: <a>x<b/>y</a> gives the text "xy".
            open_.back().text.append(text);
        }
    }

    bool wantsCDATA() const override { return true; }
    void foundCDATA(std::string_view bytes) override { foundCharacters(bytes); }

private:
    struct Element {
        std::string name;
        Json::Value fields;
        std::string text;
        bool hasFields;
    };

    static Json::Value valueOf(Element& element, bool isRoot) {
        if (!element.hasFields && !isRoot) {
            return Json::Value(element.text);
        }
        if (!isBlank(element.text)) {
            element.fields["#text"] = element.text;
        }
        return element.fields;
    }

    // A value passed in is a string or a dictionary, so an existing array can only mean a repeated
    // name. Values 1, 2, 3 under one name go "1", then ["1", "2"], then ["1", "2", "3"].
    static void add(Json::Value& fields, const std::string& name, Json::Value value) {
        if (!fields.isMember(name)) {
            fields[name] = std::move(value);
            return;
        }
        Json::Value& existing = fields[name];
        if (!existing.isArray()) {
            Json::Value list(Json::arrayValue);
            list.append(existing);
            existing = std::move(list);
        }
        existing.append(std::move(value));
    }

    std::size_t maxDepth_;
    bool tooDeep_ = false;
    std::vector<Element> open_;
    Json::Value result_;
};

}  // namespace

std::optional<Json::Value> XmlDictionaryReader::read(std::string_view document, std::size_t maxDepth) {
    DictionaryBuilder builder(maxDepth);
    XmlEventReader reader(builder);
    if (!reader.parse(document) || builder.tooDeep()) {
        return std::nullopt;
    }
    return builder.result();
}

}  // namespace oskit
