#pragma once
// One pane of the meeting window's video area: the user and channel it shows, whether it fills
// the area, and a name label. The own pane (tag 20) keeps the camera's picture size and lays its
// video out aspect-filled; other panes give their video the whole pane. A double tap is told to
// the delegate while the pane has a size. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITapGestureRecognizer.h"
#include "oskit/ui/UIView.h"

class XJ_VSupportViewDelegate;

class XJ_VSupportView : public oskit::ui::UIView {
    OSKIT_CLASS(XJ_VSupportView, oskit::ui::UIView)

public:
    static constexpr long kLocalPaneTag = 20;

    XJ_VSupportView();
    ~XJ_VSupportView() override;

    void setFontSize(double size);
    void setVideoName_isShow(const std::string& name, bool show);

    bool bFullScreen() const { return bFullScreen_; }
    void setBFullScreen(bool on) { bFullScreen_ = on; }
    bool isLocalView() const { return isLocalView_; }
    void setIsLocalView(bool on) { isLocalView_ = on; }
    uint16_t uid() const { return uid_; }
    void setUid(uint16_t uid) { uid_ = uid; }
    int64_t channelID() const { return channelID_; }
    void setChannelID(int64_t channel) { channelID_ = channel; }
    // Not owned: the video area that holds the pane clears it before it goes.
    XJ_VSupportViewDelegate* delegate() const { return delegate_; }
    void setDelegate(XJ_VSupportViewDelegate* delegate) { delegate_ = delegate; }
    oskit::ui::CGSize videoResolution() const { return videoResolution_; }
    void setVideoResolution(oskit::ui::CGSize size) { videoResolution_ = size; }
    const std::shared_ptr<oskit::ui::UILabel>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<oskit::ui::UITapGestureRecognizer>& doubleTapGestrue() const { return doubleTapGestrue_; }

    void layoutSubviews() override;
    // What a double tap does once it is recognised.
    virtual void doubleTapped();

private:
    void layoutLocalVideo(const oskit::ui::CGRect& bounds);

    std::shared_ptr<oskit::ui::UITapGestureRecognizer> doubleTapGestrue_;
    std::shared_ptr<oskit::ui::UILabel> nameLabel_;
    bool bFullScreen_ = false;
    bool isLocalView_ = false;
    uint16_t uid_ = 0;
    int64_t channelID_ = 0;
    XJ_VSupportViewDelegate* delegate_ = nullptr;
    oskit::ui::CGSize videoResolution_{};
};
