#pragma once
// The form that starts a meeting or a live broadcast: a topic (at most 20 characters) and the
// participants chosen from the organisation. A meeting is created through the conference UI kit;
// once the kit reports it created, its invitation goes to the participants and is stored read.
// A live is hosted in the app's meeting window, which invites by itself. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/DEVoviVIRERDelegate.h"
#include "ZULPro/view/Meeting/ConfWithVc.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"
#include "oskit/ui/UITextField.h"
#include "oskit/ui/UITextFieldDelegate.h"

class XJUser;

class CreateMeetBoard_iPhone : public oskit::board::Board,
                               public oskit::ui::UITableViewDataSource,
                               public oskit::ui::UITableViewDelegate,
                               public oskit::ui::UITextFieldDelegate,
                               public DEVoviVIRERDelegate {
    OSKIT_CLASS(CreateMeetBoard_iPhone, oskit::board::Board)

public:
    using Users = std::vector<std::shared_ptr<XJUser>>;
    static constexpr std::size_t MAX_TOPIC_LENGTH = 20;
    static constexpr std::int64_t ERROR_TIP_DELAY_MS = 20;
    static constexpr std::int64_t CLOSE_DELAY_MS = 500;

    ~CreateMeetBoard_iPhone() override;

    bool isLiveOrNot() const { return isLiveOrNot_; }
    void setIsLiveOrNot(bool live) { isLiveOrNot_ = live; }

    void onCreateViews() override;
    void onDeleteViews() override;

    void selectUser();
    void createMeeting();
    // The kit's report of the created meeting: `joinCmd` names its id and password.
    bool TBConfKit_OnMeetingCreated_WithErrorCode_WithErrorMsg_WithJoinCmd(oskit::ui::UIViewController* screen,
                                                                          std::int64_t code, const std::string& message,
                                                                          const std::string& joinCmd) override;
    bool TBConfKit_OnMeetingLeft_WithErrorCode_WithErrorMsg_WithReJoin(oskit::ui::UIViewController* screen,
                                                                      std::int64_t code, const std::string& message,
                                                                      bool reJoin) override;
    bool textFieldShouldReturn(oskit::ui::UITextField& textField) override;
    // Sends the invitation with `body` ("<meeting id>;<password>") and stores it read.
    void onCreateMeeting(const std::string& body);
    void setSelectUserArray(Users users);

    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

    const std::shared_ptr<oskit::ui::UITextField>& subjectField() const { return subjectField_; }
    const std::shared_ptr<oskit::ui::UILabel>& partLabel() const { return partLabel_; }
    const std::shared_ptr<oskit::ui::UIButton>& userSelectBtn() const { return userSelectBtn_; }
    const std::shared_ptr<oskit::ui::UIButton>& createButton() const { return createButton_; }
    const Users& selectUserArray() const { return selectUserArray_; }
    const std::shared_ptr<ConfWithVc>& confWithVc() const { return confWithVc_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }

private:
    void createMeetingWithUI();
    void createVideoBroadCast();
    void refreshPartLabel();
    void setInCall(bool on);
    void showNoConferenceAndClose();
    void closeBoard();

    bool isLiveOrNot_ = false;
    std::vector<std::string> titleArray_;
    std::shared_ptr<oskit::ui::UITextField> subjectField_;
    std::shared_ptr<oskit::ui::UILabel> partLabel_;
    std::shared_ptr<oskit::ui::UIButton> userSelectBtn_;
    std::shared_ptr<oskit::ui::UIButton> createButton_;
    Users selectUserArray_;
    std::shared_ptr<ConfWithVc> confWithVc_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
};
