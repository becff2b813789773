#pragma once
// The picture of a doodle with its drawing layer on top: the layer takes no touches itself;
// touches on the picture reach it through this view, and only in drawing mode is the picture
// touchable at all. A touch that begins also tells the delegate (the palette closes).

#include <cstdint>
#include <memory>

#include "ZULPro/view/message/media/HiddenCollectionViewDelegate.h"
#include "ZULPro/view/message/media/PainterView.h"
#include "oskit/ui/UIImageView.h"

class PainterZoomView : public oskit::ui::UIView {
    OSKIT_CLASS(PainterZoomView, oskit::ui::UIView)

public:
    explicit PainterZoomView(oskit::ui::CGRect frame) : UIView(frame) {}
    static std::shared_ptr<PainterZoomView> initWithFrame_andImage(oskit::ui::CGRect frame,
                                                                   std::shared_ptr<oskit::ui::UIImage> image);

    void resetFrame(oskit::ui::CGRect frame);
    std::int64_t painterModel() const { return painterModel_; }
    void setPainterModel(std::int64_t model);
    double brushWidth() const { return brushWidth_; }
    void setBrushWidth(double width);
    const oskit::ui::UIColor& brushColor() const { return brushColor_; }
    void setBrushColor(const oskit::ui::UIColor& color);
    void removeLastLine() { painterView_->removeLastLine(); }
    void removeAllLines() { painterView_->removeAllLines(); }
    void setDelegate(std::weak_ptr<HiddenCollectionViewDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<oskit::ui::UIImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<PainterView>& painterView() const { return painterView_; }

    void touchesBegan_withEvent(const std::vector<oskit::ui::UITouch>& touches, const oskit::ui::UIEvent& event) override;
    void touchesMoved_withEvent(const std::vector<oskit::ui::UITouch>& touches, const oskit::ui::UIEvent& event) override;

private:
    std::shared_ptr<oskit::ui::UIImageView> imageView_;
    std::shared_ptr<PainterView> painterView_;
    std::int64_t painterModel_ = 0;
    double brushWidth_ = 2;
    oskit::ui::UIColor brushColor_ = oskit::ui::UIColor::redColor();
    std::weak_ptr<HiddenCollectionViewDelegate> delegate_;
};
