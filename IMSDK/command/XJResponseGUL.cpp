/*
 * Builds the friend groups and friend relations from a reply whose parameters carry only a flag
 * and a sync id. The lists come from the content document, which is read element by element: "l"
 * creates both lists, then "g" and "u" append to them. Both lists are optional, and no value means
 * that no usable list was received.
 */
#include "IMSDK/command/XJResponseGUL.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/network/XJCmdUtil.h"
#include "IMSDK/utilites/XJLog.h"

void XJResponseGUL::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setFlag(response.getParam(0));
    setSyncID(response.getParam(1));
    // Without content the flag and sync id are still set, while both lists stay as they were.
    if (!XJCommandText::isEmpty(response.getContentData())) {
        XJCmdUtil::parseCmdContent_withProtocol(response, *this);
    }
}

// A document that cannot be read whole gives no lists: a part of them is not the friend book.
void XJResponseGUL::parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>&) {
    // Elements seen before the failure may already have filled the lists, so both are cleared. No
    // value is thus distinct from a valid list that holds just the default group.
    if (!readXml(data, TAG())) {
        setGroupList(std::nullopt);
        setRelationList(std::nullopt);
    }
}

void XJResponseGUL::didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) {
    if (isElement(name, "l")) {
        startList();
    } else if (isElement(name, "g")) {
        appendGroup(attributes);
    } else if (isElement(name, "u")) {
        appendFriend(attributes);
    } else {
        XJLog::warningWithTag_andInfo(TAG(), "undefined tag " + name);
    }
}

// Starts both lists afresh, so a further "l" element would discard what was gathered before it.
void XJResponseGUL::startList() {
    auto defaultGroup = std::make_shared<XJGroup>();
    defaultGroup->setID(DEFAULT_GROUP_ID());
    defaultGroup->setName(DEFAULT_GROUP_ID());
    defaultGroup->setType(XJGroup::TYPE_FRIEND());
    setGroupList(GroupList::value_type{defaultGroup});
    setRelationList(RelationList::value_type{});
}

void XJResponseGUL::appendGroup(const oskit::XmlAttributes& attributes) {
    // No list exists until "l" has been seen, so a group that comes earlier is dropped.
    if (!groupList_) {
        return;
    }
    auto group = std::make_shared<XJGroup>();
    group->setID(XJCommandText::lowercase(attributes.value("s1")));
    group->setName(XJCommandText::lowercase(attributes.value("s2")));
    group->setCreateDate(XJCommandText::lowercase(attributes.value("s3")));
    group->setType(XJGroup::TYPE_FRIEND());
    groupList_->push_back(group);
}

void XJResponseGUL::appendFriend(const oskit::XmlAttributes& attributes) {
    if (!relationList_) {
        return;
    }
    auto relation = std::make_shared<XJRelation>();
    // Lower-cased like the group ids in appendGroup, so that the two match: "Work" becomes "work",
    // and an absent s3 becomes "default", the id of the group made in startList.
    relation->setParentID(friendGroupID(attributes.value("s3")));
    relation->setType(XJRelation::TYPE_FRIENDGROUP());
    relation->setUserID(XJCommandText::lowercase(attributes.value("s1")));
    relation->setSsid(std::string());
    relation->setExtData(attributes.value("s4"));
    relationList_->push_back(relation);
}

std::string XJResponseGUL::friendGroupID(const std::optional<std::string>& received) {
    std::optional<std::string> groupID = XJCommandText::lowercase(received);
    return XJCommandText::isEmpty(groupID) ? DEFAULT_GROUP_ID() : *groupID;
}
