#pragma once

#include <string>
#include <string_view>

#include "oskit/foundation/XmlAttributes.h"

namespace oskit {

// Receives the events of an XmlEventReader in document order. Every method has an empty
// body, so a listener overrides only what it handles. Names are given as written (no
// namespace processing: "a:b" stays "a:b", xmlns attributes are plain attributes).
class XmlEventListener {
public:
    virtual ~XmlEventListener() = default;

    virtual void didStartDocument() {}
    // Only after the whole document was read without error.
    virtual void didEndDocument() {}
    virtual void didStartElement(const std::string& name, const XmlAttributes& attributes) {}
    virtual void didEndElement(const std::string& name) {}
    // Character data, in pieces of any size (one text may come in several calls), blanks
    // and line breaks included, with references already replaced.
    virtual void foundCharacters(std::string_view text) {}

    // CDATA sections reach a listener only when it asks for them; a listener that does not
    // ask never sees their text, not even as characters.
    virtual bool wantsCDATA() const { return false; }
    virtual void foundCDATA(std::string_view bytes) {}
};

}  // namespace oskit
