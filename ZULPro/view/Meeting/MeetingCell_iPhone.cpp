/*
 * Lays out and fills the table row of one invitation. The constructor registers a JSON layout
 * under the class name, load() fetches the views by name, and dataDidChanged() writes the model
 * into them. Names in the layout and in load() must agree.
 */
#include "ZULPro/view/Meeting/MeetingCell_iPhone.h"

#include "oskit/board/ViewTemplate.h"
#include "oskit/ui/UIImage.h"

using namespace oskit::ui;

namespace {

// Frames are for a row 375 wide and stretch from there: at 414 the extra 39 widens the subject
// from 213 to 252 and moves the time from 285 to 324, keeping the gap of 10 between them.
const char* const meetingRowTemplate = R"({
  "size": [375, 66],
  "views": [
    {"name": "icon", "class": "UIButton", "frame": [12, 13, 40, 40], "cornerRadius": 20, "clips": true,
     "image": "chat_meeting"},
    {"name": "subject", "class": "UILabel", "frame": [62, 12, 213, 21], "font": 16, "color": "#1A1A1A",
     "autoresizing": ["flexibleWidth"]},
    {"name": "time", "class": "UILabel", "frame": [285, 12, 78, 18], "font": 12, "color": "#8E8E93",
     "alignment": "right", "autoresizing": ["flexibleLeftMargin"]},
    {"name": "content", "class": "UILabel", "frame": [62, 36, 270, 18], "font": 13, "color": "#8E8E93",
     "autoresizing": ["flexibleWidth"]},
    {"name": "unread", "class": "UILabel", "frame": [351, 38, 12, 12], "cornerRadius": 6, "clips": true,
     "background": "#F43530", "autoresizing": ["flexibleLeftMargin"]}
  ]})";

}  // namespace

MeetingCell_iPhone::MeetingCell_iPhone(CGRect frame) : BoardCell(frame)
{
    oskit::board::ViewTemplate::registerBuiltIn(staticClassName(), meetingRowTemplate);
}

void MeetingCell_iPhone::load()
{
    icon_ = viewNamed<UIButton>("icon");
    subject_ = viewNamed<UILabel>("subject");
    time_ = viewNamed<UILabel>("time");
    content_ = viewNamed<UILabel>("content");
    unread_ = viewNamed<UILabel>("unread");
    // With its touches off, the button does not swallow a tap meant to select the row.
    icon_->setUserInteractionEnabled(false);
    subject_->setExpectsTruncation(true);
    content_->setExpectsTruncation(true);
}

std::shared_ptr<MeetingModel> MeetingCell_iPhone::meeting() const
{
    // The pointer form of any_cast gives null instead of throwing when the data is empty or of
    // another type.
    const auto* model = std::any_cast<std::shared_ptr<MeetingModel>>(&data());
    return model ? *model : nullptr;
}

void MeetingCell_iPhone::dataDidChanged()
{
    const auto model = meeting();
    if (!model) return;
    subject_->setText(model->subject);
    content_->setText(model->sendName + " " + model->meetingTimeText());
    if (model->cmdName == "LiveMeetReq") icon_->setImage_forState(UIImage::imageNamed("chat_live"), UIControlStateNormal);
    unread_->setHidden(model->isRead != 0);
    setNeedsLayout();
}
