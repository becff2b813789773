#pragma once
// The root board of the Message tab: the signed-in user's conversations, pinned ones first, each
// part newest first. It keeps the list, the icon badge and the tab badge in step with the
// messaging events, raises the new-message sound, vibration and local notifications (a muted group
// raises none unless it mentions the user), answers incoming one-to-one call requests (rings for
// one, refuses the others as busy), stores received meeting invitations, and starts the automatic
// login when it opens while signed out. What the user does with the rows, the plus menu, scanned
// codes and the search overlay is in ChatBoardActions.cpp. Main thread only.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ZULPro/view/contants/XJSearchViewDelegate.h"
#include "ZULPro/view/login/HCNewQRCodeBoardDelegate.h"
#include "oskit/board/Board.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/Notification.h"
#include "oskit/ui/UISearchBar.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

class NetWorkStatusView_iPhone;
class XJAVCmd;
class XJConversation;
class XJMessage;

class ChatBoard_iPhone : public oskit::board::Board,
                         public oskit::ui::UITableViewDataSource,
                         public oskit::ui::UITableViewDelegate,
                         public oskit::ui::UISearchBarDelegate,
                         public XJSearchViewDelegate,
                         public HCNewQRCodeBoardDelegate {
    OSKIT_CLASS(ChatBoard_iPhone, oskit::board::Board)

public:
    using ConversationList = std::vector<std::shared_ptr<XJConversation>>;

    static constexpr double ROW_HEIGHT = 66;
    // The table cell's tag for its conversation row view.
    static constexpr long CHAT_CELL_TAG = 100;
    static constexpr long MAX_DISCUSSION_MEMBERS = 1000;

    // "notify.ChatBoard_iPhone.LOGIN_OK": posted by the root board after a successful login.
    static const std::string& LOGIN_OK();
    // Pinned entries first, then the others; each part keeps the newest first (pinned ones by
    // their date text, the others in the order given).
    static ConversationList sortedConversations(const ConversationList& conversations);

    ~ChatBoard_iPhone() override;

    // Board life cycle
    void onCreateViews() override;
    void onWillAppear() override;
    void onWillDisappear() override;
    void onDeleteViews() override;

    // The list and the badges
    void initData();
    // Visible, the list is rebuilt; hidden, only the badges follow.
    void reloadView();
    bool isCurrentViewControllerVisible();
    // Reload, then the new-message sound and vibration.
    void recivedMsgAction();
    // Only while the app is inactive or in the background.
    void addLocalNotif(const std::string& text);
    void reloadTableFooterView();
    // Rings for the first fresh call request and refuses the later fresh ones as busy.
    void startAVTalk();

    // Messaging events, after their delay on the foreground queue
    void onRecivedMsg(const std::shared_ptr<XJMessage>& message);
    void onRecivedAVRequestCmd(const std::shared_ptr<XJAVCmd>& cmd);
    void onRecivedMeetingCmd(const std::shared_ptr<XJAVCmd>& cmd);

    // Table
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    bool tableView_canEditRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;
    std::vector<std::shared_ptr<oskit::ui::UITableViewRowAction>> tableView_editActionsForRowAtIndexPath(
        oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

    // What a tap on the conversation's row opens, by its kind.
    void openConversation(const std::shared_ptr<XJConversation>& conversation);

    // The plus menu and its actions
    void rightClick();
    void createTalkGroup();
    void createGroup();
    void scan();
    void sendFileToPC();
    void showNewFriends();
    void onCreateGroupDone(const oskit::Notification& notification);
    void readerBoard_forText(HCNewQRCodeBoard_iPhone& readerBoard, const std::string& text) override;
    // The completion of the contact picker of a new discussion.
    void createDiscussionWithUsers(const std::vector<std::string>& userIDs);

    // Search overlay
    void searchBarTextDidBeginEditing(oskit::ui::UISearchBar& searchBar) override;
    void searchBarCancelButtonClicked(oskit::ui::UISearchBar& searchBar) override;
    void onSearchCancelClick() override;
    // Closes the search overlay, as when its cancel is tapped.
    void hideSearchController() { onSearchCancelClick(); }

    const ConversationList& conversationArray() const { return conversationArray_; }
    const std::vector<std::shared_ptr<XJAVCmd>>& avCmdArray() const { return avCmdArray_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    const std::shared_ptr<NetWorkStatusView_iPhone>& netStatusView() const { return netStatusView_; }
    const std::shared_ptr<oskit::ui::UISearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<oskit::board::BoardStack>& searchNavigationController() const
    {
        return searchNavigationController_;
    }
    // How many times the list was rebuilt from the messaging layer (benchmarks, tests).
    std::size_t rebuildCount() const { return rebuildCount_; }

private:
    std::weak_ptr<ChatBoard_iPhone> weakSelf();
    void buildTableView();
    void installBanner(int state);
    std::shared_ptr<oskit::ui::UIView> emptyListView() const;
    void updateBadges();

    // Events
    void registNotification();
    void unRegistNotification();
    void observeWhileShown();
    // The step on the foreground queue, `delayMs` after the notification.
    void onEvent(const std::string& name, std::int64_t delayMs,
                 std::function<void(ChatBoard_iPhone&, const oskit::Notification&)> step);
    // Scheduled half a second later; a newer scheduling replaces one still waiting.
    void scheduleOnce(const char* name, void (ChatBoard_iPhone::*step)());
    void popToFirstBoard();
    void refuseAsBusy(const std::shared_ptr<XJAVCmd>& cmd, std::int64_t mode);
    bool isFresh(const XJAVCmd& cmd, std::int64_t nowMillis) const;
    bool isStale(const XJAVCmd& cmd, std::int64_t nowMillis) const;
    void openCallScreen(const std::shared_ptr<XJAVCmd>& cmd);

    // Actions
    void push(const std::shared_ptr<oskit::board::Board>& board);
    void openChat(const std::shared_ptr<XJConversation>& conversation);
    void openApplicationCard(const XJConversation& conversation);
    void deleteConversation(const std::string& conversationID);
    void toggleTopChat(const std::string& conversationID);

    ConversationList conversationArray_;
    std::vector<std::shared_ptr<XJAVCmd>> avCmdArray_;
    // The calls whose requests came in: the offline fetch sends a request again until it is
    // acknowledged, and that is the same call, not a second one to refuse as busy.
    std::set<std::string> requestedCallGuids_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::shared_ptr<NetWorkStatusView_iPhone> netStatusView_;
    std::shared_ptr<oskit::ui::UISearchBar> searchBar_;
    std::shared_ptr<oskit::board::BoardStack> searchNavigationController_;
    std::size_t rebuildCount_ = 0;
};
