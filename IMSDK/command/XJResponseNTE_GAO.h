#pragma once

#include <map>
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

// The organisation notice. Its document of operation sections ("ao" add, "ro" remove
// memberships, "uo" update units, "do" delete units, "ui" reorder members) is written into the
// local database as it is read, in one transaction: a document that cannot be read whole is
// rolled back, so the stored organisation stays as it was. A flag of 1 announces the whole
// organisation: the stored one is emptied first, inside the same transaction.
class XJResponseNTE_GAO : public ABSResponse, private XJXmlContentReader {
public:
    static std::string TAG() { return "XJResponseNTE_GAO"; }
    static std::string fileenc() { return "fileenc"; }
    static std::string datazip() { return "datazip"; }


    void parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>& encoding);

    XJ_TEXT(flag, setFlag)
    XJ_TEXT(syncID, setSyncID)

    void transResponse(const XJBaseCommand& response) override;

private:
    enum class Operation { UpdateMembers = 0, Add = 1, RemoveMembers = 2, UpdateUnits = 3, DeleteUnits = 4 };
    static constexpr size_t MEMBERS_PER_BATCH = 64;

    void didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) override;
    void didEndElement(const std::string& name) override;

    static std::optional<Operation> sectionOf(const std::string& name);
    void startSection(Operation operation);
    void startUnit(const oskit::XmlAttributes& attributes);
    void startUser(const oskit::XmlAttributes& attributes);
    void endUser();
    void writeMembers(Operation operation);
    void writeSection(Operation operation);

    bool fullOrganisation_ = false;
    std::optional<std::string> userSSID_;
    bool inSection_ = false;
    Operation operation_ = Operation::UpdateMembers;
    std::vector<Operation> openSections_;
    std::vector<std::shared_ptr<XJOrganize>> unitStack_;
    std::vector<std::shared_ptr<XJOrganize>> orgList_;
    std::vector<std::shared_ptr<XJUser>> userList_;
    std::vector<std::shared_ptr<XJRelation>> relList_;
    std::map<std::string, std::shared_ptr<XJOrganize>> unitIndex_;
    std::shared_ptr<XJUser> currentUser_;
};
