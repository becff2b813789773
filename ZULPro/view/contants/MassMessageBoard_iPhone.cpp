/*
 * Shows the stored mass messages in one table and the matches of a name search in a second one,
 * with this board as data source and delegate of both. The messages are fetched when the board is
 * about to appear, and the search display writes its matches into a separate list. Row counts,
 * cells and taps go through listOf, which picks the list that belongs to the asking table. A tap
 * builds a new conversation from the row's entry and pushes a chat board for it.
 */
#include "ZULPro/view/contants/MassMessageBoard_iPhone.h"

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/view/contants/ContactsChatBoard.h"
#include "ZULPro/view/contants/ListSearchDisplay.h"
#include "ZULPro/view/contants/PlainListTable.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITableViewCell.h"

using oskit::L;
using namespace oskit::ui;

namespace {

const char* const kMassMessageCellIdentifier = "chatcell";

}  // namespace

void MassMessageBoard_iPhone::onCreateViews()
{
    setTitleString(L("Group messages"));
    tableView_ = PlainListTable::addTo(*this, ROW_HEIGHT);
    // The table has to exist and sit in the board's view by now, since the display hangs its bar
    // on it and places the results beside it. The cast gives the display the concrete class that
    // the two member pointers belong to.
    searchDisplay_ = ListSearchDisplay::installNameSearch(*tableView_, ROW_HEIGHT,
                                                          std::static_pointer_cast<MassMessageBoard_iPhone>(shared_from_this()),
                                                          &MassMessageBoard_iPhone::messageList_,
                                                          &MassMessageBoard_iPhone::searchResults_);
}

void MassMessageBoard_iPhone::onWillAppear()
{
    messageList_ = XJIM::getInstance().getMassMessageConversations();
    // The table is there only once the views have been made; the fetched list is kept either way.
    if (tableView_) tableView_->reloadData();
}

const MassMessageBoard_iPhone::Conversations& MassMessageBoard_iPhone::listOf(UITableView& tableView) const
{
    // Until installNameSearch has returned there is no display to ask, so a table that wants rows
    // during the setup gets the full list.
    return searchDisplay_ && searchDisplay_->isResultTable(tableView) ? searchResults_ : messageList_;
}

long MassMessageBoard_iPhone::tableView_numberOfRowsInSection(UITableView& tableView, long)
{
    return static_cast<long>(listOf(tableView).size());
}

std::shared_ptr<UITableViewCell> MassMessageBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                       NSIndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kMassMessageCellIdentifier);
    if (!cell) {
        cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, kMassMessageCellIdentifier);
        // The row is built once per cell and found again by its tag when the cell is reused. If no
        // row could be made, the cell stays blank and the lookup below finds nothing to fill.
        if (auto row = ContactsChatBoard::makeConversationRow(
                CGRect{0, 0, UIScreen::mainScreen().bounds().size.width, ROW_HEIGHT})) {
            row->setTag(CELL_TAG);
            cell->contentView()->addSubview(row);
        }
    }
    const auto& list = listOf(tableView);
    // A negative row becomes a huge unsigned number, so the one comparison with the size turns
    // away both ends.
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (auto row = std::dynamic_pointer_cast<oskit::board::BoardCell>(cell->contentView()->viewWithTag(CELL_TAG));
        row && index < list.size())
        row->setData(list[index]);
    return cell;
}

void MassMessageBoard_iPhone::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, false);
    const auto& list = listOf(tableView);
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= list.size() || !list[index]) return;
    // The chat screen shows the one stored message of a mass-send conversation.
    auto conversation = std::make_shared<XJConversation>();
    // The values go into a conversation of its own, so setting the mass-send type does not alter
    // the entry in the list.
    conversation->setID(list[index]->ID());
    conversation->setName(list[index]->name());
    conversation->setMessageID(list[index]->messageID());
    conversation->setType(XJMessage::MSGTYPE_MSEND());
    auto chat = ContactsChatBoard::make(conversation);
    if (!chat) return;
    if (auto* boards = stack()) boards->pushBoard_animated(chat, true);
}
