/*
 * Turns property list XML into a JSON value in one pass: the XML reader pushes start, text and end
 * events into a builder, which keeps a stack of the elements still open. A finished element is
 * popped and handed to the container below it, or becomes the root when the stack is empty. A
 * fault sets a flag that makes the builder ignore later events, and the result is then absent.
 */
#include "oskit/foundation/PropertyListReader.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "oskit/foundation/XmlEventReader.h"

namespace oskit {

namespace {

// Builds the value while the elements arrive; the first fault stops it for good.
class PropertyListBuilder : public XmlEventListener {
public:
    explicit PropertyListBuilder(std::size_t maxDepth)
        : maxDepth_(maxDepth)
    {
    }

    std::optional<Json::Value> result() const
    {
        // An empty plist element leaves root_ unset, so it gives no value either.
        if (failed_ || !sawPlist_ || !root_) return std::nullopt;
        return root_;
    }

    void didStartElement(const std::string& name, const XmlAttributes&) override
    {
        if (failed_) return;
        // Drops the white space between tags, so that it does not end up in the next scalar or
        // key.
        text_.clear();
        if (name == "plist") {
            if (sawPlist_ || !open_.empty()) fail();
            sawPlist_ = true;
            return;
        }
        // Scalars and keys count towards the depth too: with a limit of 2, a string in an array in
        // a dict fails, because the dict and the array already fill the stack.
        if (!sawPlist_ || open_.size() >= maxDepth_) return fail();
        if (name == "dict" || name == "array") {
            open_.push_back({name, Json::Value(name == "dict" ? Json::objectValue : Json::arrayValue), {}});
        } else if (isScalar(name)) {
            open_.push_back({name, Json::Value(), {}});
        } else if (name == "key") {
            // Two keys in a row fail here, as the first is still waiting for its value.
            if (open_.empty() || open_.back().tag != "dict" || open_.back().pendingKey) return fail();
            open_.push_back({name, Json::Value(), {}});
        } else {
            fail();
        }
    }

    void foundCharacters(std::string_view text) override
    {
        if (!failed_) text_.append(text);
    }

    void didEndElement(const std::string& name) override
    {
        if (failed_ || name == "plist") return;
        if (open_.empty()) return fail();
        Open done = std::move(open_.back());
        open_.pop_back();
        if (done.tag == "key") {
            // A key is only ever pushed on top of a dict, so after the pop the stack still holds
            // that dict. The text is kept as it stands, surrounding spaces included.
            open_.back().pendingKey = text_;
            return;
        }
        if (done.tag == "dict" && done.pendingKey) return fail();  // a key without its value
        if (isScalar(done.tag) && !scalar(done.tag, done.value)) return fail();
        text_.clear();
        place(std::move(done.value));
    }

private:
    struct Open {
        std::string tag;
        Json::Value value;
        std::optional<std::string> pendingKey;
    };

    static bool isScalar(const std::string& name)
    {
        return name == "string" || name == "integer" || name == "real" || name == "true" || name == "false" ||
               name == "date" || name == "data";
    }

    bool scalar(const std::string& tag, Json::Value& value) const
    {
        if (tag == "true" || tag == "false") {
            value = tag == "true";
        } else if (tag == "integer") {
            const std::string digits = trimmed();
            std::int64_t number = 0;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
            // from_chars stops at the first character it cannot use, so the end check refuses
            // "12abc". It takes no leading plus sign, and a number beyond 64 bits comes back as an
            // error.
            if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return false;
            value = Json::Int64(number);
        } else if (tag == "real") {
            const std::string digits = trimmed();
            char* end = nullptr;
            const double number = std::strtod(digits.c_str(), &end);
            if (digits.empty() || end != digits.c_str() + digits.size()) return false;
            value = number;
        } else if (tag == "data") {
            std::string compact;
            for (char c : text_) {
                // The base64 text is neither decoded nor checked; only its line breaks and
                // indentation go.
                if (c != ' ' && c != '\n' && c != '\r' && c != '\t') compact += c;
            }
            value = compact;
        } else {
            value = text_;
        }
        return true;
    }

    std::string trimmed() const
    {
        const auto first = text_.find_first_not_of(" \t\r\n");
        if (first == std::string::npos) return "";
        // For " 42\n" the first kept index is 1 and the last is 2, so 2 - 1 + 1 = 2 characters are
        // taken.
        return text_.substr(first, text_.find_last_not_of(" \t\r\n") - first + 1);
    }

    void place(Json::Value value)
    {
        if (open_.empty()) {
            if (root_) return fail();  // a second top-level value
            root_ = std::move(value);
            return;
        }
        Open& parent = open_.back();
        if (parent.tag == "array") {
            parent.value.append(std::move(value));
        } else if (parent.tag == "dict" && parent.pendingKey) {
            // A key that comes twice in a dict keeps its last value.
            parent.value[*parent.pendingKey] = std::move(value);
            parent.pendingKey.reset();
        } else {
            // The parent is a scalar or a key, which hold no elements, or a dict with no key
            // pending.
            fail();
        }
    }

    void fail() { failed_ = true; }

    std::size_t maxDepth_;
    std::vector<Open> open_;
    std::string text_;
    std::optional<Json::Value> root_;
    bool sawPlist_ = false;
    bool failed_ = false;
};

}  // namespace

std::optional<Json::Value> PropertyListReader::read(std::string_view document)
{
    return read(document, Limits{});
}

std::optional<Json::Value> PropertyListReader::read(std::string_view document, Limits limits)
{
    if (document.size() > limits.maxBytes) return std::nullopt;
    PropertyListBuilder builder(limits.maxDepth);
    XmlEventReader reader(builder);
    if (!reader.parse(document)) return std::nullopt;
    return builder.result();
}

}  // namespace oskit
