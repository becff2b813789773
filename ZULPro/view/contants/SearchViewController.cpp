/*
 * Runs a search on each change of the typed text and shows the outcome in a sectioned table.
 * searchBar_textDidChange stores the sections and their titles, then queues refresh, which creates
 * the table the first time, reloads it and decides whether the empty-result text shows. The table
 * methods read the stored results through resultsOf, and a tapped row goes to open, which picks
 * the next screen by the record's type and count. The titles decide the order of sections and the
 * dictionary holds their rows, so the two have to be replaced together.
 */
#include "ZULPro/view/contants/SearchViewController.h"

#include <algorithm>
#include <cmath>

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/model/XJUser.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/contants/ContactsChatBoard.h"
#include "ZULPro/view/contants/SearchResultCell.h"
#include "ZULPro/view/contants/SelfChatAlert.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/contants/XJSearchBar.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/Utf16Text.h"
#include "oskit/ui/NSStringDrawing.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIScreen.h"

using oskit::L;

using namespace oskit::ui;

namespace {

constexpr std::uint32_t kSearchViewColour = 0xF0F0F6;
constexpr double kCancelWidth = 55;
constexpr std::uint32_t kAccentColour = 0x0099FF;
constexpr std::uint32_t kGreyText = 0x999999;
const char* const kResultCellIdentifier = "UserCell";
// The typed text stands from this character of the empty-result text on.
constexpr std::size_t kTypedTextStart = 6;

// The text before the typed part is six UTF-16 units long, five characters and a quotation mark.
// If it is reworded, kTypedTextStart has to change with it, or the accent colour lands on the
// wrong characters.
std::string emptyResultText(const std::string& text) { return "没有搜索到\u201D" + text + "\u201C相关的内容"; }

// True for an empty string as well. Just the plain space counts: a tab or a full-width space makes
// the text searchable content.
bool onlySpaces(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

}  // namespace

// Performs queued under this address are cancelled here, because the raw pointer stops being valid
// once the board is gone.
SearchViewController::~SearchViewController() { oskit::MainQueue::cancelAllPerforms(this); }

// Needs the board to be owned by a shared pointer already, so it can't be used in the constructor
// or the destructor. The static cast is enough because the object is known to be of this class.
std::weak_ptr<SearchViewController> SearchViewController::weakSelf()
{
    return std::static_pointer_cast<SearchViewController>(shared_from_this());
}

// buildSearchView comes first, since it makes the title view and the search field used after it.
// The table is left to the first refresh, so until then the board shows just its translucent white
// background.
void SearchViewController::onCreateViews()
{
    view()->setBackgroundColor(UIColor::colorWithRed_green_blue_alpha(1, 1, 1, 0.7));
    buildSearchView();
    navigationItem()->setTitleView(searchView_);
    searchBar_->searchField()->becomeFirstResponder();
}

void SearchViewController::buildSearchView()
{
    const double width = UIScreen::mainScreen().bounds().size.width;
    searchView_ = std::make_shared<UIView>(CGRect{0, 0, width, 44});
    searchView_->setBackgroundColor(UIColor::colorWithRGBHex(kSearchViewColour));
    cancelButton_ = UIButton::buttonWithType(UIButtonType::custom);
    cancelButton_->setTitle_forState(L("Cancel"), UIControlStateNormal);
    cancelButton_->setTitleColor_forState(UIColor::colorWithRGBHex(kAccentColour), UIControlStateNormal);
    cancelButton_->titleLabel()->setFont(UIFont::systemFontOfSize(18));
    // The button is 55 wide, or as wide as its title needs where that is more (the word is wider
    // in the font here), growing to the left: its right edge stays 13 from the screen's, and the
    // search bar ends 3 into it.
    const double cancelWidth = std::max(kCancelWidth, std::ceil(cancelButton_->sizeThatFits({0, 0}).width));
    // On a screen 375 wide with the minimum width of 55, the button runs from 307 to 362 and the
    // search bar from 0 to 310.
    cancelButton_->setFrame({width - 13 - cancelWidth, 0, cancelWidth, 44});
    searchBar_ = std::make_shared<XJSearchBar>(CGRect{0, 0, width - 10 - cancelWidth, 44});
    // shared_from_this gives a pointer to a base that is unrelated to the delegate interface, so
    // the cast has to go across the bases dynamically.
    searchBar_->setDelegate(std::dynamic_pointer_cast<UISearchBarDelegate>(shared_from_this()));
    searchView_->addSubview(searchBar_);
    // The board owns the button and the button keeps this handler; a strong pointer in it would
    // close a cycle and the board would never be freed.
    auto weak = weakSelf();
    cancelButton_->addTarget_action_forControlEvents(
        [weak](UIControl&) {
            if (auto board = weak.lock()) board->cancelTouched();
        },
        UIControlEventTouchUpInside);
    searchView_->addSubview(cancelButton_);
}

// Does nothing while the board is in no stack. The colour matches the search view, so that the
// navigation bar and its title view look like one strip.
void SearchViewController::onWillAppear()
{
    if (auto* boards = stack()) boards->navigationBar()->setBarTintColor(UIColor::colorWithRGBHex(kSearchViewColour));
}

// Puts back a fixed blue, not the colour that onWillAppear found, so a new bar colour elsewhere
// has to be repeated here.
void SearchViewController::onWillDisappear()
{
    if (auto* boards = stack()) boards->navigationBar()->setBarTintColor(UIColor::colorWithRed_green_blue_alpha(27 / 255.0, 106 / 255.0, 205 / 255.0, 1));
}

// The delegate may let go of this board during its call. The button's handler holds a locked
// shared pointer meanwhile, which keeps searchBar_ valid for the line after; another caller must
// hold the board likewise.
void SearchViewController::cancelTouched()
{
    if (auto delegate = delegate_.lock()) delegate->onSearchCancelClick();
    searchBar_->searchField()->resignFirstResponder();
}

// Puts the keyboard away but does not tell the delegate, unlike cancelTouched.
void SearchViewController::searchBarCancelButtonClicked(UISearchBar& searchBar) { searchBar.searchField()->resignFirstResponder(); }

void SearchViewController::searchBar_textDidChange(UISearchBar&, const std::string& text)
{
    // Empty text is handled at once without a search. The table and the label may not exist yet,
    // as both are made later than the search bar.
    if (text.empty()) {
        resultDictionary_.clear();
        groupTypeArray_.clear();
        if (tableView_) tableView_->reloadData();
        if (emptyLabel_) emptyLabel_->setHidden(true);
        return;
    }
    auto weak = weakSelf();
    SearchDataManager::sharedInstance().searchDataWithSearchText_searchType_complete(
        text, SearchResultDataModel::TYPE_ALL,
        [this, weak, text](const SearchDataManager::Sections& sections, const std::vector<std::string>& titles) {
            resultDictionary_ = sections;
            groupTypeArray_ = titles;
            oskit::MainQueue::async([weak, text] {
                if (auto board = weak.lock()) board->refresh(text);
            });
        });
}

void SearchViewController::refresh(const std::string& text)
{
    if (!tableView_) {
        tableView_ = UITableView::create(view()->bounds(), UITableViewStyle::plain);
        tableView_->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        tableView_->setBackgroundColor(UIColor::clearColor());
        // An empty footer view keeps the table from drawing separator lines below the last row.
        tableView_->setTableFooterView(std::make_shared<UIView>());
        // Zero turns height estimates off, so the table takes the heights from the delegate
        // methods below.
        tableView_->setEstimatedRowHeight(0);
        tableView_->setEstimatedSectionHeaderHeight(0);
        tableView_->setEstimatedSectionFooterHeight(0);
        tableView_->setSeparatorColor(UIColor::colorWithRGBHex(0xDFDFDF));
        auto self = shared_from_this();
        tableView_->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(self));
        tableView_->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(self));
        view()->addSubview(tableView_);
    }
    tableView_->reloadData();
    // Sections exist only with results, so no titles means nothing was found. Text made of spaces
    // alone gets no message.
    if (groupTypeArray_.empty() && !text.empty() && !onlySpaces(text)) {
        showEmptyText(text);
    } else if (emptyLabel_) {
        emptyLabel_->setHidden(true);
    }
}

// Needs tableView_, because the label is added to it and scrolls with it; refresh creates the
// table before calling this.
void SearchViewController::showEmptyText(const std::string& text)
{
    const double width = view()->bounds().size.width - 20;
    if (!emptyLabel_) {
        emptyLabel_ = std::make_shared<XJ_Label>(CGRect{10, 45, width, 0});
        emptyLabel_->setFont(UIFont::systemFontOfSize(14));
        emptyLabel_->setTextAlignment(NSTextAlignment::center);
        emptyLabel_->setNumberOfLines(0);
        tableView_->addSubview(emptyLabel_);
    }
    const std::string whole = emptyResultText(text);
    NSAttributedString marked(whole);
    NSTextAttributes grey;
    grey.foregroundColor = UIColor::colorWithRGBHex(kGreyText);
    // Grey goes on the whole text first and the accent over part of it after; the other way round
    // grey would cover the accent. For the typed text "ab" the whole is 14 units long and the
    // accent covers the range from 6 with length 2.
    marked.addAttributes_range(grey, {0, oskit::Utf16Text::length(whole)});
    NSTextAttributes accent;
    accent.foregroundColor = UIColor::colorWithRGBHex(kAccentColour);
    marked.addAttributes_range(accent, {kTypedTextStart, oskit::Utf16Text::length(text)});
    emptyLabel_->setAttributedText(marked);
    // Measured with the label's own font and width, so the wrapping agrees. A measured height of
    // 16.7 is rounded up to 17 and gives a label 22 high.
    const double height = NSStringDrawing::boundingRectWithSize_options_attributes(
                              whole, {width, 10000}, NSStringDrawingUsesLineFragmentOrigin, UIFont::systemFontOfSize(14))
                              .size.height;
    emptyLabel_->setFrame({10, 45, width, std::ceil(height) + 5});
    emptyLabel_->setHidden(false);
}

// Gives an empty list for a section out of range or a title without an entry, so callers need no
// check of their own. The static list keeps the returned reference valid in that case; otherwise
// it refers into resultDictionary_ and must not be kept past the next search.
const SearchDataManager::Results& SearchViewController::resultsOf(long section) const
{
    static const SearchDataManager::Results none;
    if (section < 0 || section >= static_cast<long>(groupTypeArray_.size())) return none;
    const auto found = resultDictionary_.find(groupTypeArray_[static_cast<std::size_t>(section)]);
    return found == resultDictionary_.end() ? none : found->second;
}

long SearchViewController::numberOfSectionsInTableView(UITableView&) { return static_cast<long>(groupTypeArray_.size()); }

long SearchViewController::tableView_numberOfRowsInSection(UITableView&, long section)
{
    return static_cast<long>(resultsOf(section).size());
}

CGFloat SearchViewController::tableView_heightForRowAtIndexPath(UITableView&, NSIndexPath) { return ROW_HEIGHT; }

CGFloat SearchViewController::tableView_heightForHeaderInSection(UITableView&, long) { return HEADER_HEIGHT; }

std::shared_ptr<UIView> SearchViewController::tableView_viewForHeaderInSection(UITableView&, long section)
{
    const double width = view()->bounds().size.width;
    auto header = std::make_shared<UIView>(CGRect{0, 0, width, HEADER_HEIGHT});
    header->setBackgroundColor(UIColor::whiteColor());
    auto title = std::make_shared<UILabel>(CGRect{10, 17, width, 16});
    title->setFont(UIFont::systemFontOfSize(14));
    title->setTextColor(UIColor::colorWithRGBHex(kGreyText));
    if (section >= 0 && section < static_cast<long>(groupTypeArray_.size())) {
        title->setText(groupTypeArray_[static_cast<std::size_t>(section)]);
    }
    header->addSubview(title);
    // The line fills the last point of the header, at y 39 of 40, and runs from 10 in to the right
    // edge.
    auto line = std::make_shared<UIView>(CGRect{10, HEADER_HEIGHT - 1, width - 10, 1});
    line->setBackgroundColor(UIColor::colorWithRed_green_blue_alpha(230 / 255.0, 230 / 255.0, 230 / 255.0, 1));
    header->addSubview(line);
    return header;
}

// The band separates sections, so the last one has none: with three titles, sections 0 and 1 get 5
// and section 2 gets 0.
CGFloat SearchViewController::tableView_heightForFooterInSection(UITableView&, long section)
{
    return section + 1 < static_cast<long>(groupTypeArray_.size()) ? FOOTER_HEIGHT : 0;
}

std::shared_ptr<UIView> SearchViewController::tableView_viewForFooterInSection(UITableView& tableView, long section)
{
    // Asks the height method instead of testing the section again, which keeps view and height in
    // agreement.
    if (tableView_heightForFooterInSection(tableView, section) == 0) return nullptr;
    auto footer = std::make_shared<UIView>(CGRect{0, 0, view()->bounds().size.width, FOOTER_HEIGHT});
    footer->setBackgroundColor(UIColor::colorWithRGBHex(kSearchViewColour));
    return footer;
}

std::shared_ptr<UITableViewCell> SearchViewController::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                    NSIndexPath indexPath)
{
    auto cell = std::dynamic_pointer_cast<SearchResultCell>(tableView.dequeueReusableCellWithIdentifier(kResultCellIdentifier));
    // The table has nothing to reuse at first, so new cells are made here under the same
    // identifier.
    if (!cell) cell = std::make_shared<SearchResultCell>(kResultCellIdentifier);
    // Has to come before setDataModel, which marks the matches while it fills the labels.
    cell->setSearchString(searchBar_->text());
    const auto& results = resultsOf(indexPath.section);
    // A negative row becomes a huge unsigned number and fails the size check below.
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < results.size()) cell->setDataModel(results[row]);
    return cell;
}

void SearchViewController::tableView_didSelectRowAtIndexPath(UITableView& tableView, NSIndexPath indexPath)
{
    tableView.deselectRowAtIndexPath_animated(indexPath, true);
    const auto& results = resultsOf(indexPath.section);
    const auto row = static_cast<std::size_t>(indexPath.row);
    if (row < results.size() && results[row]) open(*results[row]);
}

// Reads the record's user or group without throwing: the pointer that does not fit the stored type
// is null. Types outside the four cases, such as TYPE_ALL, open nothing.
void SearchViewController::open(const SearchResultDataModel& result)
{
    const auto* user = std::any_cast<std::shared_ptr<XJUser>>(&result.model);
    const auto* group = std::any_cast<std::shared_ptr<XJGroup>>(&result.model);
    // An empty date opens the chat without a message to go to. make may give null, which push
    // ignores.
    const auto chatWith = [&](const std::string& type, const std::string& date) {
        auto conversation = std::make_shared<XJConversation>();
        conversation->setID(result.targetId);
        conversation->setName(result.name);
        conversation->setType(type);
        auto chat = ContactsChatBoard::make(conversation, date);
        if (chat) chat->setHidesBottomBarWhenPushed(true);
        push(chat);
    };
    switch (result.searchType) {
    case SearchResultDataModel::TYPE_USER: {
        const auto& info = LoginModel::sharedInstance()->loginInfo();
        // The user's own row leads to the alert and no screen is pushed. Without login information
        // the comparison is skipped and the profile opens.
        if (info && info->userID() == result.targetId) {
            SelfChatAlert::presentOn(*this);
            return;
        }
        auto profile = oskit::board::Board::board<UserDetailBoard_iPhone>();
        profile->setUser(user ? *user : nullptr);
        push(profile);
        return;
    }
    case SearchResultDataModel::TYPE_GROUP: chatWith(XJMessage::MSGTYPE_GROUP(), ""); return;
    case SearchResultDataModel::TYPE_USER_CHAT:
    case SearchResultDataModel::TYPE_GROUP_CHAT: {
        const bool oneToOne = result.searchType == SearchResultDataModel::TYPE_USER_CHAT;
        // With one match the record's own date leads straight to the message. With two or more,
        // the messages are searched for again by the text now in the search bar, limited to this
        // user or group, and handed to the history list.
        if (result.count < 2) {
            chatWith(oneToOne ? XJMessage::MSGTYPE_MSG() : XJMessage::MSGTYPE_GROUP(), result.date);
            return;
        }
        auto& search = SearchDataManager::sharedInstance();
        const std::string text = searchBar_->text();
        auto messages = oneToOne ? search.searchNormalMsgByKeyword_andUser(text, user ? *user : nullptr)
                                 : search.searchGroupMsgByKeyword_andGroup(text, group ? *group : nullptr);
        push(ContactsChatBoard::makeHistory(text, result.count, std::move(messages)));
        return;
    }
    default: return;
    }
}

// Does nothing for a null screen or when the board has no navigation controller, so callers pass
// on what they got unchecked.
void SearchViewController::push(const std::shared_ptr<UIViewController>& next)
{
    if (next && navigationController()) navigationController()->pushViewController_animated(next, true);
}
