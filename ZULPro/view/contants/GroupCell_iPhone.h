#pragma once
// One group as a row, 55 points high: its picture, name and description, and the tag of a
// fixed group right after the name. Its data is a std::shared_ptr<XJGroup>. Main thread only.

#include <memory>

#include "oskit/board/BoardCell.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"

class GroupCell_iPhone : public oskit::board::BoardCell {
    OSKIT_CLASS(GroupCell_iPhone, oskit::board::BoardCell)

public:
    static constexpr double HEIGHT = 55;

    explicit GroupCell_iPhone(oskit::ui::CGRect frame);

    bool supportForUIResourceLoading() const override { return true; }
    void load() override;
    void dataDidChanged() override;
    void layoutSubviews() override;

    const std::shared_ptr<oskit::ui::UIButton>& icon() const { return icon_; }
    const std::shared_ptr<oskit::ui::UILabel>& name() const { return name_; }
    const std::shared_ptr<oskit::ui::UILabel>& desc() const { return desc_; }
    const std::shared_ptr<oskit::ui::UILabel>& fixedTag() const { return fixedTag_; }

private:
    std::shared_ptr<oskit::ui::UIButton> icon_;
    std::shared_ptr<oskit::ui::UILabel> name_;
    std::shared_ptr<oskit::ui::UILabel> desc_;
    std::shared_ptr<oskit::ui::UILabel> fixedTag_;
};
