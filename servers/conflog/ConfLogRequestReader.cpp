/*
 * Picks the operation and its parameters out of a SOAP envelope by counting element depth as
 * parser events come in. With Envelope at depth 1 and Body at 2, the operation is the element at 3
 * and its parameters are those at 4. Nothing resets the state, so one reader takes one envelope.
 */
#include "servers/conflog/ConfLogRequestReader.h"

#include "oskit/foundation/XmlEventReader.h"

bool ConfLogRequestReader::read(const std::string& envelope) {
    oskit::XmlEventReader reader(*this);
    return reader.parse(envelope) && !operation_.empty();
}

std::string ConfLogRequestReader::parameter(const std::string& name) const {
    const auto found = parameters_.find(name);
    return found == parameters_.end() ? std::string() : found->second;
}

std::string ConfLogRequestReader::localName(const std::string& name) {
    const size_t colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

void ConfLogRequestReader::didStartElement(const std::string& name, const oskit::XmlAttributes&) {
    ++depth_;
    if (bodyDepth_ == -1) {
        if (localName(name) == "Body") bodyDepth_ = depth_;
    } else if (depth_ == bodyDepth_ + 1 && operation_.empty()) {
        operation_ = localName(name);
    } else if (depth_ == bodyDepth_ + 2) {
        current_ = localName(name);
        // Makes the entry at once, so a parameter without text is still listed, with an empty
        // string.
        parameters_[current_];
    }
}

void ConfLogRequestReader::didEndElement(const std::string&) {
    if (depth_ == bodyDepth_ + 2) current_.clear();
    if (depth_ == bodyDepth_) bodyDepth_ = -2;  // one body only
    --depth_;
}

void ConfLogRequestReader::foundCharacters(std::string_view text) {
    if (!current_.empty()) parameters_[current_].append(text);
}
