#pragma once
// The progress bar of the file screen: a status text, a track with its fill, and a cancel
// button that raises "signal.DownLoadProgressCell_iPhone.cancel" to the board.
#include <memory>
#include <string>

#include "ZULPro/view/message/attach/PercentFill.h"
#include "oskit/board/BoardCell.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"

class DownLoadProgressCell_iPhone : public oskit::board::BoardCell {
    OSKIT_CLASS(DownLoadProgressCell_iPhone, oskit::board::BoardCell)

public:
    static constexpr const char* CANCEL = "cancel";

    explicit DownLoadProgressCell_iPhone(oskit::ui::CGRect frame);

    bool supportForUIResourceLoading() const override { return true; }
    void load() override;
    void layoutSubviews() override;

    // The fill's width as a percentage text of the track ("42%").
    void setFillWidth(const std::string& percentText);
    double fillFraction() const { return fill_.fraction(); }

    const std::shared_ptr<oskit::ui::UIButton>& cancel() const { return cancel_; }
    const std::shared_ptr<oskit::ui::UILabel>& status() const { return status_; }
    const std::shared_ptr<oskit::ui::UIView>& current() const { return current_; }
    const std::shared_ptr<oskit::ui::UIView>& track() const { return track_; }

private:
    std::shared_ptr<oskit::ui::UIButton> cancel_;
    std::shared_ptr<oskit::ui::UILabel> status_;
    std::shared_ptr<oskit::ui::UIView> track_;
    std::shared_ptr<oskit::ui::UIView> current_;
    PercentFill fill_;
};
