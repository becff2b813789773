#pragma once
// The preview bubble over a held thumbnail of the animated-picture panel: a white rounded box
// on a little arrow pointing down at the thumbnail, showing the animated picture. One bubble
// serves the whole process and moves to whichever panel shows it.

#include <memory>
#include <string>

#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UIView.h"

class ExpressionDetailPopupView : public oskit::ui::UIView {
    OSKIT_CLASS(ExpressionDetailPopupView, oskit::ui::UIView)

public:
    static constexpr double ARROW_HEIGHT = 15;
    static constexpr double MARGIN = 12;

    explicit ExpressionDetailPopupView(oskit::ui::CGRect frame);
    // The process's bubble, made on first use at (screen width ÷ 2.2) × (screen height ÷ 2.2), hidden.
    static const std::shared_ptr<ExpressionDetailPopupView>& shared();

    // Places the bubble above the thumbnail's rectangle (in the bubble's superview), the arrow
    // over the thumbnail's centre, kept 12 points inside the screen's edges.
    void setupFrameInView_fromRect(const oskit::ui::UIView& thumbnail, oskit::ui::CGRect rect);

    int arrowDirection() const { return arrowDirection_; }
    double arrowPosition() const { return arrowPosition_; }
    const std::string& gifImagePath() const { return gifImagePath_; }
    // Reads and shows the picture (an animated one keeps its frames).
    void setGifImagePath(const std::string& path);
    std::shared_ptr<oskit::ui::UIImageView> imageView() const { return imageView_.lock(); }

    void drawRect(oskit::ui::CGContext& context, oskit::ui::CGRect rect) const override;

private:
    int arrowDirection_ = 0;
    double arrowPosition_ = 0;
    std::string gifImagePath_;
    std::weak_ptr<oskit::ui::UIImageView> imageView_;
};
