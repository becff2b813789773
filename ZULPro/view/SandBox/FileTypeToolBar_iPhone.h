#pragma once
// The row of type buttons over "My files": All File, Document, Picture, Video, Other. A tap
// moves the mark under the tapped button and raises "btnClick" with the button's tag, the
// filter code.
#include <memory>
#include <vector>

#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIView.h"

class FileTypeToolBar_iPhone : public oskit::ui::UIView {
    OSKIT_CLASS(FileTypeToolBar_iPhone, oskit::ui::UIView)

public:
    static constexpr const char* BTN_CLICK = "btnClick";
    static constexpr double HEIGHT = 44;

    explicit FileTypeToolBar_iPhone(oskit::ui::CGRect frame);
    // A bar whose buttons answer taps.
    static std::shared_ptr<FileTypeToolBar_iPhone> bar(oskit::ui::CGRect frame);

    void btnClick(long tag);
    const std::vector<std::shared_ptr<oskit::ui::UIButton>>& buttons() const { return buttons_; }
    const std::shared_ptr<oskit::ui::UIView>& mark() const { return mark_; }

private:
    std::vector<std::shared_ptr<oskit::ui::UIButton>> buttons_;
    std::shared_ptr<oskit::ui::UIView> mark_;
};
