#pragma once
// One stored invitation as a row of the meeting or live list: icon, subject, sender with the
// meeting time, and the unread mark. Its data is a std::shared_ptr<MeetingModel>.

#include <memory>

#include "ZULPro/view/Meeting/MeetingModel.h"
#include "oskit/board/BoardCell.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"

class MeetingCell_iPhone : public oskit::board::BoardCell {
    OSKIT_CLASS(MeetingCell_iPhone, oskit::board::BoardCell)

public:
    static constexpr double HEIGHT = 66;

    explicit MeetingCell_iPhone(oskit::ui::CGRect frame);

    bool supportForUIResourceLoading() const override { return true; }
    void load() override;
    void dataDidChanged() override;

    std::shared_ptr<MeetingModel> meeting() const;
    const std::shared_ptr<oskit::ui::UIButton>& icon() const { return icon_; }
    const std::shared_ptr<oskit::ui::UILabel>& subject() const { return subject_; }
    const std::shared_ptr<oskit::ui::UILabel>& time() const { return time_; }
    const std::shared_ptr<oskit::ui::UILabel>& content() const { return content_; }
    const std::shared_ptr<oskit::ui::UILabel>& unread() const { return unread_; }

private:
    std::shared_ptr<oskit::ui::UIButton> icon_;
    std::shared_ptr<oskit::ui::UILabel> subject_;
    std::shared_ptr<oskit::ui::UILabel> time_;
    std::shared_ptr<oskit::ui::UILabel> content_;
    std::shared_ptr<oskit::ui::UILabel> unread_;
};
