#pragma once
// The "Settings" board the Me tab pushes: account security (the password change), new-message
// notifications, the earpiece switch, clearing the local chat history, the text size, About, and
// logging out, which ends on the login board.
#include <memory>
#include <string>
#include <vector>

#include "oskit/board/Board.h"
#include "oskit/ui/UIControl.h"
#include "oskit/ui/UITableView.h"

class SystemSettingBoard_iPhone : public oskit::board::Board,
                                  public oskit::ui::UITableViewDataSource,
                                  public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(SystemSettingBoard_iPhone, oskit::board::Board)

public:
    static constexpr long SPEAKER_SWITCH_TAG = 101;
    static constexpr long CLEAR_HISTORY_SHEET_TAG = 100;
    // The login info's flag that keeps the password change closed.
    static constexpr std::int64_t PASSWORD_CHANGE_DISABLED = 0x2;

    ~SystemSettingBoard_iPhone() override;

    void onCreateViews() override;
    void onWillAppear() override;
    void onDeleteViews() override;

    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

    // Empties the stored one-to-one and group messages and their attachments and tells how it went.
    void clearChatHistory();
    void logOut();

    long numberOfSectionsInTableView(oskit::ui::UITableView& tableView) override;
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForHeaderInSection(oskit::ui::UITableView& tableView, long section) override;
    oskit::ui::CGFloat tableView_heightForFooterInSection(oskit::ui::UITableView& tableView, long section) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

private:
    const std::string& titleAt(oskit::ui::NSIndexPath indexPath) const;
    void speakerSwitched(oskit::ui::UIControl& control);
    void askToClearHistory();
    void loggedOut();

    std::vector<std::vector<std::string>> titles_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
};
