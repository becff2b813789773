#pragma once
// Changes the account's password on the messaging server: the current password, the new one and
// its confirmation, checked here, then sent through the messaging facade. Once the server accepts
// it, the saved password and the session's follow the new one.
#include <memory>
#include <string>
#include <vector>

#include "ZULPro/view/me/EditorBoard.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITextField.h"

class PasswordEditBoard_iPhone : public EditorBoard,
                                 public oskit::ui::UITableViewDataSource,
                                 public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(PasswordEditBoard_iPhone, EditorBoard)

public:
    static constexpr std::size_t passwordLimit = 20;
    // The server's answer to a wrong current password.
    static constexpr std::int64_t wrongPasswordCode = 208;

    void onCreateViews() override;
    void onDeleteViews() override;

    const std::shared_ptr<oskit::ui::UITextField>& oldPswField() const { return fields_[0]; }
    const std::shared_ptr<oskit::ui::UITextField>& passWordField() const { return fields_[1]; }
    const std::shared_ptr<oskit::ui::UITextField>& conPassWordField() const { return fields_[2]; }

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    oskit::ui::CGFloat tableView_heightForHeaderInSection(oskit::ui::UITableView& tableView, long section) override;

private:
    void buildFields();
    void confirm();
    void answered(std::int64_t code);

    std::vector<std::string> titleArray_;
    std::vector<std::shared_ptr<oskit::ui::UITextField>> fields_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
    // The new password of the change waiting for its answer.
    std::string sentPassword_;
};
