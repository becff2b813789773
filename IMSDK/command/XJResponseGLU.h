/*
 * Declares a member-list reply that parses its own XML: transResponse sets the group id and starts
 * the parse, and the private callbacks turn elements into relations.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/command/XJXmlContentReader.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/model/XJRelation.h"
#include "IMSDK/network/ABSResponse.h"

// A group's members: one "u" element each, read into group-membership relations.
class XJResponseGLU : public ABSResponse, private XJXmlContentReader {
public:
    using RelationList = std::optional<std::vector<std::shared_ptr<XJRelation>>>;

    static std::string TAG() { return "XJResponseGLU"; }


    // Leaves relationList absent if the document cannot be read whole; the encoding argument is
    // not used.
    void parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>& encoding);

    // Held in lower case, and used as the parent of each relation, so it has to be set before a
    // parse.
    XJ_TEXT(groupID, setGroupID)
    XJ_FIELD(RelationList, relationList, setRelationList)

    void transResponse(const XJBaseCommand& response) override;

private:
    void didStartDocument() override;
    void didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) override;
};
