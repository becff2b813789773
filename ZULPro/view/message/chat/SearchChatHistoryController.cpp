/*
 * Shows the matched messages as a table and opens the chat at a tapped one. viewDidLoad sets the
 * title and calls tableView(), which builds the table and makes this controller its data source
 * and delegate; the table then pulls its rows, header and cells from resultArray_, count_ and
 * searchString_. A tap goes through conversationOf, which turns the entry's user or group into the
 * conversation that the pushed chat screen needs.
 */
#include "ZULPro/view/message/chat/SearchChatHistoryController.h"

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/view/contants/SearchResultCell.h"
#include "ZULPro/view/message/chat/ChatDetailBoard_iPhone.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UINavigationController.h"

namespace {

constexpr const char* kCellIdentifier = "UserCell";
constexpr std::uint32_t kSeparatorColor = 0xDFDFDF;
constexpr std::uint32_t kHeaderTextColor = 0x999999;

// The conversation an entry belongs to, as the chat screen opens it; none for anything else.
std::shared_ptr<XJConversation> conversationOf(const SearchResultDataModel& entry)
{
    // The new object carries only an ID, a name and a type; nothing else of the user or group is
    // passed on.
    auto conversation = std::make_shared<XJConversation>();
    // The pointer form of any_cast gives null for another type instead of throwing, and it matches
    // the exact stored type only. The second test turns away an entry that holds an empty pointer.
    if (const auto* user = std::any_cast<std::shared_ptr<XJUser>>(&entry.model); user && *user) {
        conversation->setID((*user)->ID());
        conversation->setName((*user)->name());
        conversation->setType(XJMessage::MSGTYPE_MSG());
    } else if (const auto* group = std::any_cast<std::shared_ptr<XJGroup>>(&entry.model); group && *group) {
        conversation->setID((*group)->ID());
        conversation->setName((*group)->name());
        conversation->setType(XJMessage::MSGTYPE_GROUP());
    } else {
        return nullptr;
    }
    return conversation;
}

// The localised header with its number and text in place.
std::string headerText(std::int32_t count, const std::string& searched)
{
    std::string text = oskit::Localization::localizedString("%d messages related to \"%@\"");
    // The number goes in before the search text, so a "%d" typed by the user is not taken for the
    // placeholder. With 3 and lunch the English format gives: 3 messages related to "lunch".
    if (const auto at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(count));
    if (const auto at = text.find("%@"); at != std::string::npos) text.replace(at, 2, searched);
    return text;
}

}  // namespace

const std::shared_ptr<oskit::ui::UITableView>& SearchChatHistoryController::tableView()
{
    if (tableView_) return tableView_;
    const auto size = view()->bounds().size;
    tableView_ = oskit::ui::UITableView::create({{0, 0}, size}, oskit::ui::UITableViewStyle::plain);
    tableView_->setBackgroundColor(oskit::ui::UIColor::clearColor());
    // shared_from_this needs a controller already owned by a shared_ptr, so the table can't be
    // made from a constructor.
    auto self = std::dynamic_pointer_cast<SearchChatHistoryController>(shared_from_this());
    tableView_->setDelegate(self);
    tableView_->setDataSource(self);
    // An empty footer view keeps a plain table from drawing separators for blank rows below the
    // last entry.
    tableView_->setTableFooterView(std::make_shared<oskit::ui::UIView>());
    // Zero turns the estimates off, so the table is laid out with the real heights from the
    // delegate methods.
    tableView_->setEstimatedRowHeight(0);
    tableView_->setEstimatedSectionHeaderHeight(0);
    tableView_->setEstimatedSectionFooterHeight(0);
    tableView_->setSeparatorColor(oskit::ui::UIColor::colorWithRGBHex(kSeparatorColor));
    view()->addSubview(tableView_);
    return tableView_;
}

void SearchChatHistoryController::viewDidLoad()
{
    setTitle(searchModel_ ? searchModel_->name : "");
    view()->setBackgroundColor(oskit::ui::UIColor::whiteColor());
    tableView()->reloadData();
}

long SearchChatHistoryController::tableView_numberOfRowsInSection(oskit::ui::UITableView&, long)
{
    return static_cast<long>(resultArray_.size());
}

std::shared_ptr<oskit::ui::UIView> SearchChatHistoryController::tableView_viewForHeaderInSection(oskit::ui::UITableView&,
                                                                                                 long)
{
    const double width = view()->bounds().size.width;
    auto header = std::make_shared<oskit::ui::UIView>(oskit::ui::CGRect{{0, 0}, {width, HEADER_HEIGHT}});
    header->setBackgroundColor(oskit::ui::UIColor::whiteColor());
    auto label = std::make_shared<oskit::ui::UILabel>(oskit::ui::CGRect{{10, 17}, {width, 16}});
    label->setFont(oskit::ui::UIFont::systemFontOfSize(14));
    label->setTextColor(oskit::ui::UIColor::colorWithRGBHex(kHeaderTextColor));
    // count_ is set apart from the rows, so the number shown need not equal resultArray_.size().
    label->setText(headerText(count_, searchString_));
    header->addSubview(label);
    // One point high at 39, the line fills the last point of the 40-point header.
    auto line = std::make_shared<oskit::ui::UIView>(oskit::ui::CGRect{{10, 39}, {width - 10, 1}});
    line->setBackgroundColor(oskit::ui::UIColor::colorWithRed_green_blue_alpha(230 / 255.0, 230 / 255.0, 230 / 255.0, 1));
    header->addSubview(line);
    return header;
}

std::shared_ptr<oskit::ui::UITableViewCell> SearchChatHistoryController::tableView_cellForRowAtIndexPath(
    oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath)
{
    auto cell = std::dynamic_pointer_cast<SearchResultCell>(tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = std::make_shared<SearchResultCell>(kCellIdentifier);
    cell->setSearchString(searchString_);
    const auto index = static_cast<std::size_t>(indexPath.row);
    cell->setDataModel(index < resultArray_.size() ? resultArray_[index] : nullptr);
    return cell;
}

void SearchChatHistoryController::tableView_didSelectRowAtIndexPath(oskit::ui::UITableView&,
                                                                    oskit::ui::NSIndexPath indexPath)
{
    // A negative row becomes a huge unsigned number here, so the one comparison below rejects both
    // ends.
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= resultArray_.size() || !resultArray_[index]) return;
    auto conversation = conversationOf(*resultArray_[index]);
    if (!conversation) return;
    auto chat = oskit::board::Board::board<ChatDetailBoard_iPhone>();
    chat->setConversation(conversation);
    // Conversation and date are both set before the push, so the chat has them by the time it is
    // shown.
    chat->setDate(resultArray_[index]->date);
    if (auto* navigation = navigationController()) navigation->pushViewController_animated(chat, true);
}
