/*
 * Turns the organisation document into database writes while it is being read. transResponse hands
 * the content to XJCmdUtil with this object as receiver, and parseXml_withEnc puts a transaction
 * around the reading. The element callbacks keep a stack of open units, so that a member finds its
 * parent, and collect units, users and relations per section. Members are written in batches and
 * at the section's end tag, units at that end tag alone.
 */
#include "IMSDK/command/XJResponseNTE_GAO.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/databases/XJDB.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/network/XJCmdUtil.h"
#include "IMSDK/utilites/XJLog.h"

namespace {

// Ends the open transaction without keeping anything written in it.
void rollback() {
    std::shared_ptr<XJSqlConnection> db = XJDB::getInstance().getDb();
    if (db && db->isOpen()) {
        db->executeStatements("ROLLBACK");
    }
}

}  // namespace

void XJResponseNTE_GAO::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setFlag(response.getParam(0));
    setSyncID(response.getParam(1));
    // This field and the next must be set before the content is handed over, since
    // parseXml_withEnc and startUser read them.
    fullOrganisation_ = XJCommandText::intValue(flag()) == 1;
    userSSID_ = XJSignedInUser::SSID();
    XJCmdUtil::parseCmdContent_withProtocol(response, *this);
}

void XJResponseNTE_GAO::parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>&) {
    // Without a transaction a half-read document could not be undone, so nothing is cleared or
    // written.
    if (!XJDataHelper::beginTransaction()) {
        XJLog::warningWithTag_andInfo(TAG(), "the organisation is not stored: no transaction");
        return;
    }
    // The clearing comes after the transaction has begun, so that a rollback brings the old rows
    // back, and before the reading, or it would delete the new ones.
    if (fullOrganisation_) {
        XJDataHelper::clearOrganizeTable();
        XJDataHelper::clearOrganisationRelations();
        XJDataHelper::clearUserTable();
    }
    if (readXml(data, TAG())) {
        XJDataHelper::commit();
    } else {
        rollback();
    }
    // A reading that stops midway leaves units, users and relations behind; emptying the lists
    // after either outcome keeps them out of the next document.
    unitStack_.clear();
    orgList_.clear();
    userList_.clear();
    relList_.clear();
    unitIndex_.clear();
    openSections_.clear();
}

// Both element callbacks ask this first, so a start tag and its end tag map to the same operation;
// nullopt means the element is no section, such as "o" or "u".
std::optional<XJResponseNTE_GAO::Operation> XJResponseNTE_GAO::sectionOf(const std::string& name) {
    if (isElement(name, "ui")) {
        return Operation::UpdateMembers;
    }
    if (isElement(name, "ao")) {
        return Operation::Add;
    }
    if (isElement(name, "ro")) {
        return Operation::RemoveMembers;
    }
    if (isElement(name, "uo")) {
        return Operation::UpdateUnits;
    }
    if (isElement(name, "do")) {
        return Operation::DeleteUnits;
    }
    return std::nullopt;
}

void XJResponseNTE_GAO::didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) {
    if (std::optional<Operation> section = sectionOf(name)) {
        startSection(*section);
    } else if (isElement(name, "o")) {
        startUnit(attributes);
    } else if (isElement(name, "u")) {
        startUser(attributes);
    } else {
        XJLog::warningWithTag_andInfo(TAG(), "undefined tag " + name);
    }
}

void XJResponseNTE_GAO::didEndElement(const std::string& name) {
    if (std::optional<Operation> section = sectionOf(name)) {
        // pop_back on an empty vector is undefined, so both stacks are checked first.
        if (!openSections_.empty()) {
            openSections_.pop_back();
        }
        writeSection(*section);
    } else if (isElement(name, "o")) {
        if (!unitStack_.empty()) {
            unitStack_.pop_back();
        }
    } else if (isElement(name, "u")) {
        endUser();
    }
}

// Emptying the lists confines a section to its own entries: a unit id seen in an earlier section
// counts as new in this one.
void XJResponseNTE_GAO::startSection(Operation operation) {
    operation_ = operation;
    inSection_ = true;
    openSections_.push_back(operation);
    orgList_.clear();
    userList_.clear();
    relList_.clear();
    unitIndex_.clear();
}

// A unit named twice in one section is one unit: the second mention may only move it.
void XJResponseNTE_GAO::startUnit(const oskit::XmlAttributes& attributes) {
    std::optional<std::string> id = XJCommandText::lowercase(attributes.value("s2"));
    std::optional<std::string> parentID = XJCommandText::lowercase(attributes.value("s1"));
    auto known = id ? unitIndex_.find(*id) : unitIndex_.end();
    // For example, s2 "A1" under s1 "r" and later s2 "a1" under s1 "b" give one unit a1 with
    // parent b. orgList_ shares the object, so writeSection sees the move; an empty s1 keeps the
    // old parent.
    if (known != unitIndex_.end()) {
        if (!XJCommandText::isEmpty(parentID)) {
            known->second->setParantID(parentID);
        }
        // Pushed again so that members inside this mention get its id and the end tag pops a
        // matching entry.
        unitStack_.push_back(known->second);
        return;
    }
    auto unit = std::make_shared<XJOrganize>();
    unit->setParantID(parentID);
    unit->setID(id);
    unit->setName(attributes.value("s3"));
    unit->setIndex(XJCommandText::longValue(attributes.value("s4")));
    if (inSection_) {
        orgList_.push_back(unit);
        if (id) {
            unitIndex_[*id] = unit;
        }
    }
    unitStack_.push_back(unit);
}

void XJResponseNTE_GAO::startUser(const oskit::XmlAttributes& attributes) {
    currentUser_ = std::make_shared<XJUser>();
    currentUser_->setID(XJCommandText::lowercase(attributes.value("s1")));
    // The attribute positions depend on the section: in "ui" s2 is the index, elsewhere s2 is the
    // name and s3 the index.
    if (operation_ == Operation::UpdateMembers) {
        currentUser_->setIndex(XJCommandText::longValue(attributes.value("s2")));
    } else {
        currentUser_->setName(XJCommandText::lowercase(attributes.value("s2")));
        currentUser_->setIndex(XJCommandText::longValue(attributes.value("s3")));
    }
    currentUser_->setSsid(userSSID_);
    if (inSection_) {
        userList_.push_back(currentUser_);
    }
}

void XJResponseNTE_GAO::endUser() {
    if (!currentUser_ || !inSection_) {
        return;
    }
    auto relation = std::make_shared<XJRelation>();
    // The innermost open unit is the parent; a user outside of units gets a relation with no
    // parent id.
    relation->setParentID(unitStack_.empty() ? std::nullopt : unitStack_.back()->ID());
    relation->setSsid(currentUser_->ssid());
    relation->setType(XJRelation::TYPE_ORG());
    relation->setUserID(currentUser_->ID());
    relation->setIndex(currentUser_->index());
    relList_.push_back(relation);
    // Well-formed, the document closes the innermost open section next, which writes them so.
    if (relList_.size() >= MEMBERS_PER_BATCH && !openSections_.empty()) {
        writeMembers(openSections_.back());
    }
}

// Users and memberships go to the store in batches as they are read, inside the notice's one
// transaction, so that a whole organisation is never held in memory. Units wait for the end of
// their section: a unit named again later in it may still move.
void XJResponseNTE_GAO::writeMembers(Operation operation) {
    switch (operation) {
    case Operation::Add:
        for (const auto& user : userList_) {
            XJDataHelper::addUser(*user);
        }
        for (const auto& relation : relList_) {
            XJDataHelper::insertRelation(*relation);
        }
        break;
    case Operation::RemoveMembers:
        for (const auto& relation : relList_) {
            XJDataHelper::deleteRelation(*relation);
        }
        break;
    case Operation::UpdateMembers:
        for (const auto& relation : relList_) {
            XJDataHelper::updateRelation(*relation);
        }
        break;
    case Operation::UpdateUnits:
    case Operation::DeleteUnits:
        break;  // their members are not stored
    }
    // Cleared for the unit sections too, so that entries already handled do not come up again in
    // the next batch.
    userList_.clear();
    relList_.clear();
}

void XJResponseNTE_GAO::writeSection(Operation operation) {
    writeMembers(operation);
    switch (operation) {
    case Operation::Add:
        for (const auto& unit : orgList_) {
            XJDataHelper::insertOrganize(*unit);
        }
        orgList_.clear();
        break;
    case Operation::RemoveMembers:
        break;
    case Operation::UpdateUnits:
        for (const auto& unit : orgList_) {
            XJDataHelper::updateOrganize(*unit);
        }
        orgList_.clear();
        break;
    case Operation::DeleteUnits:
        for (const auto& unit : orgList_) {
            // Deleting a unit also deletes the relations filed under its id; the members listed in
            // this section play no part in that.
            XJDataHelper::delOrg(*unit);
            XJDataHelper::deleteRelByOrgID(unit->ID().value_or(""));
        }
        orgList_.clear();
        break;
    case Operation::UpdateMembers:
        break;
    }
}
