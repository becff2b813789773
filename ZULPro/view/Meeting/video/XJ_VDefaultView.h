#pragma once
// The placeholder a pane shows while its user sends no video: the app's "ic_video_default"
// picture, fitted, on black.
#include <memory>

#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UIView.h"

class XJ_VDefaultView : public oskit::ui::UIView {
    OSKIT_CLASS(XJ_VDefaultView, oskit::ui::UIView)

public:
    static constexpr long kPlaceholderTag = 100;

    explicit XJ_VDefaultView(oskit::ui::CGRect frame);
    const std::shared_ptr<oskit::ui::UIImageView>& defaultView() const { return defaultView_; }

private:
    std::shared_ptr<oskit::ui::UIImageView> defaultView_;
};
