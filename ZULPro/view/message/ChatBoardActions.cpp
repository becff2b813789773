// What the user does with the conversation list: row taps, the swipe actions, the plus menu and
// its actions, scanned codes and the search overlay.
#include <algorithm>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/model/XJConversation.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJMessage.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/Meeting/MeetingListBoard_iPhone.h"
#include "ZULPro/view/contants/group/CreateGroupNameBoard_iPhone.h"
#include "ZULPro/view/contants/FriendInvitationListBoard_iPhone.h"
#include "ZULPro/view/contants/MassMessageBoard_iPhone.h"
#include "ZULPro/view/contants/SearchViewController.h"
#include "ZULPro/view/contants/UserDetailBoard_iPhone.h"
#include "ZULPro/view/contants/XJOrganizationsBoard_iPhone.h"
#include "ZULPro/view/login/HCNewQRCodeBoard_iPhone.h"
#include "ZULPro/view/login/QRCodeBoard_iPhone.h"
#include "ZULPro/view/login/QRCodePayload.h"
#include "ZULPro/view/me/MyDetailBoard_iPhone.h"
#include "ZULPro/view/message/ApplicationCard.h"
#include "ZULPro/view/message/ChatBoard_iPhone.h"
#include "ZULPro/common/TopChatModel.h"
#include "ZULPro/view/web/WebAddress.h"
#include "ZULPro/view/message/chat/ChatDetailBoard_iPhone.h"
#include "ZULPro/view/PublicAccount/PublicViewController.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "oskit/board/ForegroundQueue.h"
#include "oskit/foundation/Base64.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIPopupMenu.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITabBar.h"
#include "oskit/ui/UITabBarController.h"
#include "oskit/ui/UITableViewRowAction.h"

using oskit::L;

namespace {

// Wait between the news of a created group and the opening of its chat.
constexpr std::int64_t kCreateGroupDelayMs = 20;
// Width of the strip at the right edge of the view from which the plus menu opens.
constexpr double kMenuAnchorWidth = 44;
// A bit of msg_ace that takes a right away: when it is set, the menu offers neither a discussion
// nor a group.
constexpr std::int64_t kNoDiscussionRight = 0x20;
// A bit of CFlag that grants something: "New Friends" is in the menu only when it is set.
constexpr std::int64_t kFriendsOffered = 0x400;

// Builds a conversation in memory for openChat; nothing is written to the store here.
std::shared_ptr<XJConversation> conversationWith(const std::string& id, const std::string& name, const std::string& type)
{
    auto conversation = std::make_shared<XJConversation>();
    conversation->setID(id);
    conversation->setName(name);
    conversation->setType(type);
    return conversation;
}

// Null is possible when no login information is held, so the callers test it before reading.
const std::shared_ptr<XJLoginInfo>& loginInfo() { return LoginModel::sharedInstance()->loginInfo(); }

// Merges the JSON in ext with the card's own fields. An ext that is not a JSON object leaves the
// other details at their defaults, and the account still opens with its icon and name.
PublicDetailModel publicAccountOf(const ApplicationCard& card)
{
    PublicDetailModel model;
    if (const auto ext = oskit::JsonText::parse(card.ext); ext && ext->isObject()) {
        model = PublicDetailModel::fromJSON(*ext);
        // The introduction arrives as Base64, so it is decoded in place; one that is absent stays
        // absent.
        model.account_intro = model.account_intro ? oskit::Base64::decode(*model.account_intro) : std::nullopt;
    }
    // Set after the JSON, because fromJSON replaces the whole model and would wipe them; the
    // card's icon and name therefore win over those in ext.
    model.account_icon = card.icon;
    model.account_name = card.app_name;
    return model;
}

}  // namespace

// ---- Rows ------------------------------------------------------------------------------------

void ChatBoard_iPhone::push(const std::shared_ptr<oskit::board::Board>& board)
{
    // A board that is on no stack has nowhere to push, so the new board is dropped.
    if (auto* boards = stack()) boards->pushBoard_animated(board, true);
}

void ChatBoard_iPhone::openChat(const std::shared_ptr<XJConversation>& conversation)
{
    auto chat = oskit::board::Board::board<ChatDetailBoard_iPhone>();
    // The conversation is set before the push, so the chat has it by the time its view comes up.
    chat->setConversation(conversation);
    chat->setHidesBottomBarWhenPushed(true);
    push(chat);
}

void ChatBoard_iPhone::tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath)
{
    // Selections in a table other than the conversation list are ignored, since its rows do not
    // index conversationArray_.
    if (&tableView != tableView_.get()) return;
    const auto index = static_cast<std::size_t>(indexPath.row);
    // With 3 conversations, rows 0 to 2 pass and row 3 is ignored. A negative row turns into a
    // huge unsigned index and is stopped here as well.
    if (index >= conversationArray_.size()) return;
    openConversation(conversationArray_[index]);
}

// Picks the screen by the conversation's type. Rows for applications, mass messages, meetings,
// broadcasts and invitations lead to screens of their own; a type that matches none of these opens
// as a chat.
void ChatBoard_iPhone::openConversation(const std::shared_ptr<XJConversation>& conversation)
{
    const std::string type = conversation->type().value_or("");
    if (type == XJMessage::MSGTYPE_AFFICHE()) {
        openApplicationCard(*conversation);
    } else if (type == XJMessage::MSGTYPE_MSEND()) {
        push(oskit::board::Board::board<MassMessageBoard_iPhone>());
    } else if (type == XJMessage::MSGTYPE_MEETING() || type == XJMessage::MSGTYPE_BROADCAST()) {
        const auto& info = loginInfo();
        // Missing login information counts as no video support, so the user gets the tip and not a
        // meeting list that cannot work.
        if (!info || info->video_use() != 1) {
            presentFailureTips(L("Server does not support"));
            return;
        }
        auto meetings = oskit::board::Board::board<MeetingListBoard_iPhone>();
        // Meetings and broadcasts share one list board, and this flag tells it which of the two to
        // show.
        meetings->setIsLiveOrNot(type == XJMessage::MSGTYPE_BROADCAST());
        push(meetings);
    } else if (type == XJMessage::MSGTYPE_FRIENDINVITE()) {
        push(oskit::board::Board::board<FriendInvitationListBoard_iPhone>());
    } else {
        openChat(conversation);
    }
}

// The row's name holds the card as XML. The target is checked first, so a card that opens outside
// the app never reaches the public-account or web-page branch; among the rest, a public account
// goes before a plain page. A name that is no card does nothing.
void ChatBoard_iPhone::openApplicationCard(const XJConversation& conversation)
{
    const auto card = ApplicationCard::fromXML(conversation.name().value_or(""));
    if (!card) return;
    if (card->target_type != 1) {
        // The address comes with a message: it leaves the app only when the user agrees, and
        // only as a web address.
        if (!WebAddress::parse(card->url_mobile)) return;
        auto confirm = oskit::ui::UIAlertController::alertControllerWithTitle_message_preferredStyle(
            L("Open this link?"), card->url_mobile, oskit::ui::UIAlertControllerStyle::alert);
        confirm->addAction(oskit::ui::UIAlertAction::actionWithTitle_style_handler(L("Cancel"),
                                                                                  oskit::ui::UIAlertActionStyle::cancel));
        // The handler runs after this method has returned and the card is gone, so it takes its
        // own copy of the address.
        confirm->addAction(oskit::ui::UIAlertAction::actionWithTitle_style_handler(
            L("Open"), oskit::ui::UIAlertActionStyle::defaultStyle,
            [url = card->url_mobile](oskit::ui::UIAlertAction&) { oskit::ui::UIApplication::sharedApplication().openURL(url); }));
        presentViewController_animated_completion(confirm, true);
        return;
    }
    if (card->isPublicAccount()) {
        auto account = oskit::board::Board::board<PublicViewController>();
        account->setAppcode(card->app_code);
        account->setDetailModel(publicAccountOf(*card));
        // Opening the account counts as reading it: the messages stored under this app code are
        // marked as read.
        XJDataHelper::setAllAppMessageReadByAppCode(card->app_code);
        account->setHidesBottomBarWhenPushed(true);
        push(account);
        return;
    }
    auto web = oskit::board::Board::board<WebBoard_iPhone>();
    // The back button shown above a pushed page is taken from the board beneath it, so it is set
    // on this board's item and not on the web board's.
    navigationItem()->setBackBarButtonItem(
        std::make_shared<oskit::ui::UIBarButtonItem>(L("Back"), oskit::ui::UIBarButtonItemStyle::plain));
    if (card->url_mobile.empty()) return;
    // The user's access token goes only to the company's own web server.
    const auto page = WebAddress::parse(card->url_mobile);
    const auto company = WebAddress::companyWebServer();
    // False if either address is absent or the two servers differ. The tests for presence come
    // first because the comparison dereferences both.
    web->setIsNeedToken(page && company && page->sameServer(*company));
    web->setUrl(card->url_mobile);
    web->setBarTitle(card->app_name);
    push(web);
    XJDataHelper::setAllAppMessageReadByAppCode(card->app_code);
}

std::vector<std::shared_ptr<oskit::ui::UITableViewRowAction>> ChatBoard_iPhone::tableView_editActionsForRowAtIndexPath(
    oskit::ui::UITableView&, oskit::ui::NSIndexPath indexPath)
{
    const auto index = static_cast<std::size_t>(indexPath.row);
    if (index >= conversationArray_.size()) return {};
    // The handlers keep the ID and not the row number: the list can be rebuilt while the actions
    // are showing, and a row would then mean another conversation.
    const std::string id = conversationArray_[index]->ID().value_or("");
    // Held weakly, so actions kept by the table do not keep the board alive; a handler that runs
    // after the board is gone does nothing.
    auto self = weakSelf();
    auto remove = oskit::ui::UITableViewRowAction::rowActionWithStyle_title_handler(
        oskit::ui::UITableViewRowActionStyle::defaultStyle, L("Delete"),
        [self, id](oskit::ui::UITableViewRowAction&, oskit::ui::NSIndexPath) {
            if (auto board = self.lock()) board->deleteConversation(id);
        });
    // The title reflects the pin state at the moment the actions are built; toggleTopChat reads
    // the state again when tapped.
    auto pin = oskit::ui::UITableViewRowAction::rowActionWithStyle_title_handler(
        oskit::ui::UITableViewRowActionStyle::normal,
        L(TopChatModel::sharedInstance().isTopChat(id) ? "Remove from Top" : "Sticky on Top"),
        [self, id](oskit::ui::UITableViewRowAction&, oskit::ui::NSIndexPath) {
            if (auto board = self.lock()) board->toggleTopChat(id);
        });
    return {remove, pin};
}

// The row's swipe state is closed first, then the store is changed, and initData runs before the
// reload so that the table draws the list without the conversation.
void ChatBoard_iPhone::deleteConversation(const std::string& conversationID)
{
    tableView_->setEditing_animated(false, true);
    XJDataHelper::deleteRecentByID(conversationID);
    initData();
    tableView_->reloadData();
}

void ChatBoard_iPhone::toggleTopChat(const std::string& conversationID)
{
    tableView_->setEditing_animated(false, true);
    TopChatModel& pins = TopChatModel::sharedInstance();
    // Writes the opposite of the present state: a pinned conversation is unpinned and any other is
    // pinned. initData must follow, as the list depends on the pins.
    pins.setUserTopChat_withStatus(conversationID, !pins.isTopChat(conversationID));
    initData();
    tableView_->reloadData();
}

// ---- Plus menu -------------------------------------------------------------------------------

void ChatBoard_iPhone::rightClick()
{
    // A second tap on the plus button closes the open menu instead of laying another over it.
    if (auto menu = oskit::ui::UIPopupMenu::menuInView(*view())) {
        menu->dismiss();
        return;
    }
    auto self = weakSelf();
    // Turns a member function into a menu action. The action holds the board weakly and calls the
    // step only if the board still exists when the item is chosen.
    auto action = [self](void (ChatBoard_iPhone::*step)()) {
        return [self, step] {
            if (auto board = self.lock()) (board.get()->*step)();
        };
    };
    const auto& info = loginInfo();
    // Without login information both values are 0, so the two create entries are shown and "New
    // Friends" is not.
    const std::int64_t rights = info ? info->msg_ace() : 0;
    const std::int64_t flags = info ? info->CFlag() : 0;
    std::vector<oskit::ui::UIPopupMenuItem> items;
    // The test is for a cleared bit: rights of 0x21 give 0x20 and hide both entries, rights of
    // 0x01 give 0 and show them.
    if ((rights & kNoDiscussionRight) == 0) {
        items.push_back({L("Create a discussion"), "icon_menu_talk", action(&ChatBoard_iPhone::createTalkGroup)});
        items.push_back({L("Create a group"), "icon_menu_group", action(&ChatBoard_iPhone::createGroup)});
    }
    items.push_back({L("Scan"), "icon_menu_scan", action(&ChatBoard_iPhone::scan)});
    items.push_back({L("My Computer"), "icon_menu_pc", action(&ChatBoard_iPhone::sendFileToPC)});
    // Here the bit must be set: flags of 0x600 give 0x400 and add the entry, flags of 0x200 give 0
    // and leave it out.
    if ((flags & kFriendsOffered) != 0) {
        items.push_back({L("New Friends"), "icon_menu_friend", action(&ChatBoard_iPhone::showNewFriends)});
    }
    const double width = oskit::ui::UIScreen::mainScreen().bounds().size.width;
    // On a screen 375 wide the anchor runs from 331 to 375 at the top of the view, with no height,
    // so the menu hangs from the right-hand corner.
    oskit::ui::UIPopupMenu::showInView_fromRect(*view(), {width - kMenuAnchorWidth, 0, kMenuAnchorWidth, 0}, std::move(items));
}

// The picker reports the chosen users through its block, which passes them to
// createDiscussionWithUsers. The block holds this board weakly, because the picker can outlive it.
void ChatBoard_iPhone::createTalkGroup()
{
    auto picker = oskit::board::Board::board<XJOrganizationsBoard_iPhone>();
    picker->setIsSelectMode(true);
    auto self = weakSelf();
    picker->setSureBlock([self](const std::vector<std::string>& userIDs) {
        if (auto board = self.lock()) board->createDiscussionWithUsers(userIDs);
    });
    push(picker);
}

// Completes the member list, checks its size and sends the request. Success shows nothing here;
// the chat opens from onCreateGroupDone once the created group is announced.
void ChatBoard_iPhone::createDiscussionWithUsers(const std::vector<std::string>& userIDs)
{
    const auto& info = loginInfo();
    const std::string ownID = info ? info->userID().value_or("") : "";
    // Without the user's own ID the member list cannot be completed, so nothing is sent and the
    // user sees the network tip.
    if (ownID.empty()) {
        presentFailureTips(L("Please check your network"));
        return;
    }
    std::vector<std::string> members = userIDs;
    // The user is a member too, but is added only if the picker did not already return them, so
    // the ID is not doubled.
    if (std::find(members.begin(), members.end(), ownID) == members.end()) members.push_back(ownID);
    // Checked after the user was added, so the limit includes them: choosing exactly the maximum
    // number of other people is one too many.
    if (static_cast<long>(members.size()) > MAX_DISCUSSION_MEMBERS) {
        char text[128];
        // snprintf keeps to the buffer: a translation that comes to more than 127 bytes is cut,
        // and the text still ends properly.
        std::snprintf(text, sizeof text, L("Up to %ld members can be added").c_str(), MAX_DISCUSSION_MEMBERS);
        presentFailureTips(text);
        return;
    }
    if (XJIM::getInstance().createDiscussionWithUserList(members) != XJIM::NO_ERR()) {
        presentFailureTips(L("Please check your network"));
    }
}

void ChatBoard_iPhone::onCreateGroupDone(const oskit::Notification& notification)
{
    // The pointer form of any_cast gives null for an object of another type instead of throwing,
    // so such notifications are passed over, as is an empty group pointer.
    const auto* group = std::any_cast<std::shared_ptr<XJGroup>>(&notification.object);
    if (group == nullptr || !*group) return;
    // A copy of the shared pointer keeps the group alive until the delayed block runs, when the
    // notification is gone.
    const auto created = *group;
    auto self = weakSelf();
    oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(kCreateGroupDelayMs, [self, created] {
        auto board = self.lock();
        if (!board) return;
        // Discussions and groups are chats of different types, so the conversation's type is
        // derived from the group's.
        const bool discussion = created->type() == XJGroup::TYPE_TALK();
        board->openChat(conversationWith(created->ID().value_or(""), created->name().value_or(""),
                                         discussion ? XJMessage::MSGTYPE_TEMP_TALK() : XJMessage::MSGTYPE_GROUP()));
    });
}

void ChatBoard_iPhone::createGroup() { push(oskit::board::Board::board<CreateGroupNameBoard_iPhone>()); }

void ChatBoard_iPhone::scan()
{
    auto scanner = oskit::board::Board::board<HCNewQRCodeBoard_iPhone>();
    // The board makes itself the scanner's delegate, so the scanned text comes back through
    // readerBoard_forText.
    scanner->setDelegate(std::static_pointer_cast<HCNewQRCodeBoardDelegate>(weakSelf().lock()));
    push(scanner);
}

void ChatBoard_iPhone::sendFileToPC()
{
    const LoginModel& login = *LoginModel::sharedInstance();
    // "My Computer" is a conversation with the user's own account: its ID and name are those of
    // the login.
    openChat(conversationWith(login.userid().value_or(""), login.userName().value_or(""), XJMessage::MSGTYPE_MSG()));
}

void ChatBoard_iPhone::showNewFriends() { push(oskit::board::Board::board<FriendInvitationListBoard_iPhone>()); }

// Closes the scanner and then acts on what the code holds: a web address, a user's card, a login
// request or nothing known.
void ChatBoard_iPhone::readerBoard_forText(HCNewQRCodeBoard_iPhone&, const std::string& text)
{
    // Without animation, so the scanner is off the stack before the next board is pushed and Back
    // does not lead to it.
    if (auto* boards = stack()) boards->popBoardAnimated(false);
    const QRCodePayload payload = QRCodePayload::parse(text);
    switch (payload.kind) {
    case QRCodePayload::Kind::address: {
        // Only a web address opens, in a page without the user's token.
        if (!WebAddress::parse(payload.text)) return;
        auto web = oskit::board::Board::board<WebBoard_iPhone>();
        web->setUrl(payload.text);
        web->setIsNeedToken(false);
        web->setBarTitle("");
        web->setHideHUD(true);
        push(web);
        return;
    }
    case QRCodePayload::Kind::userCard: {
        const LoginModel& login = *LoginModel::sharedInstance();
        if (payload.ssid != login.ssid().value_or("")) return;  // a card of another server
        // The user's own card opens their own profile page and not the page for other people.
        if (payload.userid == login.userid().value_or("")) {
            push(oskit::board::Board::board<MyDetailBoard_iPhone>());
            return;
        }
        auto profile = oskit::board::Board::board<UserDetailBoard_iPhone>();
        const auto stored = XJDataHelper::getUserByID(payload.userid);
        // A stored record without an ID is treated like no record at all.
        profile->setUser(stored && stored->ID() ? stored : nullptr);  // none for a user the store does not know
        push(profile);
        return;
    }
    case QRCodePayload::Kind::loginRequest: {
        auto confirm = oskit::board::Board::board<QRCodeBoard_iPhone>();
        // Scanning does not sign anything in by itself here; the confirmation board receives the
        // request's identifier and takes over.
        confirm->setGuid(payload.guid);
        push(confirm);
        return;
    }
    // The scanner is already closed at this point, so the user is back on the list without a
    // message.
    case QRCodePayload::Kind::unknown:
        return;
    }
}

// ---- Search overlay --------------------------------------------------------------------------

void ChatBoard_iPhone::searchBarTextDidBeginEditing(oskit::ui::UISearchBar&)
{
    // The overlay exists exactly as long as this pointer is set, so focus returning to the search
    // bar does not stack a second one.
    if (searchNavigationController_) return;
    auto* boards = stack();
    // Checked before anything is hidden, so a board without a stack leaves both bars as they were.
    if (boards == nullptr) return;
    boards->setNavigationBarHidden_animated(true, true);
    if (auto* tabs = tabBarController()) tabs->tabBar()->setHidden(true);
    auto search = oskit::board::Board::board<SearchViewController>();
    search->setDelegate(std::static_pointer_cast<XJSearchViewDelegate>(weakSelf().lock()));
    // The search gets a stack of its own, so boards it pushes stay inside the overlay.
    searchNavigationController_ = oskit::board::BoardStack::stackWithFirstBoard(search);
    // The overlay becomes a child of the stack before its view is added, so it takes part in the
    // stack's controller tree while its view is visible.
    boards->addChildViewController(searchNavigationController_);
    // Covers the whole of the stack's view and not just this board's, including the space of the
    // hidden navigation bar.
    searchNavigationController_->view()->setFrame(boards->view()->bounds());
    boards->view()->addSubview(searchNavigationController_->view());
}

void ChatBoard_iPhone::searchBarCancelButtonClicked(oskit::ui::UISearchBar& searchBar)
{
    // Gives up the keyboard and nothing else; the overlay is removed in onSearchCancelClick.
    searchBar.searchField()->resignFirstResponder();
}

// Undoes searchBarTextDidBeginEditing: it detaches the overlay's view and controller, then brings
// both bars back. A call with no overlay open does nothing.
void ChatBoard_iPhone::onSearchCancelClick()
{
    if (!searchNavigationController_) return;
    searchNavigationController_->view()->removeFromSuperview();
    searchNavigationController_->removeFromParentViewController();
    // Clearing the pointer is what allows the next tap into the search bar to open a new overlay.
    searchNavigationController_.reset();
    if (auto* boards = stack()) boards->setNavigationBarHidden_animated(false, true);
    if (auto* tabs = tabBarController()) tabs->tabBar()->setHidden(false);
}
