#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/command/XJXmlContentReader.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/model/XJRelation.h"
#include "IMSDK/network/ABSResponse.h"

// The friend list: an "l" element opens it, "g" elements are friend groups and "u" elements
// friends. The built-in default friend group heads every list; friends without a group are
// filed under it.
class XJResponseGUL : public ABSResponse, private XJXmlContentReader {
public:
    using GroupList = std::optional<std::vector<std::shared_ptr<XJGroup>>>;
    using RelationList = std::optional<std::vector<std::shared_ptr<XJRelation>>>;

    // Local id and name of the built-in friend group; commands carry it as an empty id.
    static std::string DEFAULT_GROUP_ID() { return "default"; }
    // The friend group a command names, lower-cased; an absent or empty id is the default group.
    static std::string friendGroupID(const std::optional<std::string>& received);


    void parseXml_withEnc(const std::optional<std::string>& data, const std::optional<std::string>& encoding);

    XJ_TEXT(flag, setFlag)
    XJ_TEXT(syncID, setSyncID)
    XJ_FIELD(RelationList, relationList, setRelationList)
    XJ_FIELD(GroupList, groupList, setGroupList)

    void transResponse(const XJBaseCommand& response) override;

private:
    void didStartElement(const std::string& name, const oskit::XmlAttributes& attributes) override;
    void startList();
    void appendGroup(const oskit::XmlAttributes& attributes);
    void appendFriend(const oskit::XmlAttributes& attributes);
};
