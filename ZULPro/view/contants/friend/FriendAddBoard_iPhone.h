#pragma once
// "Add Friend", the screen where a friendship starts. Invite mode (from a profile): the
// verification message (at most 50 UTF-16 units, "This is" and the own name to start with)
// and the friend group the new friend will go to, sent with "Send". Detail mode (from the
// invitation list): the inviter and their message; a pending invitation is agreed into a chosen
// friend group or ignored, an answered one shows its outcome. Only the answer to this screen's
// own request counts: a done one shows "Operation successful" and closes the screen a second
// later, a refused or unanswered one shows as failed and leaves the screen to try again; while
// one is on its way no second one is sent. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZULPro/view/contants/friend/FriendRequestInFlight.h"
#include "ZULPro/view/contants/friend/InvitationModel.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"
#include "oskit/ui/UITextField.h"

class XJGroup;
class XJUser;

class FriendAddBoard_iPhone : public oskit::board::Board,
                              public oskit::ui::UITableViewDataSource,
                              public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(FriendAddBoard_iPhone, oskit::board::Board)

public:
    static constexpr std::size_t MESSAGE_MAX_UNITS = 50;
    static constexpr std::int64_t DONE_DELAY_MS = 20;
    static constexpr std::int64_t CLOSE_DELAY_MS = 1000;
    static constexpr double ROW_HEIGHT = 44;
    static constexpr double FOOTER_HEIGHT = 140;

    ~FriendAddBoard_iPhone() override;

    // Invite mode: the user to invite.
    void setUser(std::shared_ptr<XJUser> user) { user_ = std::move(user); }
    // Detail mode: both before the views are created.
    void setInvitation(std::shared_ptr<InvitationModel> invitation) { invitation_ = std::move(invitation); }
    void setIsDetailMode(bool on) { isDetailMode_ = on; }

    const std::shared_ptr<XJUser>& user() const { return user_; }
    const std::shared_ptr<oskit::ui::UITextField>& descField() const { return descField_; }
    const std::shared_ptr<XJGroup>& chosenGroup() const { return chosenGroup_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    const std::optional<std::string>& departmentName() const { return departmentName_; }

    void onCreateViews() override;
    void onWillAppear() override;
    void onDeleteViews() override;

    void sendInvitation();
    void agreeClick();
    void ignoreClick();
    void goBack();
    void registNotification();
    void unRegistNotification();

    long numberOfSectionsInTableView(oskit::ui::UITableView& tableView) override;
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                         oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForHeaderInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UIView> tableView_viewForHeaderInSection(oskit::ui::UITableView& tableView,
                                                                       long section) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

private:
    std::weak_ptr<FriendAddBoard_iPhone> weakSelf();
    std::int64_t invitationStatus() const;
    std::string verificationText() const;
    std::string chosenGroupID() const;
    std::shared_ptr<oskit::ui::UIView> makeFooter();
    std::shared_ptr<oskit::ui::UIButton> footerButton(const std::string& title, double top, bool primary,
                                                      std::function<void()> action);
    void makeDescField();
    void openGroupChooser();
    void answer(bool agree);
    // Waits for the request the facade accepted; a refused one is told at once.
    void waitFor(std::int64_t sent, const std::string& action, bool showProgress, FriendRequestInFlight::Matcher matcher);
    void onDone(bool succeeded);
    void enableSend(bool on);

    std::shared_ptr<XJUser> user_;
    std::shared_ptr<InvitationModel> invitation_;
    bool isDetailMode_ = false;
    std::shared_ptr<oskit::ui::UITextField> descField_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    std::vector<std::vector<std::string>> titleArray_;
    std::optional<std::string> departmentName_;
    std::shared_ptr<XJGroup> chosenGroup_;
    FriendRequestInFlight request_;
    // A request on its way, or done and the screen closing: nothing more is sent.
    bool busy_ = false;
};
