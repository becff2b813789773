#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/command/XJXmlContentReader.h"
#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/model/XJRelation.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/ABSResponse.h"

// The reply to the organisation request, read into lists without touching the database (the
// client takes the organisation from the notice instead).
class XJResponseGAO : public ABSResponse, private XJXmlContentReader {
public:
    using OrgList = std::optional<std::vector<std::shared_ptr<XJOrganize>>>;
    using UserList = std::optional<std::vector<std::shared_ptr<XJUser>>>;
    using RelationList = std::optional<std::vector<std::shared_ptr<XJRelation>>>;

    static std::string TAG() { return "XJResponseGAO"; }
    static std::string fileenc() { return "fileenc"; }
    static std::string datazip() { return "datazip"; }


    XJ_TEXT(flag, setFlag)
    XJ_TEXT(syncID, setSyncID)
    XJ_FIELD(OrgList, addOrgList, setAddOrgList)
    XJ_FIELD(OrgList, delOrgList, setDelOrgList)
    XJ_FIELD(OrgList, modOrgList, setModOrgList)
    XJ_FIELD(UserList, addUserList, setAddUserList)
    XJ_FIELD(UserList, modUserList, setModUserList)
    XJ_FIELD(RelationList, addRelation, setAddRelation)
    // The users of a removal section (memberships to end), as the protocol has always given them.
    XJ_FIELD(UserList, delRelation, setDelRelation)

    void transResponse(const XJBaseCommand& response) override;

private:
    void didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) override;
    void didEndElement(const std::string& name) override;
    void appendRelation(const std::optional<std::string>& parentID, const std::optional<std::string>& userID);

    bool inSection_ = false;
    std::vector<std::shared_ptr<XJOrganize>> unitStack_;
    std::vector<std::shared_ptr<XJOrganize>> orgList_;
    std::vector<std::shared_ptr<XJUser>> userList_;
    std::vector<std::shared_ptr<XJRelation>> relList_;
    std::shared_ptr<XJUser> currentUser_;
};
