/*
 * Builds a tree of XML elements through calls that can be chained, and writes it out depth first
 * as text without added line breaks or indentation.
 */
#include "servers/company/XmlElement.h"

XmlElement& XmlElement::attribute(const std::string& key, const std::string& value) {
    attributes_.emplace_back(key, value);
    return *this;
}

XmlElement& XmlElement::text(const std::string& value) {
    text_ += value;
    return *this;
}

XmlElement& XmlElement::child(XmlElement element) {
    children_.push_back(std::move(element));
    return *this;
}

// One pass over the bytes, so an ampersand written here is not escaped again: a&b becomes a&amp;b.
std::string XmlElement::escaped(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string XmlElement::str() const {
    std::string out = "<" + name_;
    for (const auto& [key, value] : attributes_) out += " " + key + "=\"" + escaped(value) + "\"";
    if (text_.empty() && children_.empty()) return out + "/>";
    // Text added by separate calls is joined and comes before all children, even when a child was
    // added first.
    out += ">" + escaped(text_);
    for (const auto& element : children_) out += element.str();
    return out + "</" + name_ + ">";
}
