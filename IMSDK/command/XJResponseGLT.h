#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/command/XJXmlContentReader.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// All of the user's groups: one "g" element each, with note, description and tag as the texts
// of "s14", "s15" and "s16" elements.
class XJResponseGLT : public ABSResponse, private XJXmlContentReader {
public:
    using GroupList = std::optional<std::vector<std::shared_ptr<XJGroup>>>;

    static std::string TAG() { return "XJResponseGLT"; }
    static std::string fileenc() { return "fileenc"; }
    static std::string datazip() { return "datazip"; }


    void parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>& encoding);

    XJ_FIELD(GroupList, groupList, setGroupList)

    void transResponse(const XJBaseCommand& response) override;

private:
    void didStartDocument() override;
    void didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) override;
    void didEndElement(const std::string& name) override;
    void foundCharacters(std::string_view text) override;

    std::shared_ptr<XJGroup> current_;
    std::string text_;
};
