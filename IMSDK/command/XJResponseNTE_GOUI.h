#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/command/XJXmlContentReader.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/ABSResponse.h"

// The member notice: the details of the organisation's users, one "u" element each, with the
// user's note as the text of an "s6" child.
class XJResponseNTE_GOUI : public ABSResponse, private XJXmlContentReader {
public:
    using UserList = std::optional<std::vector<std::shared_ptr<XJUser>>>;

    static std::string TAG() { return "XJResponseNTE_GOUI"; }


    void parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>& encoding);

    // The "u" attributes s1 to s20 in a user record; ids lower-cased.
    static std::shared_ptr<XJUser> userOf(const oskit::XmlAttributes& attributes);

    XJ_TEXT(orgType, setOrgType)
    XJ_TEXT(flag, setFlag)
    XJ_TEXT(syncId, setSyncId)
    XJ_FIELD(UserList, userList, setUserList)

    void transResponse(const XJBaseCommand& response) override;

private:
    void didStartDocument() override;
    void didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) override;
    void didEndElement(const std::string& name) override;
    void foundCharacters(std::string_view text) override;

    std::shared_ptr<XJUser> current_;
    std::string text_;
};
