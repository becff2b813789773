/*
 * Passes camera frames from the session to the decoder and on to the delegate, and paints the
 * latest one. start installs the frame handler before the session runs; readFrame then stores the
 * frame for drawRect, decodes it and reports any codes found.
 */
#include "ZULPro/view/login/QRCodeReaderView.h"

#include <algorithm>
#include <numbers>

#include "ZULPro/view/login/QRCodeDecoder.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIImage.h"

using namespace oskit::ui;

QRCodeReaderView::QRCodeReaderView(CGRect frame) : UIView(frame) {}

QRCodeReaderView::~QRCodeReaderView()
{
    // The handler goes first, so stopping the session cannot call into a view being destroyed.
    session_->setFrameHandler({});
    session_->stopRunning();
}

void QRCodeReaderView::start()
{
    if (session_->isRunning()) return;
    // A strong pointer would form a cycle, as the view owns the session and the session holds the
    // handler.
    std::weak_ptr<QRCodeReaderView> weak = std::static_pointer_cast<QRCodeReaderView>(shared_from_this());
    session_->setFrameHandler([weak](const std::shared_ptr<UIImage>& frame) {
        if (auto view = weak.lock()) view->readFrame(frame);
    });
    session_->startRunning();
}

void QRCodeReaderView::stop()
{
    session_->stopRunning();
}

void QRCodeReaderView::readFrame(const std::shared_ptr<UIImage>& frame)
{
    // A frame that arrives after stop is dropped, so the delegate hears nothing more from it.
    if (!frame || !session_->isRunning()) return;
    preview_ = frame;
    const auto symbols = QRCodeDecoder::symbolsInFrame(*frame, scanCrop_);
    if (symbols.empty()) return;
    if (auto delegate = delegate_.lock()) delegate->readerView_didReadSymbols(*this, symbols);
}

// The last frame, turned upright and filling the view.
void QRCodeReaderView::drawRect(CGContext& context, CGRect rect) const
{
    if (!preview_) return;
    const CGSize size = bounds().size;
    const CGSize frame = preview_->size();
    if (frame.width <= 0 || frame.height <= 0) return;
    // Turned a quarter, the frame's height spans the view's width.
    const double scale = std::max(size.width / frame.height, size.height / frame.width);
    // The origin moves to the view's centre before turning and scaling, so the frame can be drawn
    // centred on it. A 1136 x 640 frame in a 375 x 667 view takes the larger of 375 / 640 = 0.586
    // and 667 / 1136 = 0.587; the clip cuts what sticks out.
    context.saveGState();
    context.clipToRect(bounds());
    context.translateCTM(size.width / 2, size.height / 2);
    context.rotateCTM(std::numbers::pi / 2);
    context.scaleCTM(scale, scale);
    context.drawImage_inRect(*preview_, CGRectMake(-frame.width / 2, -frame.height / 2, frame.width, frame.height));
    context.restoreGState();
}
