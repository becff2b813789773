/*
 * Puts a stretched background picture behind the bar's other subviews and lets it resize with the
 * bar.
 */
#include "ZULPro/view/message/input/ToolBar.h"

#include "oskit/ui/UIImageView.h"

void ToolBar::loadToolBar()
{
    auto picture = oskit::ui::UIImage::imageNamed("bg_chat_bar");
    // The cap inset keeps the top 2 points unstretched.
    if (picture) picture = picture->resizableImageWithCapInsets_resizingMode({2, 0, 0, 0}, oskit::ui::UIImageResizingMode::stretch);
    auto background = std::make_shared<oskit::ui::UIImageView>(bounds());
    background->setImage(picture);
    background->setAutoresizingMask(oskit::ui::UIViewAutoresizingFlexibleWidth | oskit::ui::UIViewAutoresizingFlexibleHeight);
    insertSubview_atIndex(background, 0);
}
