#pragma once
// An entry of the Contacts tab as a row: its picture, its title and, filling the space to the
// right, its detail text. Its data is a ContantModel. Main thread only.

#include <memory>

#include "oskit/board/BoardCell.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"

class ContantCell_iPhone : public oskit::board::BoardCell {
    OSKIT_CLASS(ContantCell_iPhone, oskit::board::BoardCell)

public:
    static constexpr double HEIGHT = 55;

    explicit ContantCell_iPhone(oskit::ui::CGRect frame);

    bool supportForUIResourceLoading() const override { return true; }
    void load() override;
    void dataDidChanged() override;
    void layoutSubviews() override;

    const std::shared_ptr<oskit::ui::UIImageView>& icon() const { return icon_; }
    const std::shared_ptr<oskit::ui::UILabel>& name() const { return name_; }
    const std::shared_ptr<oskit::ui::UILabel>& detailText() const { return detailText_; }

private:
    std::shared_ptr<oskit::ui::UIImageView> icon_;
    std::shared_ptr<oskit::ui::UILabel> name_;
    std::shared_ptr<oskit::ui::UILabel> detailText_;
};
