#pragma once
// The progress ring of the take button, above its discs: a green arc from the top, clockwise,
// as far as the stroke end (0 to 1).

#include "oskit/ui/UIView.h"

class QFShortVideoRingView : public oskit::ui::UIView {
    OSKIT_CLASS(QFShortVideoRingView, oskit::ui::UIView)

public:
    static constexpr double kLineWidth = 4;

    explicit QFShortVideoRingView(oskit::ui::CGRect frame);

    double strokeEnd() const { return strokeEnd_; }
    void setStrokeEnd(double end) { strokeEnd_ = end; }
    void drawRect(oskit::ui::CGContext& context, oskit::ui::CGRect rect) const override;

private:
    double strokeEnd_ = 0;
};
