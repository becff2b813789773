/*
 * Declares a table screen over a list of users handed in by whoever opens it; the board is its own
 * data source and delegate. The opener passes the list, the edit permission and the delete block
 * through setters that only store, so they belong before the board is shown. Permission to edit
 * and being in edit mode are separate flags, the first set from outside and the second kept by the
 * board.
 */
#pragma once
// The participants of a meeting: read-only from the details; from the creation form also "Edit",
// with tick boxes and a delete button ("Delete" for the ticked, "Delete All" with none ticked).
// The signed-in user is never ticked. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "oskit/board/Board.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

// A forward declaration is enough for shared pointers; code that reads a user must include its
// header.
class XJUser;

class MeetingAttendeeListBoard_iPhone : public oskit::board::Board,
                                        public oskit::ui::UITableViewDataSource,
                                        public oskit::ui::UITableViewDelegate {
    OSKIT_CLASS(MeetingAttendeeListBoard_iPhone, oskit::board::Board)

public:
    using Users = std::vector<std::shared_ptr<XJUser>>;
    using DeleteBlock = std::function<void(const Users&)>;
    static constexpr double ROW_HEIGHT = 55;
    static constexpr long CELL_TAG = 100;

    // Stores without reloading the table. The vector is the board's own, but the users in it are
    // shared with the caller.
    void setAttendeeArray(Users users) { attendeeArray_ = std::move(users); }
    void setCanEdit(bool canEdit) { canEdit_ = canEdit; }
    // Unset, the block is an empty std::function, and calling one throws, so it has to be tested
    // first.
    void setDeleteBlock(DeleteBlock block) { deleteBlock_ = std::move(block); }

    void onCreateViews() override;
    void onWillAppear() override;

    // The bar button: enters or leaves edit mode, unticking everyone.
    void toggleSelectMode();
    void deleteUser();

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

    const Users& attendeeArray() const { return attendeeArray_; }
    bool canEdit() const { return canEdit_; }
    bool isSelectMode() const { return isSelectMode_; }
    const std::vector<std::string>& selectedUserList() const { return selectedUserList_; }
    const std::shared_ptr<oskit::ui::UIView>& bottomView() const { return bottomView_; }
    const std::shared_ptr<oskit::ui::UIButton>& deleteBtn() const { return deleteBtn_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

private:
    void refreshBarButton();
    void refreshDeleteButton();
    bool isSignedInUser(const XJUser& user) const;

    Users attendeeArray_;
    // Read-only unless the opener says otherwise.
    bool canEdit_ = false;
    bool isSelectMode_ = false;
    std::vector<std::string> selectedUserList_;
    DeleteBlock deleteBlock_;
    // The three view pointers start null, so their getters can return null before the views are
    // created.
    std::shared_ptr<oskit::ui::UIView> bottomView_;
    std::shared_ptr<oskit::ui::UIButton> deleteBtn_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
};
