#pragma once
// The faint, diagonal, repeated name of the signed-in user laid over the whole window, above the
// screens, for accounts the server marks for it. It never takes touches.

#include <memory>
#include <string>

#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UIView.h"

class WaterMarkView : public oskit::ui::UIView {
public:
    // The text picture is a square of the frame's diagonal, centred and turned by −45 degrees, so
    // it covers the frame at every angle.
    explicit WaterMarkView(oskit::ui::CGRect frame);

    // Draws the saved names into the image view; leaves it empty while no account name is saved.
    void setWaterMarkString();
    // The text repeated over a transparent picture of the size, at the main screen's scale.
    static std::shared_ptr<oskit::ui::UIImage> blankImageWithSize_text(oskit::ui::CGSize size, const std::string& text);

    const std::shared_ptr<oskit::ui::UIImageView>& imageView() const { return imageView_; }
    oskit::ui::UIView* hitTest(oskit::ui::CGPoint point) override;

private:
    std::shared_ptr<oskit::ui::UIImageView> imageView_;
};
