#pragma once
// One row of "My files": the icon of the file's kind, its name with its size, the time of its
// message and who sent it.
#include <memory>

#include "oskit/board/BoardCell.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"

class AttachModel;

class AttachFileCell_iPhone : public oskit::board::BoardCell {
    OSKIT_CLASS(AttachFileCell_iPhone, oskit::board::BoardCell)

public:
    static constexpr double HEIGHT = 64;

    explicit AttachFileCell_iPhone(oskit::ui::CGRect frame);

    // The data is a std::shared_ptr<AttachModel>; only another model refreshes the row.
    bool dataWillChange(const std::any& newData) override;
    void dataDidChanged() override;
    void setCheckShow_isSelected(bool show, bool selected);

    const std::shared_ptr<oskit::ui::UIImageView>& icon() const { return icon_; }
    const std::shared_ptr<oskit::ui::UILabel>& name() const { return name_; }
    const std::shared_ptr<oskit::ui::UILabel>& dayTime() const { return dayTime_; }
    const std::shared_ptr<oskit::ui::UILabel>& fromName() const { return fromName_; }
    const std::shared_ptr<oskit::ui::UIImageView>& choose() const { return choose_; }

private:
    std::shared_ptr<AttachModel> model() const;

    std::shared_ptr<oskit::ui::UIImageView> icon_;
    std::shared_ptr<oskit::ui::UILabel> name_;
    std::shared_ptr<oskit::ui::UILabel> dayTime_;
    std::shared_ptr<oskit::ui::UILabel> fromName_;
    std::shared_ptr<oskit::ui::UIImageView> choose_;
};
