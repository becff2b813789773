#pragma once
// The QR-code reader view: the camera's preview with a decoder behind it. While it runs, every
// frame of its camera session is read inside the scan crop, and the frames holding a code go to
// its delegate. The camera delivers landscape frames, shown turned a quarter clockwise, so the
// crop is given in the frame's own axes.

#include <memory>

#include "ZULPro/view/login/QRCodeReaderViewDelegate.h"
#include "oskit/device/CameraFrameSource.h"
#include "oskit/ui/UIView.h"

namespace oskit::ui {
class UIImage;
}

class QRCodeReaderView : public oskit::ui::UIView {
    OSKIT_CLASS(QRCodeReaderView, oskit::ui::UIView)

public:
    explicit QRCodeReaderView(oskit::ui::CGRect frame = {});
    ~QRCodeReaderView() override;

    void setReaderDelegate(std::weak_ptr<QRCodeReaderViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<QRCodeReaderViewDelegate> readerDelegate() const { return delegate_.lock(); }
    void setTorchMode(oskit::device::AVCaptureTorchMode mode) { session_->setTorchMode(mode); }
    void setSessionPreset(oskit::ui::CGSize preset) { session_->setSessionPreset(preset); }
    // Fractions of the frame; (0, 0, 1, 1) reads the whole frame.
    void setScanCrop(oskit::ui::CGRect crop) { scanCrop_ = crop; }
    oskit::ui::CGRect scanCrop() const { return scanCrop_; }

    void start();
    void stop();
    bool isRunning() const { return session_->isRunning(); }
    // The camera session whose frames the view reads.
    const std::shared_ptr<oskit::device::CameraFrameSource>& captureSession() const { return session_; }

    void drawRect(oskit::ui::CGContext& context, oskit::ui::CGRect rect) const override;

private:
    void readFrame(const std::shared_ptr<oskit::ui::UIImage>& frame);

    std::shared_ptr<oskit::device::CameraFrameSource> session_ = std::make_shared<oskit::device::CameraFrameSource>();
    std::weak_ptr<QRCodeReaderViewDelegate> delegate_;
    oskit::ui::CGRect scanCrop_{{0, 0}, {1, 1}};
    std::shared_ptr<oskit::ui::UIImage> preview_;
};
