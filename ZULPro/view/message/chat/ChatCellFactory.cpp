#include "ZULPro/view/message/chat/ChatCellFactory.h"

#include <map>

#include "ZULPro/view/message/chat/cells/BaseMessageCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/TipMessageCell_iPhone.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"

namespace {

constexpr const char* kMixedIdentifier = "chatMessagecell";

const std::map<std::uint64_t, const char*>& identifiers()
{
    static const std::map<std::uint64_t, const char*> table{
        {Message::SHOW_TEXT, "chatTextCell"},         {Message::SHOW_VOICE, "chatSoundCell"},
        {Message::SHOW_VIDEO, "chatVideoCell"},       {Message::SHOW_FILE, "chatAttachcell"},
        {Message::SHOW_PICTURE, "chatPicCell"},       {Message::SHOW_AUDIO_CALL, "chatAVCell"},
        {Message::SHOW_VIDEO_CALL, "chatAVCell"},     {Message::SHOW_UNCONFIRMED_SIGN, "chatConfirmCell"},
        {Message::SHOW_LOCATION, "chatLocationCell"}, {Message::SHOW_APP, "chatAppCell"},
        {Message::SHOW_CUSTOM, "chatExtAppCell"},
    };
    return table;
}

// The cell of a display kind; a kind whose own cell is not built shows in the base cell.
std::shared_ptr<BaseMessageCell_iPhone> makeMessageCell(const std::string& identifier)
{
    return std::make_shared<BaseMessageCell_iPhone>(oskit::ui::UITableViewCellStyle::defaultStyle, identifier);
}

}  // namespace

std::string ChatCellFactory::reuseIdentifierOf(const ChatCellFrame& row)
{
    if (row.isTipRow()) return TipMessageCell_iPhone::REUSE_IDENTIFIER;
    const auto kind = row.message() ? row.message()->showType() : Message::SHOW_MIXED;
    const auto found = identifiers().find(kind);
    return found == identifiers().end() ? kMixedIdentifier : found->second;
}

std::shared_ptr<oskit::ui::UITableViewCell> ChatCellFactory::cellForRow(oskit::ui::UITableView& tableView,
                                                                        const std::shared_ptr<ChatCellFrame>& row,
                                                                        bool selectMode)
{
    const auto identifier = reuseIdentifierOf(*row);
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (row->isTipRow()) {
        auto tip = std::dynamic_pointer_cast<TipMessageCell_iPhone>(cell);
        if (!tip) tip = std::make_shared<TipMessageCell_iPhone>(oskit::ui::UITableViewCellStyle::defaultStyle, identifier);
        tip->setSelectionStyle(oskit::ui::UITableViewCellSelectionStyle::none);
        tip->setMessageFrame(row);
        return tip;
    }
    auto message = std::dynamic_pointer_cast<BaseMessageCell_iPhone>(cell);
    if (!message) message = makeMessageCell(identifier);
    message->setSelectionStyle(oskit::ui::UITableViewCellSelectionStyle::none);
    message->setMessageFrame(row);
    message->setSelectModel(selectMode);
    return message;
}

void ChatCellFactory::cellLeftTable(oskit::ui::UITableViewCell& cell)
{
    if (auto* message = dynamic_cast<BaseMessageCell_iPhone*>(&cell)) message->leaveFromTableView();
}
