/*
 * Reads the units and users under one parent. The parent id and ssid come from the reply itself,
 * then the XML content fills two separate lists, "o" elements going to groupList and "u" elements
 * to userList. Elements with other names are skipped.
 */
#include "IMSDK/command/XJResponseGOM.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/network/XJCmdUtil.h"

void XJResponseGOM::transResponse(const XJBaseCommand& response) {
    setParentID(response.getParam(0));
    setSsid(response.getProp(SSID()));
    // Without content neither list is set, which differs from the two empty lists that a document
    // without units or users gives.
    if (!XJCommandText::isEmpty(response.getContentData())) {
        XJCmdUtil::parseCmdContent_withProtocol(response, *this);
    }
}

void XJResponseGOM::parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>&) {
    readXml(data, TAG());
}

void XJResponseGOM::didStartDocument() {
    // Both lists must exist before the first element arrives, since didStartElement appends to
    // them directly.
    setGroupList(OrgList::value_type{});
    setUserList(UserList::value_type{});
}

void XJResponseGOM::didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) {
    if (isElement(name, "o")) {
        auto unit = std::make_shared<XJOrganize>();
        unit->setParantID(attributes.value("s1"));
        unit->setID(attributes.value("s2"));
        unit->setName(attributes.value("s3"));
        unit->setIndex(XJCommandText::longValue(attributes.value("s4")));
        groupList_->push_back(unit);
    } else if (isElement(name, "u")) {
        // The attribute names shift between the two elements: "s2" is a unit's id but a user's
        // name, and the index is "s4" for a unit but "s3" for a user.
        auto user = std::make_shared<XJUser>();
        user->setID(attributes.value("s1"));
        user->setName(attributes.value("s2"));
        user->setIndex(XJCommandText::longValue(attributes.value("s3")));
        userList_->push_back(user);
    }
}
