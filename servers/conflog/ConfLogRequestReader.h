#pragma once

#include <map>
#include <string>

#include "oskit/foundation/XmlEventListener.h"

// Reads the operation of a SOAP request and the texts of its parameters (the child elements of
// the body's one element), whatever prefixes the sender chose.
class ConfLogRequestReader : public oskit::XmlEventListener {
public:
    // False when the text is not a SOAP envelope with an operation in its body.
    bool read(const std::string& envelope);

    const std::string& operation() const { return operation_; }
    // The parameter's text, empty when it is absent.
    std::string parameter(const std::string& name) const;
    const std::map<std::string, std::string>& parameters() const { return parameters_; }

    void didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) override;
    void didEndElement(const std::string& name) override;
    void foundCharacters(std::string_view text) override;

private:
    static std::string localName(const std::string& name);

    int depth_ = 0;
    int bodyDepth_ = -1;  // -1 before the body, -2 after it
    std::string operation_;
    std::string current_;
    std::map<std::string, std::string> parameters_;
};
