/*
 * Hands out its three views by accessor, since the row has no method that takes an article:
 * whoever shows it sets the picture and both texts.
 */
#pragma once
// A history row: an article's cover, title and publication time.

#include <memory>
#include <string>

#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITableViewCell.h"

class PubHistoryCell : public oskit::ui::UITableViewCell {
    OSKIT_CLASS(PubHistoryCell, oskit::ui::UITableViewCell)

public:
    // The cover takes 20 to 102 of this height; the fixed positions in layoutSubviews count on it.
    static constexpr double kHeight = 123;

    explicit PubHistoryCell(std::string reuseIdentifier);

    const std::shared_ptr<oskit::ui::UIImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<oskit::ui::UILabel>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<oskit::ui::UILabel>& timeLable() const { return timeLable_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<oskit::ui::UIImageView> iconImageView_;
    std::shared_ptr<oskit::ui::UILabel> titleLabel_;
    std::shared_ptr<oskit::ui::UILabel> timeLable_;
};
