/*
 * Stacks a picture and a drawing layer of the same size and keeps the two in step. Mode and brush
 * settings are stored here and copied to the layer, and touches are handed on to it. The factory
 * creates both child views, and the other methods use them unchecked, so an object made by the
 * constructor alone is not ready for use.
 */
#include "ZULPro/view/message/media/PainterZoomView.h"

using namespace oskit::ui;

std::shared_ptr<PainterZoomView> PainterZoomView::initWithFrame_andImage(CGRect frame, std::shared_ptr<UIImage> image)
{
    auto view = std::make_shared<PainterZoomView>(frame);
    view->imageView_ = std::make_shared<UIImageView>(CGRect{{0, 0}, frame.size});
    view->imageView_->setImage(std::move(image));
    view->imageView_->setBackgroundColor(UIColor::clearColor());
    // Matches the initial mode of 0, which is not the drawing mode; setPainterModel switches this
    // on.
    view->imageView_->setUserInteractionEnabled(false);
    view->painterView_ = std::make_shared<PainterView>(view->imageView_->frame());
    view->painterView_->setBackgroundColor(UIColor::clearColor());
    view->painterView_->setOpaque(false);
    view->painterView_->setBrushColor(view->brushColor_);
    view->painterView_->setBrushWidth(view->brushWidth_);
    view->painterView_->setUserInteractionEnabled(false);
    view->addSubview(view->imageView_);
    // Added after the picture so that it lies above it; its clear, non-opaque background lets the
    // picture show through.
    view->addSubview(view->painterView_);
    return view;
}

// Both children get the new size together, so positions on the layer still match the picture's
// frame. Strokes already drawn keep their coordinates and are not rescaled.
void PainterZoomView::resetFrame(CGRect frame)
{
    setFrame(frame);
    imageView_->setFrame({{0, 0}, frame.size});
    painterView_->setFrame(imageView_->frame());
}

void PainterZoomView::setPainterModel(std::int64_t model)
{
    painterModel_ = model;
    painterView_->setPainterModel(model);
    imageView_->setUserInteractionEnabled(model == PainterView::kDrawingModel);
}

void PainterZoomView::setBrushWidth(double width)
{
    brushWidth_ = width;
    painterView_->setBrushWidth(width);
}

void PainterZoomView::setBrushColor(const UIColor& color)
{
    brushColor_ = color;
    painterView_->setBrushColor(color);
}

void PainterZoomView::touchesBegan_withEvent(const std::vector<UITouch>& touches, const UIEvent& event)
{
    painterView_->touchesBegan_withEvent(touches, event);
    // The delegate is told whatever the mode is; the drawing layer checks the mode for itself.
    if (auto delegate = delegate_.lock()) delegate->hideCollectionView();
}

void PainterZoomView::touchesMoved_withEvent(const std::vector<UITouch>& touches, const UIEvent& event)
{
    painterView_->touchesMoved_withEvent(touches, event);
}
