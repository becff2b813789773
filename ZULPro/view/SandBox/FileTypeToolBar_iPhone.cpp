/*
 * Splits the width into five equal buttons and turns a tap into a signal that carries the button's
 * position. The constructor only builds the views; bar() attaches the tap handlers, because they
 * need a weak pointer to a bar already owned by a shared_ptr. A tap then goes through btnClick(),
 * which slides the mark and raises the signal.
 */
#include "ZULPro/view/SandBox/FileTypeToolBar_iPhone.h"

#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIFont.h"

using namespace oskit::ui;

namespace {

const UIColor kMarkColour = UIColor::colorWithRGBHex(0x1B6ACD);

}  // namespace

FileTypeToolBar_iPhone::FileTypeToolBar_iPhone(CGRect frame) : UIView(frame)
{
    setBackgroundColor(UIColor::whiteColor());
    const double width = frame.size.width / 5;
    const std::vector<std::string> titles{"All File", "Document", "Picture", "Video", "Other"};
    // The tag is the index in titles, so changing the order of the titles changes the filter code
    // that listeners receive.
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto button = std::make_shared<UIButton>(CGRectMake(width * static_cast<double>(i), 0, width, HEIGHT));
        button->setTitle_forState(oskit::L(titles[i]), UIControlStateNormal);
        button->setTitleColor_forState(UIColor::blackColor(), UIControlStateNormal);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(14));
        button->setTag(static_cast<long>(i));
        buttons_.push_back(button);
        addSubview(button);
    }
    auto line = std::make_shared<UIView>(CGRectMake(0, HEIGHT - 1, frame.size.width, 1));
    line->setBackgroundColor(UIColor::colorWithRGBHex(0xE5E5E5));
    addSubview(line);
    // Centred under the first button: at a width of 320 a button is 64 wide, so the mark runs from
    // 12 to 52.
    mark_ = std::make_shared<UIView>(CGRectMake((width - 40) / 2, HEIGHT - 2, 40, 2));
    mark_->setBackgroundColor(kMarkColour);
    addSubview(mark_);
}

std::shared_ptr<FileTypeToolBar_iPhone> FileTypeToolBar_iPhone::bar(CGRect frame)
{
    auto made = std::make_shared<FileTypeToolBar_iPhone>(frame);
    // The bar owns its buttons and they own their handlers, so a strong pointer here would keep
    // the bar alive for good.
    std::weak_ptr<FileTypeToolBar_iPhone> weak = made;
    for (const auto& button : made->buttons_) {
        button->addTarget_action_forControlEvents(
            [weak](UIControl& tapped) {
                if (auto bar = weak.lock()) bar->btnClick(tapped.tag());
            },
            UIControlEventTouchUpInside);
    }
    return made;
}

void FileTypeToolBar_iPhone::btnClick(long tag)
{
    // Checked before the cast below, where a negative tag would become a huge index.
    if (tag < 0 || tag >= static_cast<long>(buttons_.size())) return;
    const double centre = buttons_[static_cast<std::size_t>(tag)]->center().x;
    UIView::animateWithDuration_animations(0.2, [this, centre] { mark_->setCenter({centre, mark_->center().y}); });
    sendUISignal(BTN_CLICK, tag);
}
