/*
 * Keeps one layer fitted inside the view's border and passes the border settings on to the view's
 * own layer.
 */
#pragma once
#include <memory>

#include "oskit/ui/CALayer.h"
#include "oskit/ui/UIView.h"

// Shows a layer (the camera's preview) inset by the view's border width.
class VideoView : public oskit::ui::UIView {
  OSKIT_CLASS(VideoView, oskit::ui::UIView)

 public:
  explicit VideoView(oskit::ui::CGRect aFrame = {});

  const std::shared_ptr<oskit::ui::CALayer>& videoLayer() const { return _videoLayer; }
  void setVideoLayer(const std::shared_ptr<oskit::ui::CALayer>& aLayer);
  double borderWidth() const { return _borderWidth; }
  void setBorderWidth(double aWidth);
  void setBorderColor(const oskit::ui::UIColor& aColor);
  oskit::ui::CGSize resolution() const { return _resolution; }
  void setResolution(oskit::ui::CGSize aResolution) { _resolution = aResolution; }
  void layoutSubviews() override;
  void awakeFromNib() {}

 private:
  std::shared_ptr<oskit::ui::CALayer> _videoLayer;
  // Held here as well because layoutSubviews computes the inset from it.
  double _borderWidth = 0;
  // Only stored and handed back; the layout does not use it.
  oskit::ui::CGSize _resolution;
};
