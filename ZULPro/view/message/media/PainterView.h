#pragma once
// The drawing layer of a doodle: freehand strokes, each a width, a colour and the positions the
// finger moved through, drawn oldest first as straight segments between those positions. Only
// the drawing mode draws.

#include <cstdint>
#include <vector>

#include "oskit/ui/UIView.h"

struct PainterStroke {
    double brushWidth = 0;
    oskit::ui::UIColor brushColor;
    std::vector<oskit::ui::CGPoint> pointArray;
};

class PainterView : public oskit::ui::UIView {
    OSKIT_CLASS(PainterView, oskit::ui::UIView)

public:
    static constexpr std::int64_t kDrawingModel = 2;

    explicit PainterView(oskit::ui::CGRect frame) : UIView(frame) {}

    void touchesBegan_withEvent(const std::vector<oskit::ui::UITouch>& touches, const oskit::ui::UIEvent& event) override;
    void touchesMoved_withEvent(const std::vector<oskit::ui::UITouch>& touches, const oskit::ui::UIEvent& event) override;
    void drawRect(oskit::ui::CGContext& context, oskit::ui::CGRect rect) const override;
    void removeLastLine();
    void removeAllLines();

    const std::vector<PainterStroke>& linesArray() const { return linesArray_; }
    std::int64_t painterModel() const { return painterModel_; }
    void setPainterModel(std::int64_t model) { painterModel_ = model; }
    double brushWidth() const { return brushWidth_; }
    void setBrushWidth(double width) { brushWidth_ = width; }
    const oskit::ui::UIColor& brushColor() const { return brushColor_; }
    void setBrushColor(const oskit::ui::UIColor& color) { brushColor_ = color; }

private:
    std::vector<PainterStroke> linesArray_;
    std::int64_t painterModel_ = 0;
    double brushWidth_ = 2;
    oskit::ui::UIColor brushColor_ = oskit::ui::UIColor::redColor();
};
