#include "oskit/foundation/JsonText.h"

#include <json/reader.h>
#include <json/value.h>
#include <json/writer.h>

#include <memory>

namespace oskit {

namespace {

// The builders are never destroyed: threads that outlive the program's main, such as the web
// engine's, may still read and write JSON while the program's statics go.
const Json::CharReaderBuilder& readerBuilder() {
    static const Json::CharReaderBuilder& builder = *[] {
        auto* b = new Json::CharReaderBuilder;
        (*b)["collectComments"] = false;
        (*b)["allowComments"] = false;
        (*b)["failIfExtra"] = true;
        (*b)["strictRoot"] = false;
        (*b)["stackLimit"] = 256;
        return b;
    }();
    return builder;
}

const Json::StreamWriterBuilder& writerBuilder() {
    static const Json::StreamWriterBuilder& builder = *[] {
        auto* b = new Json::StreamWriterBuilder;
        (*b)["indentation"] = "";
        (*b)["emitUTF8"] = true;
        (*b)["precision"] = 17;
        return b;
    }();
    return builder;
}

}  // namespace

std::optional<Json::Value> JsonText::parse(std::string_view text) {
    std::unique_ptr<Json::CharReader> reader(readerBuilder().newCharReader());
    Json::Value value;
    std::string errors;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) {
            return std::nullopt;
        }
    } catch (const Json::Exception&) {
        return std::nullopt;  // the reader throws when the nesting passes its stack limit
    }
    return value;
}

std::string JsonText::write(const Json::Value& value) {
    return Json::writeString(writerBuilder(), value);
}

}  // namespace oskit
