/*
 * Declares a reply that is also its own XML reader. The reader is a private base, so outside code
 * sees the parsed list but not the callbacks that fill it.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/command/XJXmlContentReader.h"
#include "IMSDK/model/XJApp.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// The company's applications: one "a" element each, wherever it stands in the document.
class XJResponseGAL : public ABSResponse, private XJXmlContentReader {
public:
    using AppList = std::optional<std::vector<std::shared_ptr<XJApp>>>;

    static std::string TAG() { return "XJResponseGAL"; }


    // The encoding argument is not used by the implementation.
    void parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>& encoding);

    // Absent means no document was started; an empty list means one was started but gave no "a"
    // element.
    XJ_FIELD(AppList, appList, setAppList)

    void transResponse(const XJBaseCommand& response) override;

private:
    // Has to run before the first element, which is appended to the list made here.
    void didStartDocument() override;
    void didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) override;
};
