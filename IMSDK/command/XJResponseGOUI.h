#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/command/XJXmlContentReader.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/ABSResponse.h"

// The reply to the member request (the users arrive in the member notice): ids as received and
// the first attributes only.
class XJResponseGOUI : public ABSResponse, private XJXmlContentReader {
public:
    using UserList = std::optional<std::vector<std::shared_ptr<XJUser>>>;

    static std::string TAG() { return "XJResponseGOUI"; }


    XJ_TEXT(orgType, setOrgType)
    XJ_TEXT(flag, setFlag)
    XJ_TEXT(syncId, setSyncId)
    XJ_FIELD(UserList, userList, setUserList)

    void transResponse(const XJBaseCommand& response) override;

private:
    void didStartDocument() override;
    void didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) override;
    void didEndElement(const std::string& name) override;

    std::shared_ptr<XJUser> current_;
};
