#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/command/XJXmlContentReader.h"
#include "IMSDK/model/XJOrganize.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/ABSResponse.h"

// The units and users directly under one unit. Read whatever the status: after a failure
// parentID holds the error code; tell the two apart by isCorrect().
class XJResponseGOM : public ABSResponse, private XJXmlContentReader {
public:
    using OrgList = std::optional<std::vector<std::shared_ptr<XJOrganize>>>;
    using UserList = std::optional<std::vector<std::shared_ptr<XJUser>>>;

    static std::string TAG() { return "XJResponseGOM"; }
    static std::string SSID() { return "ssid"; }


    void parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>& encoding);

    XJ_TEXT(parentID, setParentID)
    XJ_TEXT(ssid, setSsid)
    XJ_FIELD(OrgList, groupList, setGroupList)
    XJ_FIELD(UserList, userList, setUserList)

    void transResponse(const XJBaseCommand& response) override;

private:
    void didStartDocument() override;
    void didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) override;
};
