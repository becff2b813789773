/*
 * Places one layer inside the view's border. Changing the layer or the border width only asks for
 * a layout, and layoutSubviews then works out the layer's frame from bounds and border.
 */
#include "ZAVudeRIV/src/conf/core/video/view/VideoView.h"

VideoView::VideoView(oskit::ui::CGRect aFrame) : UIView(aFrame) {
  setBackgroundColor(oskit::ui::UIColor::blackColor());
  setClipsToBounds(true);
}

void VideoView::setVideoLayer(const std::shared_ptr<oskit::ui::CALayer>& aLayer) {
  if (aLayer == _videoLayer) return;
  if (_videoLayer) _videoLayer->removeFromSuperlayer();
  _videoLayer = aLayer;
  if (_videoLayer) {
    _videoLayer->backgroundColor = oskit::ui::UIColor::blackColor();
    // Pictures change every frame: plain bilinear sampling keeps drawing them cheap.
    _videoLayer->minificationFilter = oskit::ui::CALayerContentsFilter::linear;
    _videoLayer->magnificationFilter = oskit::ui::CALayerContentsFilter::linear;
    // Index 0 puts the layer beneath any other sublayers.
    layer().insertSublayer_atIndex(_videoLayer, 0);
    setNeedsLayout();
  }
}

void VideoView::setBorderWidth(double aWidth) {
  _borderWidth = aWidth;
  layer().borderWidth = aWidth;
  setNeedsLayout();
}

void VideoView::setBorderColor(const oskit::ui::UIColor& aColor) { layer().borderColor = aColor; }

void VideoView::layoutSubviews() {
  if (!_videoLayer) return;
  const oskit::ui::CGRect box = bounds();
  const double border = _borderWidth;
  // A border of 5 on a view 10 wide leaves nothing, so the layer gets an empty frame instead of a
  // negative size. 100×80 with a border of 2 gives 96×76, offset by 2.
  if (box.size.width - 2 * border <= 0 || box.size.height - 2 * border <= 0) {
    _videoLayer->frame = oskit::ui::CGRect{};
    return;
  }
  _videoLayer->frame = oskit::ui::CGRect{box.origin.x + border, box.origin.y + border, box.size.width - 2 * border,
                                         box.size.height - 2 * border};
}
