#pragma once

#include <string>
#include <utility>
#include <vector>

// Writes the small XML documents the company server sends: an element with attributes, text and
// children, escaped so that no value can change the document's structure.
class XmlElement {
public:
    explicit XmlElement(std::string name) : name_(std::move(name)) {}

    XmlElement& attribute(const std::string& key, const std::string& value);
    XmlElement& attribute(const std::string& key, long long value) { return attribute(key, std::to_string(value)); }
    XmlElement& text(const std::string& value);
    XmlElement& child(XmlElement element);

    std::string str() const;
    static std::string escaped(const std::string& value);

private:
    std::string name_;
    std::vector<std::pair<std::string, std::string>> attributes_;
    std::string text_;
    std::vector<XmlElement> children_;
};
