/*
 * Turns a stored message into what a chat row shows: its text, its list of shown items, the
 * message it quotes and one overall show type. Setting or confirming a message leads to a reload,
 * which reads the items from the database, walks them in order and picks the show type last. The
 * walk leaves its findings in typeText_, a string of tags, and in fileArray_. Both must be
 * complete before the show type is chosen from them.
 */
#include "ZULPro/view/message/chat/model/Message.h"

#include <array>
#include <utility>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJGroupMsg.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJMessage.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/message/attach/AttachDetailBoard_iPhone.h"

namespace {

constexpr const char* TAG_TEXT = "[text]";
constexpr const char* TAG_PICTURE = "[pic]";
constexpr const char* TAG_FILE = "[attach]";

// The tag of an item shown as it is; none for the items handled apart or not shown.
const char* tagOfType(std::int32_t itemType)
{
    if (itemType == XJAttach::TYPE_VOICE()) return "[voice]";
    if (itemType == XJAttach::TYPE_VIDEO()) return "[video]";
    if (itemType == XJAttach::TYPE_AV_AUDIO()) return "[av_audio]";
    if (itemType == XJAttach::TYPE_AV_VIDEO()) return "[av_video]";
    if (itemType == XJAttach::TYPE_LOCATION()) return "[Location]";
    if (itemType == XJAttach::TYPE_APP()) return "[APP]";
    if (itemType == XJAttach::TYPE_CUSTOM()) return "[CUSTOM]";
    return nullptr;
}

struct KindOfTag {
    const char* tag;
    std::uint64_t kind;
};

// A text tag is absent because a lone text keeps SHOW_TEXT. The strings must equal those the walk
// appends, or the item's kind is not recognised.
constexpr std::array<KindOfTag, 9> SINGLE_KINDS{{
    {"[pic]", Message::SHOW_PICTURE},
    {"[attach]", Message::SHOW_FILE},
    {"[voice]", Message::SHOW_VOICE},
    {"[video]", Message::SHOW_VIDEO},
    {"[av_audio]", Message::SHOW_AUDIO_CALL},
    {"[av_video]", Message::SHOW_VIDEO_CALL},
    {"[Location]", Message::SHOW_LOCATION},
    {"[APP]", Message::SHOW_APP},
    {"[CUSTOM]", Message::SHOW_CUSTOM},
}};

// Returns the zero-based field of a semicolon-separated text: for "7;Ann;x" and index 1, begin is
// 2 and the result "Ann". Too few fields give none, while an empty field gives an empty string.
std::optional<std::string> fieldOf(const std::string& text, std::size_t index)
{
    std::size_t begin = 0;
    for (std::size_t i = 0; i < index; ++i) {
        const auto separator = text.find(';', begin);
        if (separator == std::string::npos) return std::nullopt;
        begin = separator + 1;
    }
    return text.substr(begin, text.find(';', begin) - begin);
}

}  // namespace

void Message::setMsg(std::shared_ptr<XJMessage> msg)
{
    msg_ = std::move(msg);
    reloadMessage();
}

bool Message::isGroupMessage() const
{
    return dynamic_cast<const XJGroupMsg*>(msg_.get()) != nullptr;
}

Message::Text Message::mentionNameOf(const std::string& itemName)
{
    return fieldOf(itemName, 1);
}

void Message::reloadMessage()
{
    reloadQuoting(quoteDepth_);
}

void Message::reloadQuoting(int depth)
{
    // Kept so that a later reloadMessage on a quoted model stays at its own depth.
    quoteDepth_ = depth;
    if (!msg_) return;
    time_ = ZODUtility::dateDetailWithTimeStampUsString(msg_->date().value_or(""));
    content_ = msg_->content();
    if (msg_->comingType() == XJMessage::MSGCOMING_IN()) {
        type_ = 0;
    } else {
        type_ = 1;
        const auto info = LoginModel::sharedInstance()->loginInfo();
        icon_ = info ? info->PIC() : std::nullopt;
    }
    // The walk only appends tags, and sets the reply only when it finds one, so leftovers of the
    // previous load must go first.
    typeText_.clear();
    replyMsg_.reset();
    const auto items = XJDataHelper::getAttachs(msg_->id());
    if (!items.empty()) {
        std::string text;
        walkItems(items, text, depth);
        // A message whose items yield no text, such as a lone picture, keeps its stored content.
        if (!text.empty()) content_ = std::move(text);
    } else {
        fileArray_.clear();
    }
    updateMsgShowType();
}

void Message::walkItems(const std::vector<std::shared_ptr<XJAttach>>& items, std::string& text, int depth)
{
    std::vector<std::shared_ptr<XJAttach>> shown;
    for (const auto& item : items) {
        // takeReply dereferences the name unchecked and relies on this test.
        if (!item || !item->name()) continue;
        const auto& name = *item->name();
        const auto itemType = item->type();
        if (itemType == XJAttach::TYPE_TEXT()) {
            text += name;
            typeText_ += TAG_TEXT;
            shown.push_back(item);
        } else if (itemType == XJAttach::TYPE_AT()) {
            // A mention without the name field names nobody: there is nothing to show for it.
            const auto mentioned = mentionNameOf(name);
            if (!mentioned) continue;
            text += "@" + *mentioned + " ";
            shown.push_back(item);
        } else if (itemType == XJAttach::TYPE_SCREENSHOT()) {
            shown.push_back(item);
            typeText_ += TAG_PICTURE;
        } else if (itemType == XJAttach::TYPE_FILE() || itemType == XJAttach::TYPE_FOLDER()) {
            if (showsFileAsPicture(*item)) {
                // The item itself is retyped, so readers of fileArray_ see a screenshot too.
                item->setType(XJAttach::TYPE_SCREENSHOT());
                typeText_ += TAG_PICTURE;
            } else {
                typeText_ += TAG_FILE;
            }
            shown.push_back(item);
        } else if (const char* tag = tagOfType(itemType)) {
            shown.push_back(item);
            typeText_ += tag;
        } else if (itemType == XJAttach::TYPE_REPLY()) {
            // The quote goes to the front, wherever the reply item stood. It adds no tag, but
            // counts as an item when the show type is chosen.
            shown.insert(shown.begin(), item);
            takeReply(item, depth);
        }
    }
    fileArray_ = std::move(shown);
}

// A file whose name says picture is shown as one, unless files are protected: then it stays a
// file, which is neither fetched nor opened on the phone.
bool Message::showsFileAsPicture(const XJAttach& item) const
{
    if (AttachDetailBoard_iPhone::fileProtect() || AttachDetailBoard_iPhone::usecryptedFile()) return false;
    auto path = item.getRealPath().value_or("");
    if (path.empty()) path = item.name().value_or("");
    return ZODUtility::imageFile(path);
}

void Message::takeReply(const std::shared_ptr<XJAttach>& reply, int depth)
{
    // The depth limit ends chains of quotes, even when messages quote each other.
    if (!isGroupMessage() || depth >= QUOTE_DEPTH) return;
    const auto quotedID = fieldOf(*reply->name(), 0);
    if (!quotedID || quotedID->empty()) return;
    auto quoted = XJDataHelper::getGMsgByID(*quotedID);
    if (!quoted) return;
    auto model = std::make_shared<Message>();
    // Assigned directly because setMsg would first load the model at its default depth.
    model->msg_ = std::move(quoted);
    model->reloadQuoting(depth + 1);
    replyMsg_ = std::move(model);
}

void Message::updateMsgShowType()
{
    // Takes precedence over the items. Absent extData also counts as unconfirmed.
    if (msg_ && (msg_->flag() & SIGN_MESSAGE_FLAG) != 0 && msg_->extData() != std::optional<std::string>("1")) {
        showType_ = SHOW_UNCONFIRMED_SIGN;
        return;
    }
    if (fileArray_.empty()) {
        showType_ = SHOW_TEXT;
        return;
    }
    showType_ = SHOW_TEXT;
    bool showsMore = false;
    for (const auto& single : SINGLE_KINDS) showsMore = showsMore || typeText_.find(single.tag) != std::string::npos;
    if (showsMore) {
        showType_ = SHOW_MIXED;
        // Only a whole match counts: "[pic]" gives SHOW_PICTURE, while "[text][pic]" and
        // "[pic][pic]" stay mixed.
        for (const auto& single : SINGLE_KINDS)
            if (typeText_ == single.tag) showType_ = single.kind;
    }
    // Catches untagged items: a reply with one picture has the tags "[pic]" but two items, so it
    // is mixed.
    if (fileArray_.size() >= 2) showType_ = SHOW_MIXED;
}

void Message::setConfirmMessageRead()
{
    if (!msg_) return;
    // Must precede the reload, which reads this value from msg_ to leave the unconfirmed state.
    msg_->setExtData("1");
    XJDataHelper::setSignMessageReadByMessage(msg_->id());
    reloadMessage();
}
