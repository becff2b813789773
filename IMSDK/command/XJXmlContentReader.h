#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "oskit/foundation/XmlEventListener.h"

// Base of the parsers whose command content is an XML document: runs the event reader over the
// content with the parser as its only listener (no namespaces, no external entities). Element
// names are matched without regard to case; attributes exactly.
class XJXmlContentReader : public oskit::XmlEventListener {
public:
    // True when the document was read whole (an absent one is not read). A malformed document
    // stops the reading at the fault; an exception thrown by a callback stops it too and, when
    // `failureTag` is given, is logged as "failed to parse xml file" under it. What was read
    // before the stop stays.
    bool readXml(const std::optional<std::string>& document, const std::optional<std::string>& failureTag);

protected:
    static bool isElement(std::string_view name, std::string_view expected);
};
