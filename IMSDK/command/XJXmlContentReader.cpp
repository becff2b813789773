/*
 * Runs the XML event reader over a document, with this object receiving the callbacks, and turns
 * exceptions into a false result.
 */
#include "IMSDK/command/XJXmlContentReader.h"

#include <exception>

#include "IMSDK/utilites/XJLog.h"
#include "oskit/foundation/TextCase.h"
#include "oskit/foundation/XmlEventReader.h"

bool XJXmlContentReader::readXml(const std::optional<std::string>& document,
                                 const std::optional<std::string>& failureTag) {
    if (!document) {
        return false;
    }
    // A new reader for each call; fields of the derived parser carry over unless it resets them.
    oskit::XmlEventReader reader(*this);
    try {
        return reader.parse(*document);
    } catch (const std::exception&) {
        // Only an exception is logged; a plain false from parse is returned silently.
        if (failureTag) {
            XJLog::warningWithTag_andInfo(*failureTag, "failed to parse xml file");
        }
        return false;
    }
}

bool XJXmlContentReader::isElement(std::string_view name, std::string_view expected) {
    return oskit::TextCase::equalsIgnoringAsciiCase(name, expected);
}
