/*
 * Turns the XML events of one parse into key and value pairs. The size check comes first; then the
 * reader calls the collector for each tag and piece of text, and the collector's depth count
 * decides what is allowed where. A throw from the collector ends the parse, and read() turns it
 * into an empty result.
 */
#include "servers/company/UserDetailDocument.h"

#include <stdexcept>

#include "oskit/foundation/XmlEventReader.h"

namespace {

// Collects the items; throws to stop the reading at the first thing outside the bounds.
class ItemCollector : public oskit::XmlEventListener {
public:
    UserDetailDocument::Items items;

    void didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) override {
        ++depth_;
        if (depth_ == 1 && name == "u") return;
        const auto key = attributes.value("s1");
        // A root of another name gets here at depth 1 and an element inside an item at depth 3, so
        // both throw. With 32 items held, a 33rd throws before it is added.
        if (depth_ != 2 || name != "i" || !key || key->empty() || items.size() == UserDetailDocument::MOST_ITEMS) {
            throw std::runtime_error("not a user-detail document");
        }
        items.emplace_back(*key, std::string());
    }
    void didEndElement(const std::string&) override { --depth_; }
    void foundCharacters(std::string_view text) override { append(text); }
    bool wantsCDATA() const override { return true; }
    void foundCDATA(std::string_view bytes) override { append(bytes); }

private:
    // Text between the items (line breaks, blanks) belongs to no value.
    void append(std::string_view text) {
        if (depth_ != 2) return;
        // Depth 2 is reached only once didStartElement has added an item, so back() exists. A
        // value may arrive in several pieces, so the bound applies to their sum.
        auto& value = items.back().second;
        if (value.size() + text.size() > UserDetailDocument::LONGEST_VALUE) throw std::runtime_error("value too long");
        value.append(text);
    }

    int depth_ = 0;
};

}  // namespace

std::optional<UserDetailDocument::Items> UserDetailDocument::read(std::string_view document) {
    if (document.size() > LONGEST_DOCUMENT) return std::nullopt;
    ItemCollector collector;
    oskit::XmlEventReader reader(collector, {.maxEntityReferences = MOST_ITEMS * 4, .maxEntityBytes = LONGEST_DOCUMENT});
    try {
        if (!reader.parse(document)) return std::nullopt;
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    return std::move(collector.items);
}
