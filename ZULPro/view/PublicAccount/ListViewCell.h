#pragma once
// A row of a picture with a name and a line of detail beside it: a layout of its own, without
// behaviour of its own; whoever shows it fills the three views.

#include <memory>
#include <string>

#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITableViewCell.h"

class ListViewCell : public oskit::ui::UITableViewCell {
    OSKIT_CLASS(ListViewCell, oskit::ui::UITableViewCell)

public:
    static constexpr const char* kReuseIdentifier = "ListViewCell";
    static constexpr double kHeight = 60;

    explicit ListViewCell(std::string reuseIdentifier = kReuseIdentifier);

    const std::shared_ptr<oskit::ui::UIImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<oskit::ui::UILabel>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<oskit::ui::UILabel>& detailLabel() const { return detailLabel_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<oskit::ui::UIImageView> iconImageView_;
    std::shared_ptr<oskit::ui::UILabel> nameLabel_;
    std::shared_ptr<oskit::ui::UILabel> detailLabel_;
};
