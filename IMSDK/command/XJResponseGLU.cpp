/*
 * Reads a group's members into relations, one for each "u" element of the reply's XML content. The
 * group id comes from the first positional parameter and must be set before the parse starts,
 * because every relation takes it as its parent.
 */
#include "IMSDK/command/XJResponseGLU.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/network/XJCmdUtil.h"

void XJResponseGLU::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setGroupID(XJCommandText::lowercase(response.getParam(0)));
    // Empty content does not touch relationList, so a new object's list stays absent, which is not
    // the same as a group without members.
    if (!XJCommandText::isEmpty(response.getContentData())) {
        XJCmdUtil::parseCmdContent_withProtocol(response, *this);
    }
}

// A document that cannot be read whole gives no list: a part of it is not the group's members.
void XJResponseGLU::parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>&) {
    if (!readXml(data, TAG())) {
        setRelationList(std::nullopt);
    }
}

void XJResponseGLU::didStartDocument() {
    // Gives the optional a list to append to and drops what an earlier read left there.
    setRelationList(RelationList::value_type{});
}

void XJResponseGLU::didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) {
    if (!isElement(name, "u")) {
        return;
    }
    auto relation = std::make_shared<XJRelation>();
    relation->setParentID(groupID());
    relation->setType(XJRelation::TYPE_GROUP());
    // User ids are put in lower case like the group id, so ids compared with them must be lower
    // case too.
    relation->setUserID(XJCommandText::lowercase(attributes.value("s1")));
    relation->setSsid(attributes.value("s2"));
    relation->setIndex(XJCommandText::longValue(attributes.value("n5")));
    relation->setExtData(attributes.value("n4"));
    relation->setExtData1(attributes.value("s3"));
    relationList_->push_back(relation);
}
