/*
 * Turns the body of a message or the content of a favourite into stored attachment rows. Both
 * parsers read the XTF text through IMXTFManager, stop early when it holds one text item, and
 * otherwise pass the items to writeItemRows with a RowTarget naming the owner and its kind. Custom
 * messages and announcements skip XTF: their whole body becomes the name of one row. The message
 * or favourite is changed in place, while the rows go to XJDataHelper.
 */
#include "IMSDK/manager/XJMsgContentParser.h"

#include <memory>
#include <vector>

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/databases/XJAnnouncementSource.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/IMXTFAT.h"
#include "IMSDK/model/IMXTFApp.h"
#include "IMSDK/model/IMXTFFile.h"
#include "IMSDK/model/IMXTFLocation.h"
#include "IMSDK/model/IMXTFManager.h"
#include "IMSDK/model/IMXTFReply.h"
#include "IMSDK/model/IMXTFSharp.h"
#include "IMSDK/model/IMXTFText.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJColloect.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/network/XJSignedInUser.h"

namespace {

using Text = std::optional<std::string>;

// Where the rows of one message or favourite go, and how its items differ between the two.
struct RowTarget {
    // Id of the owning message or favourite; parseCollectContent looks a favourite's rows up by
    // the same id.
    Text msgID;
    Text msgType;
    bool forFavourite = false;
    bool outgoing = false;
};

// The row may arrive with extra fields set, such as a file's host and size; the four fields set
// here overwrite whatever it held for them.
void writeRow(const RowTarget& target, int32_t type, const Text& name, XJAttach row = {})
{
    row.setMsgID(target.msgID);
    row.setMsgType(target.msgType);
    row.setType(type);
    row.setName(name);
    XJDataHelper::insertAttach(row);
}

// "name;id": an item without the id keeps its name and gets no id.
void writeFileRow(const RowTarget& target, const IMXTFFile& file)
{
    XJAttach row;
    row.setFsHost(file.fsHost());
    // A negative size would wrap to a huge number in the unsigned cast, so it is stored as 0.
    row.setSize(file.size() > 0 ? static_cast<uint64_t>(file.size()) : 0);
    // Files of an outgoing message start with status 3, files of received messages and of
    // favourites with 0.
    row.setStatus(target.outgoing && !target.forFavourite ? 3 : 0);
    const auto parts = XJCommandText::split(file.fileInfos(), ";");
    if (parts.size() > 1)
        row.setId(parts[1]);
    writeRow(target, static_cast<int32_t>(file.type()), parts.empty() ? Text{} : Text{parts[0]}, std::move(row));
}

// Missing fields stay as empty places so that each field keeps its position: a card with only code
// 7 and title News gives "7;News;;;;".
std::string cardName(const IMXTFApp& card)
{
    return card.code().value_or("") + ";" + card.title().value_or("") + ";" + card.desc().value_or("") + ";" +
           card.icon().value_or("") + ";" + card.url().value_or("") + ";" + card.ext().value_or("");
}

// The mentioned id is the first part of the content, so "u7;Ann" is compared as u7 and the rest is
// ignored.
bool mentionsSignedInUser(const IMXTFAT& mention)
{
    const auto parts = XJCommandText::split(mention.content(), ";");
    return !parts.empty() && XJMsgContentParser::sameID(parts[0], XJSignedInUser::userID());
}

// One row per item in document order; the content text of a location becomes the text shown.
// Answers the text the owner is to show instead of its content, if any.
Text writeItemRows(const RowTarget& target, const IMXTFItemList& items, XJGroupMsg* group)
{
    // With several locations the last one wins, since each overwrites the text before it.
    Text shownText;
    for (const auto& item : items) {
        if (auto text = std::dynamic_pointer_cast<IMXTFText>(item)) {
            writeRow(target, XJAttach::TYPE_TEXT(), text->content());
        } else if (auto file = std::dynamic_pointer_cast<IMXTFFile>(item)) {
            writeFileRow(target, *file);
        } else if (auto mention = std::dynamic_pointer_cast<IMXTFAT>(item)) {
            writeRow(target, XJAttach::TYPE_AT(), mention->content());
            // The flag is only ever set here, not cleared; one-to-one messages and favourites pass
            // no group and skip the test.
            if (group && mentionsSignedInUser(*mention))
                group->setIsAtMe(true);
        } else if (auto topic = std::dynamic_pointer_cast<IMXTFSharp>(item)) {
            writeRow(target, XJAttach::TYPE_SHARP(), topic->content());
        } else if (auto location = std::dynamic_pointer_cast<IMXTFLocation>(item)) {
            writeRow(target, XJAttach::TYPE_LOCATION(), location->content());
            shownText = location->content();
        } else if (auto card = std::dynamic_pointer_cast<IMXTFApp>(item)) {
            writeRow(target, target.forFavourite ? XJAttach::TYPE_APP() : XJAttach::TYPE_APP5(), cardName(*card));
        } else if (auto reply = std::dynamic_pointer_cast<IMXTFReply>(item)) {
            // A reply item inside a favourite gets no row.
            if (!target.forFavourite)
                writeRow(target, XJAttach::TYPE_REPLY(), reply->content());
        }
    }
    return shownText;
}

// The text of content made of exactly one text item; none otherwise.
std::optional<Text> onlyText(const IMXTFItemList& items)
{
    if (items.size() != 1)
        return std::nullopt;
    if (auto text = std::dynamic_pointer_cast<IMXTFText>(items.front()))
        return text->content();
    return std::nullopt;
}

} // namespace

bool XJMsgContentParser::sameID(const Text& a, const Text& b)
{
    // A missing id matches nothing, not even another missing id.
    return a && b && XJCommandText::lowercase(a) == XJCommandText::lowercase(b);
}

bool XJMsgContentParser::parseMsgContent(XJMessage& msg)
{
    auto* group = dynamic_cast<XJGroupMsg*>(&msg);
    auto* normal = dynamic_cast<XJNormalMsg*>(&msg);
    // Takes the type as it stands now. The custom and announcement branches may change it, so they
    // build their own target from the message afterwards.
    const RowTarget target{msg.id(), msg.type(), false, msg.comingType() == XJMessage::MSGCOMING_OUT()};

    if (msg.type() == XJMessage::MSGTYPE_CUSTOM()) {
        msg.setType(group ? XJMessage::MSGTYPE_GROUP() : XJMessage::MSGTYPE_MSG());
        // Receivers "u1;u2" split into two parts and end here before a row is written, though the
        // type has already been changed.
        if (normal && msg.comingType() == XJMessage::MSGCOMING_OUT() &&
            XJCommandText::split(normal->receivers(), ";").size() > 1)
            return false;
        writeRow({msg.id(), msg.type()}, XJAttach::TYPE_CUSTOM(), msg.body());
        return true;
    }
    if (msg.type() == XJMessage::MSGTYPE_AFFICHE()) {
        // An announcement its application did not send is its sender's own card, shown in the
        // sender's chat.
        if (!XJAnnouncementSource::applicationOf(msg))
            msg.setType(XJMessage::MSGTYPE_MSG());
        writeRow({msg.id(), msg.type(), false, target.outgoing}, XJAttach::TYPE_APP(), msg.body());
        return true;
    }
    const auto content = IMXTFManager::initWithString(msg.body());
    const auto& items = content->getItemList();
    // The outer optional says that the content was a single text item, the inner one is its text,
    // which may be none and is still set.
    if (const auto text = onlyText(items)) {
        msg.setContent(*text);
        return true;
    }
    // Without a location the message keeps the content it had.
    if (const auto shown = writeItemRows(target, items, group))
        msg.setContent(shown);
    return true;
}

void XJMsgContentParser::parseCollectContent(XJColloect& collect)
{
    const auto content = IMXTFManager::initWithString(collect.content());
    const auto& items = content->getItemList();
    if (const auto text = onlyText(items)) {
        collect.setContent(*text);
        return;
    }
    // Rows already stored mean an earlier pass did the work; going on would insert them a second
    // time. The location text is not set again either.
    if (!XJDataHelper::getAttachs(collect.ID()).empty())
        return;
    if (const auto shown = writeItemRows({collect.ID(), XJMessage::MSGTYPE_COLLECT(), true}, items, nullptr))
        collect.setContent(shown);
}
