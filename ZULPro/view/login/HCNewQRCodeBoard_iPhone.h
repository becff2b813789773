#pragma once
// The QR-code scanner: the camera filling the screen, a square scan window with a red line running
// down it, a hint above and a Cancel button below. It reads one code and hands its text to its
// delegate; what the text means is the delegate's business.

#include <memory>
#include <string>

#include "ZULPro/view/login/HCNewQRCodeBoardDelegate.h"
#include "ZULPro/view/login/QRCodeReaderView.h"
#include "oskit/board/Board.h"
#include "oskit/foundation/DelayedCall.h"
#include "oskit/foundation/Timer.h"

class HCNewQRCodeBoard_iPhone : public oskit::board::Board, public QRCodeReaderViewDelegate {
    OSKIT_CLASS(HCNewQRCodeBoard_iPhone, oskit::board::Board)

public:
    ~HCNewQRCodeBoard_iPhone() override;

    void setDelegate(std::weak_ptr<HCNewQRCodeBoardDelegate> delegate) { delegate_ = std::move(delegate); }
    // None until the scanner is set up, half a second after its views exist.
    const std::shared_ptr<QRCodeReaderView>& readerView() const { return readerView_; }
    const std::string& qrcode() const { return qrcode_; }
    oskit::ui::CGRect scanMaskRect() const { return scanMaskRect_; }
    const std::shared_ptr<oskit::ui::UIView>& qrLine() const { return qrLine_; }
    bool isScanTimerRunning() const { return scanTimer_ != nullptr; }

    void startScanTimer();
    void stopScanTimer();
    void dismissOverlayView();

    void onCreateViews() override;
    void onDidAppear() override;
    void onWillDisappear() override;

    void readerView_didReadSymbols(QRCodeReaderView& readerView, const std::vector<std::string>& symbols) override;

private:
    void initScanView();
    void initReaderView();
    void initTopView();
    void initSideBands();
    void initCancelButton();
    void scanViewAnimate();

    std::weak_ptr<HCNewQRCodeBoardDelegate> delegate_;
    std::shared_ptr<QRCodeReaderView> readerView_;
    std::string qrcode_;
    oskit::ui::CGRect scanMaskRect_;
    std::shared_ptr<oskit::ui::UIView> qrLine_;
    oskit::ui::CGFloat qrLineY_ = 0;
    std::unique_ptr<oskit::Timer> scanTimer_;
    oskit::DelayedCall setUpCall_;
};
