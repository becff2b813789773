/*
 * Declares the screen for a single invitation, which is at once a board, the source and delegate
 * of its table, and the delegate of the conference kit. The model comes from outside and is
 * shared, so marking it read here also shows in other holders of the same object. What the table
 * displays is derived: valueText() reads the model on demand, while the participants are resolved
 * once and cached.
 */
#pragma once
// One stored meeting invitation: topic, number, time, creator and participants; "Join" enters
// the meeting through the conference UI kit, "Delete Meeting" removes a received invitation.
// Shown means read. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/DEVoviVIRERDelegate.h"
#include "ZULPro/view/Meeting/ConfWithVc.h"
#include "ZULPro/view/Meeting/MeetingModel.h"
#include "oskit/board/Board.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITableViewDataSource.h"
#include "oskit/ui/UITableViewDelegate.h"

// Users are held only through shared pointers here, so the full type is not needed.
class XJUser;

class MeetingDetailBoard_iPhone : public oskit::board::Board,
                                  public oskit::ui::UITableViewDataSource,
                                  public oskit::ui::UITableViewDelegate,
                                  public DEVoviVIRERDelegate {
    OSKIT_CLASS(MeetingDetailBoard_iPhone, oskit::board::Board)

public:
    // Time between the success tip and the closing of the board after a deletion, in milliseconds.
    static constexpr std::int64_t CLOSE_DELAY_MS = 500;

    // Must withdraw the board from the kit, which would otherwise be left with a dangling
    // delegate.
    ~MeetingDetailBoard_iPhone() override;

    const std::shared_ptr<MeetingModel>& meetingModel() const { return meetingModel_; }
    // Set it before the board is shown: participants are read when the views are created, and this
    // setter refreshes nothing. A null model is allowed and gives empty values and buttons without
    // effect.
    void setMeetingModel(std::shared_ptr<MeetingModel> model) { meetingModel_ = std::move(model); }
    bool isLiveOrNot() const { return isLiveOrNot_; }
    void setIsLiveOrNot(bool live) { isLiveOrNot_ = live; }

    void onCreateViews() override;
    void onWillAppear() override;
    void onDeleteViews() override;

    void joinMeeting();
    // Does nothing for an invitation the signed-in user sent, or when the record cannot be
    // removed; the board closes only after a real removal.
    void deleteMeeting();
    // The conference's join and leave reports end the in-call state.
    bool TBConfKit_OnMeetingJoined_WithErrorCode_WithErrorMsg_WithReJoin(oskit::ui::UIViewController* screen,
                                                                        std::int64_t code, const std::string& message,
                                                                        bool reJoin) override;
    bool TBConfKit_OnMeetingLeft_WithErrorCode_WithErrorMsg_WithReJoin(oskit::ui::UIViewController* screen,
                                                                      std::int64_t code, const std::string& message,
                                                                      bool reJoin) override;

    long numberOfSectionsInTableView(oskit::ui::UITableView& tableView) override;
    long tableView_numberOfRowsInSection(oskit::ui::UITableView& tableView, long section) override;
    std::shared_ptr<oskit::ui::UITableViewCell> tableView_cellForRowAtIndexPath(oskit::ui::UITableView& tableView,
                                                                                oskit::ui::NSIndexPath indexPath) override;
    void tableView_didSelectRowAtIndexPath(oskit::ui::UITableView& tableView, oskit::ui::NSIndexPath indexPath) override;

    const std::vector<std::shared_ptr<XJUser>>& selectUserArray() const { return selectUserArray_; }
    const std::string& attendees() const { return attendees_; }
    const std::shared_ptr<ConfWithVc>& confWithVc() const { return confWithVc_; }
    const std::shared_ptr<oskit::ui::UITableView>& tableView() const { return tableView_; }
    // The text of a row's value, as the row shows it.
    std::string valueText(oskit::ui::NSIndexPath indexPath) const;

private:
    // Rebuilds selectUserArray_ and attendees_ together from the model's receiver ids.
    void readAttendees();
    void setInCall(bool on);

    // Shared with the list that opened the board; may be null.
    std::shared_ptr<MeetingModel> meetingModel_;
    bool isLiveOrNot_ = false;
    // Stored users only, without duplicates, so it can be shorter than the receiver list in the
    // model.
    std::vector<std::shared_ptr<XJUser>> selectUserArray_;
    std::string attendees_;
    // Null until the first join, then replaced by each further one.
    std::shared_ptr<ConfWithVc> confWithVc_;
    std::shared_ptr<oskit::ui::UITableView> tableView_;
};
