/*
 * Picks the cell class and the reuse identifier of a row from one static table, so that the two
 * stay in step. cellForRow asks for the identifier, tries to take a used cell under it, makes a
 * new one if that fails and then binds the row to the cell. Tip rows branch off before the table
 * is looked at. When a cell leaves the table, cellLeftTable passes that on to message cells.
 */
#include "ZULPro/view/message/chat/ChatCellFactory.h"

#include <functional>
#include <map>

#include "ZULPro/view/message/chat/cells/AVChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/AppChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/AttachChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/BaseMessageCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/ConfirmChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/ExtAppChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/LocationChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/MessageCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/PictureChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/SoundChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/TextChatCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/TipMessageCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/VideoChatCell_iPhone.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"

namespace {

using CellMaker = std::function<std::shared_ptr<BaseMessageCell_iPhone>(const std::string& identifier)>;

// A used cell is asked for by identifier alone, so kinds that share an identifier must also share
// the class that make builds.
struct CellKind {
    const char* identifier;
    CellMaker make;
};

template <class Cell>
CellKind kind(const char* identifier)
{
    // The lambda captures nothing; the cell class is fixed by the template argument and the
    // identifier arrives at the call.
    return {identifier, [](const std::string& id) {
                return std::make_shared<Cell>(oskit::ui::UITableViewCellStyle::defaultStyle, id);
            }};
}

const std::map<std::uint64_t, CellKind>& kinds()
{
    // Built on the first call and constant from then on, so kindOf can hand out references into
    // it. Audio and video calls share "chatAVCell" and its class, so a cell used for one can be
    // reused for the other.
    static const std::map<std::uint64_t, CellKind> table{
        {Message::SHOW_TEXT, kind<TextChatCell_iPhone>("chatTextCell")},
        {Message::SHOW_VOICE, kind<SoundChatCell_iPhone>("chatSoundCell")},
        {Message::SHOW_VIDEO, kind<VideoChatCell_iPhone>("chatVideoCell")},
        {Message::SHOW_FILE, kind<AttachChatCell_iPhone>("chatAttachcell")},
        {Message::SHOW_PICTURE, kind<PictureChatCell_iPhone>("chatPicCell")},
        {Message::SHOW_AUDIO_CALL, kind<AVChatCell_iPhone>("chatAVCell")},
        {Message::SHOW_VIDEO_CALL, kind<AVChatCell_iPhone>("chatAVCell")},
        {Message::SHOW_UNCONFIRMED_SIGN, kind<ConfirmChatCell_iPhone>("chatConfirmCell")},
        {Message::SHOW_LOCATION, kind<LocationChatCell_iPhone>("chatLocationCell")},
        {Message::SHOW_APP, kind<AppChatCell_iPhone>("chatAppCell")},
        {Message::SHOW_CUSTOM, kind<ExtAppChatCell_iPhone>("chatExtAppCell")},
    };
    return table;
}

// Mixed content and any kind not in the table.
const CellKind& mixedKind()
{
    static const CellKind mixed = kind<MessageCell_iPhone>("chatMessagecell");
    return mixed;
}

const CellKind& kindOf(const ChatCellFrame& row)
{
    // A row without a message is treated as mixed content, so there is a cell kind for it too.
    const auto showType = row.message() ? row.message()->showType() : Message::SHOW_MIXED;
    const auto found = kinds().find(showType);
    return found == kinds().end() ? mixedKind() : found->second;
}

}  // namespace

std::string ChatCellFactory::reuseIdentifierOf(const ChatCellFrame& row)
{
    return row.isTipRow() ? TipMessageCell_iPhone::REUSE_IDENTIFIER : kindOf(row).identifier;
}

std::shared_ptr<oskit::ui::UITableViewCell> ChatCellFactory::cellForRow(oskit::ui::UITableView& tableView,
                                                                        const std::shared_ptr<ChatCellFrame>& row,
                                                                        bool selectMode)
{
    const auto identifier = reuseIdentifierOf(*row);
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (row->isTipRow()) {
        // The cast gives null both when no used cell was waiting and when the waiting one has
        // another class; a new cell is made in either case.
        auto tip = std::dynamic_pointer_cast<TipMessageCell_iPhone>(cell);
        if (!tip) tip = std::make_shared<TipMessageCell_iPhone>(oskit::ui::UITableViewCellStyle::defaultStyle, identifier);
        tip->setSelectionStyle(oskit::ui::UITableViewCellSelectionStyle::none);
        tip->setMessageFrame(row);
        return tip;
    }
    auto message = std::dynamic_pointer_cast<BaseMessageCell_iPhone>(cell);
    if (!message) message = kindOf(*row).make(identifier);
    message->setSelectionStyle(oskit::ui::UITableViewCellSelectionStyle::none);
    message->setMessageFrame(row);
    // Set on every pass, because a reused cell may still carry the mode it had for its former row.
    message->setSelectModel(selectMode);
    return message;
}

void ChatCellFactory::cellLeftTable(oskit::ui::UITableViewCell& cell)
{
    // Cells that are not message cells fail the cast and are left alone.
    if (auto* message = dynamic_cast<BaseMessageCell_iPhone*>(&cell)) message->leaveFromTableView();
}
