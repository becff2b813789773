/*
 * Builds a ready title label; font and text are set before sizeToFit because it measures both, so
 * a later change needs a new fit.
 */
#include "ZAVudeRIV/src/conf/sdk/impl/YL.h"

#include "oskit/ui/UIFont.h"

std::shared_ptr<oskit::ui::UILabel> YL::labelWithTitle(const std::string& title) {
  auto label = std::make_shared<oskit::ui::UILabel>();
  label->setBackgroundColor(oskit::ui::UIColor::clearColor());
  label->setFont(oskit::ui::UIFont::boldSystemFontOfSize(20));
  label->setTextAlignment(oskit::ui::NSTextAlignment::center);
  label->setTextColor(oskit::ui::UIColor::blackColor());
  label->setText(title);
  label->sizeToFit();
  return label;
}
