#pragma once

#include <stdexcept>
#include <string>

#include "oskit/foundation/tests/ExternalTool.h"
#include "oskit/foundation/tests/TempFile.h"

// xmllint, the reference reader for the documents we write.
class XmlLint {
public:
    static bool isWellFormed(const std::string& document)
    {
        TempFile file(document);
        try {
            ExternalTool::output("xmllint --noout " + file.path() + " 2>/dev/null");
            return true;
        } catch (const std::runtime_error&) {
            return false;
        }
    }

    // The value of an XPath expression (holding no single quote) over the document.
    static std::string xpath(const std::string& document, const std::string& expression)
    {
        TempFile file(document);
        std::string out =
            ExternalTool::output("xmllint --xpath '" + expression + "' " + file.path());
        if (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }
};
