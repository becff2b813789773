#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/command/XJXmlContentReader.h"
#include "IMSDK/model/XJColloect.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// The favourites list: a "body" of "m" records, each with its content in a "d" element.
class XJResponseGCMSG : public ABSResponse, private XJXmlContentReader {
public:
    using CollectList = std::vector<std::shared_ptr<XJColloect>>;


    void parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>& encoding);

    // Absent until a "body" element starts a list.
    XJ_FIELD(std::optional<CollectList>, collectArray, setCollectArray)

    void transResponse(const XJBaseCommand& response) override;

private:
    void didStartDocument() override;
    void didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) override;
    void didEndElement(const std::string& name) override;
    void foundCharacters(std::string_view text) override;
    bool wantsCDATA() const override { return true; }
    void foundCDATA(std::string_view bytes) override;

    std::shared_ptr<XJColloect> current_;
    std::string text_;
};
