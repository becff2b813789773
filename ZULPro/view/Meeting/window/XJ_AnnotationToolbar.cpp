/*
 * Builds a side strip from buttons made elsewhere and moves its panel in and out. initWitBtnArr
 * sorts the buttons by tag and wires the handle, and layoutViews must run once the bounds are
 * known, since it sets the final frames. A press on the handle goes to btnPress, then
 * slideAnnotationTool, then operateTool. These share _hiddenToolBar, which starts out true, so the
 * first press always slides the panel in.
 */
#include "ZULPro/view/Meeting/window/XJ_AnnotationToolbar.h"

#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIImage.h"

using namespace oskit::ui;

namespace {

constexpr double kPanelSlideSeconds = 0.3;

}  // namespace

CGSize XJ_AnnotationToolbar::pictureSize(const std::string& name)
{
    // A missing picture yields an empty size, so the frames computed from it shrink to nothing
    // instead of failing.
    auto picture = UIImage::imageNamed(name);
    return picture ? picture->size() : CGSize{};
}

std::shared_ptr<XJ_AnnotationToolbar> XJ_AnnotationToolbar::initWitBtnArr(
    const std::vector<std::shared_ptr<UIButton>>& buttons)
{
    auto strip = UIView::create<XJ_AnnotationToolbar>();
    strip->setBackgroundColor(UIColor::clearColor());
    strip->setOpaque(false);

    strip->moveBtn = UIButton::buttonWithType(UIButtonType::custom);
    strip->moveBtn->setFrame({{0, 0}, pictureSize("antModule_ic_sidebar_off")});
    strip->moveBtn->setBackgroundImage_forState(UIImage::imageNamed("antModule_ic_sidebar_off"), UIControlStateSelected);
    strip->moveBtn->setBackgroundImage_forState(UIImage::imageNamed("antModule_ic_sidebar_on"), UIControlStateNormal);
    // The strip owns the handle and the handle owns this action, so a strong capture would form a
    // cycle and keep the strip alive for good.
    std::weak_ptr<XJ_AnnotationToolbar> weakStrip = strip;
    strip->moveBtn->addTarget_action_forControlEvents(
        [weakStrip](UIControl&) {
            if (auto self = weakStrip.lock()) self->btnPress();
        },
        UIControlEventTouchUpInside);
    strip->addSubview(strip->moveBtn);

    // Null buttons and other tags are dropped, and if two buttons share a tag the later one wins.
    // A tool that was not passed stays null, which the later steps check for.
    for (const auto& button : buttons) {
        if (!button) continue;
        switch (button->tag()) {
        case kBrushTag: strip->brushBtn = button; break;
        case kEraserTag: strip->eraserBtn = button; break;
        case kPaletteTag: strip->setBtn = button; break;
        case kMoreTag: strip->docBrowseBtn = button; break;
        default: break;
        }
    }

    strip->imageView = UIView::create<UIImageView>();
    strip->imageView->setImage(UIImage::imageNamed("antModule_ic_annotate_bg"));
    strip->bg = UIView::create<UIView>();
    strip->bg->setBackgroundColor(UIColor::clearColor());
    strip->bg->setOpaque(false);
    for (const auto& button : {strip->brushBtn, strip->eraserBtn, strip->setBtn, strip->docBrowseBtn})
        if (button) strip->bg->addSubview(button);
    // The panel is in the strip from the start; the layout keeps it beyond the parent's edge
    // until it slides in.
    strip->addSubview(strip->imageView);
    strip->addSubview(strip->bg);
    return strip;
}

void XJ_AnnotationToolbar::layoutViews()
{
    const CGSize size = bounds().size;
    const CGSize handle = pictureSize("antModule_ic_sidebar_on");
    const CGSize panel = pictureSize("antModule_ic_annotate_bg");
    const CGSize tool = pictureSize("antModule_ic_annotate_brush");
    const CGRect panelFrame{{size.width - panel.width, 0}, {panel.width, size.height}};
    imageView->setFrame(panelFrame);
    bg->setFrame(panelFrame);
    moveBtn->setFrame({{0, size.height / 2 - handle.height / 2}, handle});
    // Each tool is centred in its own quarter, in the coordinates of bg. With a height of 400 and
    // tools 40 high a quarter is 100, so the tops are 30, 130, 230 and 330. A missing button
    // leaves its quarter empty; the others do not move up.
    const double quarter = size.height / 4;
    const double x = (panel.width - tool.width) / 2;
    const std::shared_ptr<UIButton> fromTop[] = {docBrowseBtn, brushBtn, eraserBtn, setBtn};
    for (size_t row = 0; row < 4; ++row)
        if (fromTop[row]) fromTop[row]->setFrame({{x, row * quarter + (quarter - tool.height) / 2}, tool});
}

void XJ_AnnotationToolbar::slideAnnotationTool(bool hide)
{
    // The slide is relative to the current frame, so a repeated call for the same state would push
    // the strip a further panel width away. With a panel 60 wide, showing takes x from 300 to 240
    // and hiding takes it back to 300.
    if (hide == _hiddenToolBar) return;
    const double panelWidth = pictureSize("antModule_ic_annotate_bg").width;
    UIView::animateWithDuration_animations(kPanelSlideSeconds, [this, hide, panelWidth] {
        CGRect moved = frame();
        moved.origin.x += hide ? panelWidth : -panelWidth;
        setFrame(moved);
        operateTool(hide);
    });
}

void XJ_AnnotationToolbar::operateTool(bool hide)
{
    _hiddenToolBar = hide;
    if (hide) {
        // The members still own both views, so they survive removal and can be added again.
        bg->removeFromSuperview();
        imageView->removeFromSuperview();
    } else {
        // The picture goes in first so that the buttons lie above it.
        addSubview(imageView);
        addSubview(bg);
    }
}

void XJ_AnnotationToolbar::btnPress()
{
    moveBtn->setSelected(!moveBtn->isSelected());
    slideAnnotationTool(!_hiddenToolBar);
    // This reads the state operateTool has just set inside the animation block, so it relies on
    // that block having run before the slide call returns. The owner hears about hiding only.
    if (_hiddenToolBar)
        if (auto owner = delegate()) owner->pushAnnotationTool();
}
