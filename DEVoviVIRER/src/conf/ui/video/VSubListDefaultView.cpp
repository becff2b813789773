/*
 * Stacks a picture and a one-line message and centres the two as a single block, working out both
 * frames from the current bounds at each layout.
 */
#include "DEVoviVIRER/src/conf/ui/video/VSubListDefaultView.h"

#include "DEVoviVIRER/src/conf/ui/api/DEVoviVIRERBundle.h"
#include "oskit/ui/UIFont.h"

using namespace oskit::ui;

namespace {
constexpr double kVSubListDefaultGap = 15;
constexpr double kVSubListDefaultLabelHeight = 30;
}  // namespace

VSubListDefaultView::VSubListDefaultView() {
  setBackgroundColor(UIColor::clearColor());
  _imageView = std::make_shared<UIImageView>(DEVoviVIRERBundleImage("ic_meeting_none"));
  _label = std::make_shared<UILabel>();
  _label->setText("当前无可切换视频");
  _label->setTextColor(UIColor::whiteColor());
  _label->setTextAlignment(NSTextAlignment::center);
  _label->setFont(UIFont::systemFontOfSize(17));
  addSubview(_imageView);
  addSubview(_label);
}

void VSubListDefaultView::layoutSubviews() {
  UIView::layoutSubviews();
  const CGSize area = bounds().size;
  // Without a picture the size is zero, so the gap and label alone are centred.
  const CGSize picture = _imageView->image() ? _imageView->image()->size() : CGSize{};
  // With an area 300 high and a picture 100 high, (300 - 100 - 15 - 30) / 2 puts the picture at
  // 77.5 and the label at 192.5.
  const double pictureY = (area.height - picture.height - kVSubListDefaultGap - kVSubListDefaultLabelHeight) / 2;
  _imageView->setFrame({{(area.width - picture.width) / 2, pictureY}, picture});
  _label->setFrame({{0, pictureY + picture.height + kVSubListDefaultGap}, {area.width, kVSubListDefaultLabelHeight}});
}
