// XJIM: creating, storing and sending the chat messages that leave this device.

#include <cinttypes>
#include <cstdio>
#include <filesystem>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/IMXTFAT.h"
#include "IMSDK/model/IMXTFFile.h"
#include "IMSDK/model/IMXTFLocation.h"
#include "IMSDK/model/IMXTFManager.h"
#include "IMSDK/model/IMXTFReply.h"
#include "IMSDK/model/IMXTFSharp.h"
#include "IMSDK/model/IMXTFText.h"
#include "IMSDK/model/XJAtSharpHelper.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJColloect.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJNormalMsg.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/service/XJFacadeCall.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/service/XJMainService.h"
#include "IMSDK/utilites/XJUtil.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/Utf16Text.h"

using Call = XJFacadeCall;

namespace {

// One bit within the flag field. sendSignMessage_to stores it as the whole flag, while
// copyForwardedContent tests it with a mask, so a source whose flag has other bits set as well is
// still recognised.
constexpr int64_t SIGN_FLAG = 0x20000;
constexpr size_t SUBJECT_UNITS = 80;

// A subject of at most 80 UTF-16 units; an emoji at the cut is left out whole.
XJIM::Text cutSubject(const XJIM::Text& text)
{
    // A missing text stays missing instead of turning into an empty subject, so an unset content
    // can be passed straight in.
    if (!text)
        return std::nullopt;
    return oskit::Utf16Text::prefix(*text, SUBJECT_UNITS);
}

std::string localized(const std::string& key)
{
    return oskit::Localization::localizedString(key);
}

// Whole seconds since 1970, written as microseconds.
std::string wholeSecondsAsMicros(int64_t micros)
{
    // The integer division drops the fraction before the multiplication restores the scale:
    // 1700000000987654 becomes 1700000000 and then "1700000000000000". Multiplying first would
    // overflow int64_t for present-day times.
    return std::to_string(micros / 1000000 * 1000000);
}

// Serialises a single item as a complete body. Text, location, favourite and file bodies are made
// this way; bodies with mentions come from the helper, and replies are added by editing a finished
// body.
std::string xtfOf(const std::shared_ptr<IMXTFItem>& item)
{
    auto manager = IMXTFManager::init();
    manager->addItem(item);
    return manager->toXTFXml();
}

// The type decides between the favourite's own words and a fixed label: type 0 shows the start of
// its content, type 4 the picture label. A type without a case, such as 5 or 10, leaves the
// subject unset.
XJIM::Text favouriteSubject(const XJColloect& favourite, int64_t messageType)
{
    switch (messageType) {
    case 0: return cutSubject(favourite.content());
    case 1: return localized("[Voice]");
    case 2: return localized("[Sight]");
    case 3: return localized("[File]");
    case 4: return localized("[Picture]");
    case 9: return localized("[Location message]");
    default: return std::nullopt;
    }
}

// Text favourites are sent as one text item; the writer escapes the text so the body reads back.
XJIM::Text favouriteBody(const XJColloect& favourite, int64_t messageType)
{
    // Only type 0 is wrapped. A picture favourite (type 4), for instance, keeps its stored content
    // unchanged as the body, so there body and content are the same value.
    if (messageType == 0)
        return xtfOf(IMXTFText::init(favourite.content()));
    return favourite.content();
}

void copyForwardedContent(const XJMessage* source, XJMessage& msg)
{
    // Without a source the new message keeps its address and sender but has no content. The
    // tranMessage senders refuse a null source earlier, so this matters to direct callers of the
    // builders.
    if (!source)
        return;
    msg.setBody(source->body());
    msg.setContent(source->content());
    msg.setContentType(source->contentType());
    // A sent sign message has a fixed label as its subject, which would not suit the forward,
    // since fillOutgoing gave that the normal flag. Its subject is cut from the text instead. The
    // content is read back from msg, so setContent has to come before this line.
    msg.setSubject((source->flag() & SIGN_FLAG) ? cutSubject(msg.content()) : source->subject());
}

// First step of the one-to-one builders: the address and message type are set here, then
// fillOutgoing adds id, date and sender, and a content setter adds the rest.
std::shared_ptr<XJNormalMsg> newNormalMsg(const XJUser& user)
{
    auto msg = std::make_shared<XJNormalMsg>();
    msg->setReceivers(user.ID());
    msg->setRecNames(user.name());
    msg->setType(XJMessage::MSGTYPE_MSG());
    return msg;
}

std::shared_ptr<XJGroupMsg> newGroupMsg(const XJGroup& group)
{
    auto msg = std::make_shared<XJGroupMsg>();
    msg->setGroupID(group.ID());
    msg->setGroupName(group.name());
    msg->setType(XJMessage::MSGTYPE_GROUP());
    return msg;
}

// Builds the row without storing it and ties it to the message by id and type, so the message
// needs its id beforehand. The content goes into the row's name field, for text and locations as
// much as for files. Callers choose the row id: the message id for a file, a new guid, or none.
std::shared_ptr<XJAttach> attachRow(const XJMessage& message, const XJIM::Text& content, int64_t type, XJIM::Text id)
{
    auto attach = std::make_shared<XJAttach>();
    attach->setId(std::move(id));
    attach->setMsgID(message.id());
    attach->setMsgType(message.type());
    attach->setName(content);
    attach->setType(static_cast<int32_t>(type));
    return attach;
}

bool isGroupMessage(const XJMessage& msg)
{
    // The object's class is tested, not its type() value, which matches how saveMessage chooses
    // the table, so storing and sending agree on the kind of message.
    return dynamic_cast<const XJGroupMsg*>(&msg) != nullptr;
}

// Keeps the same text in two forms: the serialised item as body and the plain text as content.
// Empty or missing text is not refused here; the senders check for it before they build.
void setTextContent(XJMessage& msg, const XJIM::Text& text)
{
    msg.setBody(xtfOf(IMXTFText::init(text)));
    msg.setContent(text);
    msg.setContentType(XJMessage::CONTENT_TYPE_XTF());
    msg.setSubject(cutSubject(text));
}

void setLocationContent(XJMessage& msg, double latitude, double longitude, const XJIM::Text& address,
                        const XJIM::Text& placeName)
{
    auto item = IMXTFLocation::initWithLatitude_andLongitude_andLocationInfo_andLocationName(latitude, longitude,
                                                                                             address, placeName);
    msg.setBody(xtfOf(item));
    // The content is taken from the item rather than put together here, because the location
    // senders store this same value as the attach row and it should match the item in the body.
    msg.setContent(item->content());
    msg.setContentType(XJMessage::CONTENT_TYPE_XTF());
    msg.setSubject(localized("[Location message]"));
}

void setFavouriteContent(XJMessage& msg, const XJColloect* favourite, int64_t messageType)
{
    // A missing favourite leaves the content fields unset instead of failing. The
    // tranCollectMessage senders have already refused that case.
    if (!favourite)
        return;
    msg.setBody(favouriteBody(*favourite, messageType));
    msg.setContent(favourite->content());
    msg.setContentType(favourite->contentType());
    msg.setSubject(favouriteSubject(*favourite, messageType));
}

// Carries an item's content together with the attach type it is stored under, so that both savers
// of item lists share one classification.
struct InlineAttach {
    XJIM::Text content;
    int64_t type;
};

// The attach row a text, mention or topic item is stored as; none for any other item.
std::optional<InlineAttach> inlineAttachOf(const std::shared_ptr<IMXTFListEntry>& entry)
{
    if (auto text = std::dynamic_pointer_cast<IMXTFText>(entry))
        return InlineAttach{text->content(), XJAttach::TYPE_TEXT()};
    if (auto at = std::dynamic_pointer_cast<IMXTFAT>(entry))
        return InlineAttach{at->content(), XJAttach::TYPE_AT()};
    if (auto sharp = std::dynamic_pointer_cast<IMXTFSharp>(entry))
        return InlineAttach{sharp->content(), XJAttach::TYPE_SHARP()};
    // Having no value tells the caller to skip the item or try something else:
    // saveGroupReplyAttach_withContent tests for a reply item only after getting this answer.
    return std::nullopt;
}

} // namespace

// Gives the message its identity and outgoing defaults. It has to run before anything uses the id,
// such as attach rows or a send by id, and before a sender sets a special flag, because the flag
// is reset at the end.
void XJIM::fillOutgoing(XJMessage& msg) const
{
    msg.setId(XJUtil::newGuid());
    msg.setDate(wholeSecondsAsMicros(oskit::Clock::current()->wallMicros()));
    // With no user record the sender stays unset and the build goes on. markUnsendable looks for
    // exactly this state before anything is stored.
    if (mySelf_) {
        msg.setFromID(mySelf_->ID());
        msg.setFromName(mySelf_->name());
    }
    // The SSID comes from the login info and not from the user record, so one can be present
    // without the other.
    if (auto info = loginInfo())
        msg.setSsid(info->SSID());
    msg.setComingType(XJMessage::MSGCOMING_OUT());
    msg.setFlag(XJMessage::MSGFLAG_NOMAL());
}

// ---- Builders --------------------------------------------------------------------------------

std::shared_ptr<XJNormalMsg> XJIM::createNormalMsg_withUser(const Text& text, const std::shared_ptr<XJUser>& user)
{
    // The builders refuse only a missing recipient. They neither store nor send, and an empty text
    // still gives a message.
    if (!user)
        return nullptr;
    auto msg = newNormalMsg(*user);
    fillOutgoing(*msg);
    setTextContent(*msg, text);
    return msg;
}

std::shared_ptr<XJGroupMsg> XJIM::createGroupMsg_withGroup(const Text& text, const std::shared_ptr<XJGroup>& group)
{
    if (!group)
        return nullptr;
    auto msg = newGroupMsg(*group);
    fillOutgoing(*msg);
    setTextContent(*msg, text);
    return msg;
}

std::shared_ptr<XJGroupMsg> XJIM::createGroupMsg_withContent_withGroup(const std::shared_ptr<XJAtSharpHelper>& helper,
                                                                       const Text& text,
                                                                       const std::shared_ptr<XJGroup>& group)
{
    if (!group)
        return nullptr;
    auto msg = newGroupMsg(*group);
    fillOutgoing(*msg);
    // The helper writes the body, while content and subject come from the plain text. Without a
    // helper, or with an empty text, the body stays unset; the senders in this class call this
    // builder only with a helper that has items and a text that is not empty.
    if (helper && !Call::isEmpty(text)) {
        helper->initXtfMgr();
        msg->setBody(helper->getXtfString());
    }
    msg->setContent(text);
    msg->setContentType(XJMessage::CONTENT_TYPE_XTF());
    msg->setSubject(cutSubject(text));
    return msg;
}

std::shared_ptr<XJNormalMsg> XJIM::createLocationMsgWithLatitude_andLongitude_andLocationInfo_LocationName_withUser(
    double latitude, double longitude, const Text& address, const Text& placeName, const std::shared_ptr<XJUser>& user)
{
    if (!user)
        return nullptr;
    auto msg = newNormalMsg(*user);
    fillOutgoing(*msg);
    setLocationContent(*msg, latitude, longitude, address, placeName);
    return msg;
}

std::shared_ptr<XJGroupMsg>
XJIM::createGroupLocationMsgWithLatitude_andLongitude_andLocationInfo_andLocationName_withGroup(
    double latitude, double longitude, const Text& address, const Text& placeName, const std::shared_ptr<XJGroup>& group)
{
    if (!group)
        return nullptr;
    auto msg = newGroupMsg(*group);
    fillOutgoing(*msg);
    setLocationContent(*msg, latitude, longitude, address, placeName);
    return msg;
}

// A forward is a new message with its own id, date and sender; only body, content, content type
// and subject come from the source. Attach rows are not copied here, as forwardStored does that
// once the sender has been checked.
std::shared_ptr<XJNormalMsg> XJIM::createNormalMsgByMessage_withUser(const std::shared_ptr<XJMessage>& source,
                                                                     const std::shared_ptr<XJUser>& user)
{
    if (!user)
        return nullptr;
    auto msg = newNormalMsg(*user);
    fillOutgoing(*msg);
    copyForwardedContent(source.get(), *msg);
    return msg;
}

std::shared_ptr<XJGroupMsg> XJIM::createGroupMsgByMessage_withGroup(const std::shared_ptr<XJMessage>& source,
                                                                    const std::shared_ptr<XJGroup>& group)
{
    if (!group)
        return nullptr;
    auto msg = newGroupMsg(*group);
    fillOutgoing(*msg);
    copyForwardedContent(source.get(), *msg);
    return msg;
}

// messageType is the caller's word on what the favourite holds. It selects both the body form and
// the subject, and is not compared with the favourite itself.
std::shared_ptr<XJNormalMsg>
XJIM::createNormalMsgByCollect_andMessageType_withUser(const std::shared_ptr<XJColloect>& favourite,
                                                       int64_t messageType, const std::shared_ptr<XJUser>& user)
{
    if (!user)
        return nullptr;
    auto msg = newNormalMsg(*user);
    fillOutgoing(*msg);
    setFavouriteContent(*msg, favourite.get(), messageType);
    return msg;
}

std::shared_ptr<XJGroupMsg>
XJIM::createNormalGroupMsgByCollect_andMessageType_withGroup(const std::shared_ptr<XJColloect>& favourite,
                                                             int64_t messageType, const std::shared_ptr<XJGroup>& group)
{
    if (!group)
        return nullptr;
    auto msg = newGroupMsg(*group);
    fillOutgoing(*msg);
    setFavouriteContent(*msg, favourite.get(), messageType);
    return msg;
}

// Turns a finished group message into a reply by parsing its body, putting the reply item in front
// and writing the body back. The same object is changed and returned. Its content and subject are
// left alone, so they still hold just the new text.
std::shared_ptr<XJGroupMsg>
XJIM::createGroupReplyMsg_replyMsgID_replyUserName_withGroup(const std::shared_ptr<XJGroupMsg>& message,
                                                             const Text& replyMsgID, const Text& replyUserName,
                                                             const std::shared_ptr<XJGroup>&)
{
    if (!message)
        return nullptr;
    auto manager = IMXTFManager::initWithString(message->body());
    // The list is bound by reference, so the insertion changes the manager's own items, which
    // toXTFXml then writes out.
    auto& items = manager->getItemList();
    items.insert(items.begin(), IMXTFReply::initWithMsgID_userName(replyMsgID, replyUserName));
    message->setBody(manager->toXTFXml());
    return message;
}

// Describes a local file as an attachment and rewrites the message to announce it. The message is
// touched only after the file has been found and measured, so a null result leaves it as it was.
// The row is returned and not stored.
std::shared_ptr<XJAttach> XJIM::createAttach_withPath_andType(const std::shared_ptr<XJMessage>& message,
                                                              const Text& path, int64_t type)
{
    if (!message || Call::isEmpty(path))
        return nullptr;
    // Only the last path component is kept: "/a/b/photo.jpg" gives "photo.jpg", and a path ending
    // in a slash gives an empty name.
    const std::string name = std::filesystem::path(*path).filename().string();
    auto attach = attachRow(*message, name, type, message->id());
    attach->setPath(path);
    // The file is measured where the upload will read it: a path outside the documents folder
    // resolves into it, and such a file would be announced with one size and never be found.
    const auto readFrom = attach->getRealPath().value_or("");
    const auto size = oskit::FileManager::fileSize(readFrom);
    const auto modified = oskit::FileManager::modificationMicros(readFrom);
    // Size and modification time must both be known. An empty file has a size of 0, which is still
    // a value, so it passes.
    if (!size || !modified)
        return nullptr;
    attach->setSize(*size);
    attach->setFsHost(XJSignedInUser::fileHost());
    attach->setStatus(5);

    // A missing id becomes an empty string, so the fields joined with it below keep their
    // positions.
    const std::string id = message->id().value_or("");
    message->setAttachCount(1);
    message->setBody(xtfOf(IMXTFFile::initWithName_andSize_andType_andInfo_andHost(
        name, static_cast<int64_t>(*size), type, name + ";" + id, attach->fsHost())));
    // Joins name, size, modification time, message id and type with slashes. A photo.jpg of 2048
    // bytes, modified at 1700000000987654, with id M1 and type 4, gives
    // "photo.jpg/2048/1700000000000000/M1/4". The name was cut to its last component, so a path's
    // own slashes cannot shift the fields.
    message->setAttachments(name + "/" + std::to_string(*size) + "/" + wholeSecondsAsMicros(*modified) + "/" + id +
                            "/" + std::to_string(static_cast<int32_t>(type)));
    return attach;
}

// ---- Storers ---------------------------------------------------------------------------------

void XJIM::saveMessage(const std::shared_ptr<XJMessage>& message)
{
    // The class of the object picks the table. A null message, or one of neither class, matches no
    // cast and nothing is stored.
    if (auto normal = std::dynamic_pointer_cast<XJNormalMsg>(message))
        XJDataHelper::insertNormalMsg(*normal);
    else if (auto group = std::dynamic_pointer_cast<XJGroupMsg>(message))
        XJDataHelper::insertGMsg(*group);
}

void XJIM::saveNormalAttach_withContent_andAttachType(const std::shared_ptr<XJMessage>& message, const Text& content,
                                                      int64_t type)
{
    if (!message)
        return;
    // Each row saved this way gets a new guid of its own, unlike a file row, which shares the id
    // of its message.
    auto attach = attachRow(*message, content, type, XJUtil::newGuid());
    XJDataHelper::insertAttach(*attach);
}

void XJIM::saveGroupNormalAttach_withContent_andAttachType(const std::shared_ptr<XJMessage>& message,
                                                           const Text& content, int64_t type)
{
    // One-to-one and group rows are saved alike, because attachRow already copies the message type
    // that tells them apart.
    saveNormalAttach_withContent_andAttachType(message, content, type);
}

void XJIM::saveAttach_withContent_andAttachType(const std::shared_ptr<XJMessage>& message, const Text& content,
                                                int64_t type)
{
    if (!message)
        return;
    // The row goes to the store without an id of its own and is tied to its message by message id
    // and type alone.
    auto attach = attachRow(*message, content, type, std::nullopt);
    XJDataHelper::insertAttach(*attach);
}

void XJIM::saveMsgAttaches_withHelper(const std::shared_ptr<XJMessage>& message,
                                      const std::shared_ptr<XJAtSharpHelper>& helper)
{
    if (!helper)
        return;
    // Rows are saved in the order of the helper's items, and a missing list counts as empty.
    // value_or returns a list by value, which the loop keeps alive until it ends.
    for (const auto& entry : helper->getXtfItems().value_or(IMXTFItemList{}))
        if (auto row = inlineAttachOf(entry))
            saveAttach_withContent_andAttachType(message, row->content, row->type);
}

// Works from a parsed body instead of the helper, because the reply item is added after the helper
// has written its part and so exists only in the body.
void XJIM::saveGroupReplyAttach_withContent(const std::shared_ptr<XJMessage>& message,
                                            const std::shared_ptr<IMXTFManager>& manager)
{
    if (!manager)
        return;
    for (const auto& entry : manager->getItemList()) {
        if (auto row = inlineAttachOf(entry))
            saveAttach_withContent_andAttachType(message, row->content, row->type);
        else if (auto reply = std::dynamic_pointer_cast<IMXTFReply>(entry))
            saveAttach_withContent_andAttachType(message, reply->content(), XJAttach::TYPE_REPLY());
    }
}

// ---- Senders ---------------------------------------------------------------------------------

// Hands a stored message to the service; its outcome arrives as a notification.
void XJIM::sendStoredMessage(const std::shared_ptr<XJMessage>& msg)
{
    // Only the id is passed on and the service loads the message from the store again, so it must
    // be saved first. Return codes are not looked at, and an exception ends here, so the caller
    // gets its message back either way.
    try {
        if (isGroupMessage(*msg))
            service_->sendGroupMessage(msg->id());
        else
            service_->sendMessage(msg->id());
    } catch (const std::exception&) {
        // Reported by the message manager's own failure path, or not at all.
    }
}

namespace {

// A message made before the signed-in user's record is loaded has no sender: the store refuses
// it, so it is reported as failed instead of being handed on as if sent.
bool markUnsendable(XJMessage& msg)
{
    // Unset and empty senders count the same. The failed status is set only on the object that
    // goes back to the caller, since no row has been stored at this point.
    if (msg.fromID() && !msg.fromID()->empty())
        return false;
    msg.setStatus(XJMessage::MSG_STATUS_SENDFAILED());
    return true;
}

} // namespace

// Stores a new outgoing message, failed already when offline; false, and nothing stored, when
// it has no sender.
bool XJIM::storeOutgoing(const std::shared_ptr<XJMessage>& msg)
{
    if (markUnsendable(*msg))
        return false;
    // Being offline does not make the result false: the row is kept with a failed status, and the
    // caller goes on to store its attach rows.
    if (!isOnline())
        msg->setStatus(XJMessage::MSG_STATUS_SENDFAILED());
    saveMessage(msg);
    return true;
}

// Stores and sends a forwarded message with copies of its source's attach rows.
void XJIM::forwardStored(const std::shared_ptr<XJMessage>& msg, const Text& sourceID)
{
    if (markUnsendable(*msg))
        return;
    // The copied rows take the new message's id, and they are in the store before the service is
    // asked to load and send the message.
    copyAttachesTo(sourceID, *msg);
    saveMessage(msg);
    sendStoredMessage(msg);
}

std::shared_ptr<XJNormalMsg> XJIM::sendNomalMessage_to(const Text& text, const std::shared_ptr<XJUser>& user)
{
    if (Call::isEmpty(text) || !user)
        return nullptr;
    auto msg = createNormalMsg_withUser(text, user);
    // A message without a sender is returned marked as failed, whereas null means the arguments
    // were refused, so callers can tell the two apart.
    if (!storeOutgoing(msg))
        return msg;
    sendStoredMessage(msg);
    return msg;
}

std::shared_ptr<XJNormalMsg> XJIM::sendSignMessage_to(const Text& text, const std::shared_ptr<XJUser>& user)
{
    if (Call::isEmpty(text) || !user)
        return nullptr;
    auto msg = createNormalMsg_withUser(text, user);
    // Replaces the normal flag and the cut subject that the builder has just set. Both changes
    // come before storeOutgoing so that the stored row has them; the content keeps the full text.
    msg->setFlag(SIGN_FLAG);
    msg->setSubject(localized("[Sign messages]"));
    if (!storeOutgoing(msg))
        return msg;
    sendStoredMessage(msg);
    // The store is updated by id, so the row must exist by now. extData is set after the insert
    // and therefore changes only the returned object.
    msg->setExtData("1");
    XJDataHelper::setSignMessageReadByMessage(msg->id());
    return msg;
}

std::shared_ptr<XJGroupMsg> XJIM::sendGroupMessage_toGroup(const Text& text, const std::shared_ptr<XJGroup>& group)
{
    if (Call::isEmpty(text) || !group)
        return nullptr;
    auto msg = createGroupMsg_withGroup(text, group);
    if (!storeOutgoing(msg))
        return msg;
    sendStoredMessage(msg);
    return msg;
}

std::shared_ptr<XJNormalMsg> XJIM::sendLocationMessageWithLatitude_andLongitude_andLocationInfo_andLocationName_to(
    double latitude, double longitude, const Text& address, const Text& placeName, const std::shared_ptr<XJUser>& user)
{
    if (!user)
        return nullptr;
    auto msg = createLocationMsgWithLatitude_andLongitude_andLocationInfo_LocationName_withUser(
        latitude, longitude, address, placeName, user);
    if (!storeOutgoing(msg))
        return msg;
    // The row reuses the content that the location item produced, and it is stored before the
    // service is asked to send.
    saveNormalAttach_withContent_andAttachType(msg, msg->content(), XJAttach::TYPE_LOCATION());
    sendStoredMessage(msg);
    return msg;
}

std::shared_ptr<XJGroupMsg> XJIM::sendGroupLocationMessageWithLatitude_andLongitude_andLocationInfo_andLocationName_to(
    double latitude, double longitude, const Text& address, const Text& placeName, const std::shared_ptr<XJGroup>& group)
{
    if (!group)
        return nullptr;
    auto msg = createGroupLocationMsgWithLatitude_andLongitude_andLocationInfo_andLocationName_withGroup(
        latitude, longitude, address, placeName, group);
    if (!storeOutgoing(msg))
        return msg;
    saveGroupNormalAttach_withContent_andAttachType(msg, msg->content(), XJAttach::TYPE_LOCATION());
    sendStoredMessage(msg);
    return msg;
}

// The mention and reply senders: offline, or when the service refuses by raising, the message
// is failed in the store as well as in the returned record.
std::shared_ptr<XJGroupMsg> XJIM::sendPreparedGroupMessage(const std::shared_ptr<XJGroupMsg>& msg)
{
    if (!isOnline())
        return msg; // stored as failed already
    try {
        service_->sendGroupMessage(msg->id());
    } catch (const std::exception&) {
        XJDataHelper::updateGroupMsgState_withState(msg->id(), XJMessage::MSG_STATUS_SENDFAILED());
        msg->setStatus(XJMessage::MSG_STATUS_SENDFAILED());
    }
    return msg;
}

std::shared_ptr<XJGroupMsg>
XJIM::sendGroupMessageForFun_withContent_toGroup(const std::shared_ptr<XJAtSharpHelper>& helper, const Text& text,
                                                 const std::shared_ptr<XJGroup>& group)
{
    if (!helper || !group || Call::isEmpty(text))
        return nullptr;
    // A helper without items takes the plain text route, which stores no attach rows.
    if (helper->isEmpty())
        return sendGroupMessage_toGroup(text, group);
    auto msg = createGroupMsg_withContent_withGroup(helper, text, group);
    if (!storeOutgoing(msg))
        return msg;
    saveMsgAttaches_withHelper(msg, helper);
    return sendPreparedGroupMessage(msg);
}

std::shared_ptr<XJGroupMsg> XJIM::sendGroupReplyMessage_forFun_replyMsgID_replyUserName_toGroup(
    const Text& text, const std::shared_ptr<XJAtSharpHelper>& helper, const Text& replyMsgID, const Text& replyUserName,
    const std::shared_ptr<XJGroup>& group)
{
    if (!group || Call::isEmpty(text))
        return nullptr;
    // Both routes give a message with a body, which the reply step needs to parse. Storing waits
    // until the reply item is in, so the saved body contains it.
    auto built = (!helper || helper->isEmpty()) ? createGroupMsg_withGroup(text, group)
                                                : createGroupMsg_withContent_withGroup(helper, text, group);
    auto msg = createGroupReplyMsg_replyMsgID_replyUserName_withGroup(built, replyMsgID, replyUserName, group);
    if (!msg)
        return nullptr;
    if (!storeOutgoing(msg))
        return msg;
    // The final body is parsed again so that the rows follow its item order, with the reply row
    // first and then the text, mentions and topics.
    saveGroupReplyAttach_withContent(msg, IMXTFManager::initWithString(msg->body()));
    return sendPreparedGroupMessage(msg);
}

// Forwarded rows point at the file already on the file server; they take the new message's
// id and type so that they are found with it.
void XJIM::copyAttachesTo(const Text& sourceID, const XJMessage& target)
{
    // Each fetched row is changed in memory and inserted again. Message id, message type and
    // status are replaced, and the other fields stay as fetched. A source without rows adds
    // nothing.
    for (const auto& attach : XJDataHelper::getAttachs(sourceID)) {
        attach->setMsgID(target.id());
        attach->setMsgType(target.type());
        attach->setStatus(3);
        XJDataHelper::insertAttach(*attach);
    }
}

std::shared_ptr<XJNormalMsg> XJIM::tranMessage_toUser(const std::shared_ptr<XJMessage>& source,
                                                      const std::shared_ptr<XJUser>& user)
{
    // Forwarding is refused outright when offline, with nothing stored, while a new text is kept
    // as a failed message.
    if (!source || !user || !isOnline())
        return nullptr;
    auto msg = createNormalMsgByMessage_withUser(source, user);
    forwardStored(msg, source->id());
    return msg;
}

std::shared_ptr<XJGroupMsg> XJIM::tranMessage_toGroup(const std::shared_ptr<XJMessage>& source,
                                                      const std::shared_ptr<XJGroup>& group)
{
    if (!source || !group || !isOnline())
        return nullptr;
    auto msg = createGroupMsgByMessage_withGroup(source, group);
    forwardStored(msg, source->id());
    return msg;
}

std::shared_ptr<XJNormalMsg>
XJIM::tranCollectMessage_andMessageType_toUser(const std::shared_ptr<XJColloect>& favourite, int64_t messageType,
                                               const std::shared_ptr<XJUser>& user)
{
    if (!favourite || !user || !isOnline())
        return nullptr;
    auto msg = createNormalMsgByCollect_andMessageType_withUser(favourite, messageType, user);
    // The favourite's own id takes the place of a source message id here, since its attach rows
    // are looked up under it.
    forwardStored(msg, favourite->ID());
    return msg;
}

std::shared_ptr<XJGroupMsg>
XJIM::tranCollectMessage_andMessageType_toGroup(const std::shared_ptr<XJColloect>& favourite, int64_t messageType,
                                                const std::shared_ptr<XJGroup>& group)
{
    if (!favourite || !group || !isOnline())
        return nullptr;
    auto msg = createNormalGroupMsgByCollect_andMessageType_withGroup(favourite, messageType, group);
    forwardStored(msg, favourite->ID());
    return msg;
}

// ---- Senders by id ---------------------------------------------------------------------------

int64_t XJIM::sendNomalMessage(const Text& msgID)
{
    // Only the id is checked here. The online state plays no part in this call, whereas the group
    // version passes it to Call::request.
    if (Call::isEmpty(msgID))
        return ERR_PARAM_ILLEGAL();
    return Call::logged("-[XJIM sendNomalMessage:]", [&] { return service_->sendMessage(msgID); });
}

int64_t XJIM::sendGroupMessage(const Text& msgID)
{
    return Call::request(!Call::isEmpty(msgID), isOnline(), [&] { return service_->sendGroupMessage(msgID); });
}

int64_t XJIM::getOfflineMsg()
{
    return Call::request(true, isOnline(), [&] { return service_->getOfflineMsg(); });
}

// Measures text by counting non-zero bytes in its UTF-16 form and halving the count, rounded up.
// "a" has one such byte and U+4E2D has two, so "ab" followed by U+4E2D counts 4 and gives (4 + 1)
// / 2 = 2. Missing or empty text gives 0.
int32_t XJIM::convertToInt(const Text& text)
{
    int64_t nonZeroBytes = 0;
    for (char16_t unit : oskit::Utf16Text::toUtf16(text.value_or("")))
        nonZeroBytes += ((unit & 0xFF) != 0) + ((unit >> 8) != 0);
    return static_cast<int32_t>((nonZeroBytes + 1) / 2);
}
