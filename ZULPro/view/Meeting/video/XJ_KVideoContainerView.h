#pragma once
// The panes of the meeting window's video area and their layout: the own pane, the remote panes
// in the order they came, the split type (0 nothing laid out, 1 own pane only, 2 a large remote
// pane with the own pane as a thumbnail, 3 a 2 by 2 grid, 4 a 3 by 3 grid) and whether one pane
// fills the area. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ZULPro/view/Meeting/video/XJ_VSupportView.h"
#include "oskit/ui/UIView.h"

class TBUIVideoModuleKit;

class XJ_KVideoContainerView : public oskit::ui::UIView {
    OSKIT_CLASS(XJ_KVideoContainerView, oskit::ui::UIView)

public:
    using Pane = std::shared_ptr<XJ_VSupportView>;
    // The video kit the layout tells its scale types to.
    using VideoKitSource = std::function<TBUIVideoModuleKit*()>;

    // The own pane is made by the caller so that the call screen's area can use a pane of its own kind.
    XJ_KVideoContainerView(oskit::ui::CGRect frame, Pane localPane, VideoKitSource videoKit);
    ~XJ_KVideoContainerView() override;

    // Replaces any remote pane of the same uid, then puts the pane on top.
    void addSupportView(const Pane& pane);
    void removeSupportView(const Pane& pane);
    // The own pane when its uid matches, else the first remote pane of the uid.
    Pane findSupportView(uint16_t uid) const;
    const Pane& localSupportView() const { return localSupportView_; }
    const std::vector<Pane>& arrSupportViews() const { return arrSupportViews_; }

    // Ends full screen of the uid's pane; true when a pane was full screen and now is not.
    bool hiddeFullScreenVideo(uint16_t uid);
    // Ends full screen of whichever pane has it (own pane first).
    bool hiddeFullScreenVideo();
    // The render scale type of a remote video for the split type.
    void setVideoDisplayModel_Channel_SplitType(uint16_t uid, int64_t channel, uint64_t splitType);

    uint64_t videoSplitType() const { return videoSplitType_; }
    void setVideoSplitType(uint64_t type) { videoSplitType_ = type; }
    bool hasViewFullScreen() const { return hasViewFullScreen_; }
    void setHasViewFullScreen(bool on) { hasViewFullScreen_ = on; }

    void layoutSubviews() override;

protected:
    // Where the own pane sits beside one large remote pane.
    virtual oskit::ui::CGRect thumbnailFrame(double width, double height) const;

private:
    TBUIVideoModuleKit* videoKit() const { return videoKit_ ? videoKit_() : nullptr; }
    void layoutFullScreen(const oskit::ui::CGRect& bounds);
    void layoutOwnOnly(const oskit::ui::CGRect& bounds);
    void layoutLargeRemote(const oskit::ui::CGRect& bounds);
    void layoutGrid(const oskit::ui::CGRect& bounds, int perRow, int cells, double fontSize, bool setScale);

    VideoKitSource videoKit_;
    oskit::ui::CGRect preBounds_{};
    Pane localSupportView_;
    std::vector<Pane> arrSupportViews_;
    bool hasViewFullScreen_ = false;
    uint64_t videoSplitType_ = 0;
};
