/*
 * Sorts an organisation reply into added, removed and modified units and users, plus the added
 * relations. The start tag of an "ao", "ro" or "uo" section empties the working lists, the "o" and
 * "u" elements inside fill them, and the section's end tag copies them to the matching fields.
 * Open "o" elements are kept on a stack, so that a user's relation can name the unit around it.
 */
#include "IMSDK/command/XJResponseGAO.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJLog.h"

void XJResponseGAO::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    // Every list starts present but empty, so a section missing from the document reads as no
    // changes.
    setAddUserList(UserList::value_type{});
    setModUserList(UserList::value_type{});
    setAddRelation(RelationList::value_type{});
    setDelRelation(UserList::value_type{});
    setAddOrgList(OrgList::value_type{});
    setDelOrgList(OrgList::value_type{});
    setModOrgList(OrgList::value_type{});
    setFlag(response.getParam(0));
    setSyncID(response.getParam(1));
    readXml(response.getContent(), TAG());
    // If the document breaks off inside a unit, that unit is still on the stack, and a later read
    // would take it for a parent.
    unitStack_.clear();
    orgList_.clear();
    userList_.clear();
}

void XJResponseGAO::didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) {
    if (isElement(name, "ao") || isElement(name, "ro") || isElement(name, "uo")) {
        inSection_ = true;
        orgList_.clear();
        userList_.clear();
        relList_.clear();
    } else if (isElement(name, "o")) {
        auto unit = std::make_shared<XJOrganize>();
        unit->setParantID(attributes.value("s1"));
        unit->setID(attributes.value("s2"));
        unit->setName(attributes.value("s3"));
        unit->setIndex(XJCommandText::longValue(attributes.value("s4")));
        unitStack_.push_back(unit);
        // On a new object, units before the first section are tracked on the stack but enter no
        // list.
        if (inSection_) {
            orgList_.push_back(unit);
        }
    } else if (isElement(name, "u")) {
        currentUser_ = std::make_shared<XJUser>();
        currentUser_->setID(attributes.value("s1"));
        currentUser_->setName(attributes.value("s2"));
        currentUser_->setIndex(XJCommandText::longValue(attributes.value("s3")));
        if (inSection_) {
            userList_.push_back(currentUser_);
        }
    } else {
        XJLog::warningWithTag_andInfo(TAG(), "undefined tag " + name);
    }
}

void XJResponseGAO::didEndElement(const std::string& name) {
    if (isElement(name, "o")) {
        if (unitStack_.empty()) {
            return;
        }
        std::shared_ptr<XJOrganize> unit = unitStack_.back();
        unitStack_.pop_back();
        // A unit's own relation has no user and is added when the unit closes, after those of its
        // contents: unit A holding user 7 gives (A, 7) and then (A, none).
        appendRelation(unit->ID(), std::nullopt);
    } else if (isElement(name, "u")) {
        if (currentUser_) {
            // The innermost open unit is the parent; a user outside all units gets a relation
            // without one.
            appendRelation(unitStack_.empty() ? std::nullopt : unitStack_.back()->ID(), currentUser_->ID());
        }
    } else if (isElement(name, "ao")) {
        setAddOrgList(orgList_);
        setAddUserList(userList_);
        setAddRelation(relList_);
    } else if (isElement(name, "ro")) {
        setDelOrgList(orgList_);
        setDelRelation(userList_);
    } else if (isElement(name, "uo")) {
        // As in a removal section, the relations gathered here are copied nowhere: only "ao" hands
        // them on.
        setModOrgList(orgList_);
        setModUserList(userList_);
    }
}

void XJResponseGAO::appendRelation(const std::optional<std::string>& parentID, const std::optional<std::string>& userID) {
    if (!inSection_) {
        return;
    }
    auto relation = std::make_shared<XJRelation>();
    relation->setParentID(parentID);
    // The ssid is an empty string, not absent, whereas a missing parent or user stays absent.
    relation->setSsid(std::string());
    relation->setType(XJRelation::TYPE_ORG());
    relation->setUserID(userID);
    relList_.push_back(relation);
}
