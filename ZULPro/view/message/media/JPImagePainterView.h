/*
 * Declares a view that both contains its controls and listens to them: it is data source and
 * delegate for a collection view, answers a scroll view's zoom callbacks and implements
 * hideCollectionView. The constructor takes a frame only, so a view with a picture comes from the
 * static factory, which also receives the view type. The controls are held by shared_ptr for as
 * long as the view lives, while the delegate is held weakly and may disappear first. Public
 * actions take no arguments and therefore work from the view's own fields.
 */
#pragma once
// The whole doodle screen's content: a title bar, the picture fitted into a zoomable drawing
// area, a palette of seven colours, and a bottom bar with undo, palette, save to the album and
// send. Sending renders picture and strokes at the picture's unzoomed size and posts them as
// "SendHandWritingImageNotification".

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZULPro/view/message/media/HiddenCollectionViewDelegate.h"
#include "ZULPro/view/message/media/JPImagePainterViewDelegate.h"
#include "ZULPro/view/message/media/PainterZoomView.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UICollectionView.h"
#include "oskit/ui/UILabel.h"

// The zoom overrides further down come in through one of these bases, since no scroll view
// delegate is listed by itself. Dropping or changing a base can therefore break methods that seem
// unrelated to it.
class JPImagePainterView : public oskit::ui::UIView,
                           public oskit::ui::UICollectionViewDelegate,
                           public oskit::ui::UICollectionViewDataSource,
                           public HiddenCollectionViewDelegate {
    OSKIT_CLASS(JPImagePainterView, oskit::ui::UIView)

public:
    // Observers have to register under exactly this string; using the constant on both sides keeps
    // them in step.
    static constexpr const char* kSendNotification = "SendHandWritingImageNotification";
    static constexpr double kDoodleBrushWidth = 5;
    static constexpr std::int64_t kRenderDelayMillis = 100;

    // Passes on the frame alone: originalImage_ stays null and viewType_ stays 0. Use the factory
    // below to get a view that has a picture.
    explicit JPImagePainterView(oskit::ui::CGRect frame) : UIView(frame) {}
    ~JPImagePainterView() override;
    static std::shared_ptr<JPImagePainterView> initWithFrame_originalImage_andViewType(
        oskit::ui::CGRect frame, std::shared_ptr<oskit::ui::UIImage> image, std::int64_t viewType);

    void eraseButtonAction();
    void brushStatusButtonAction();
    void saveButtonAction();
    void sendBAMessage();
    void cancelButtonAction();
    void hideCollectionView() override;
    // Lays the bars and the drawing area out for the screen's current orientation.
    void orientationChanged();

    // The picture with the strokes, at the picture's unzoomed size and the screen's scale.
    std::shared_ptr<oskit::ui::UIImage> renderedPicture() const;

    // Only a weak reference is kept, so the caller must own the delegate elsewhere; one held by
    // nothing else is gone as soon as the caller lets go of it.
    void setDelegate(std::weak_ptr<JPImagePainterViewDelegate> delegate) { delegate_ = std::move(delegate); }
    void setTitle(const std::string& title);
    // These getters return references to the members, not new owners. Copy the shared_ptr if the
    // control has to outlive this view.
    const std::shared_ptr<PainterZoomView>& painterZoomView() const { return painterZoomView_; }
    const std::shared_ptr<oskit::ui::UIScrollView>& myScrollView() const { return myScrollView_; }
    const std::shared_ptr<oskit::ui::UICollectionView>& colorView() const { return colorView_; }
    const std::shared_ptr<oskit::ui::UIButton>& eraseButton() const { return eraseButton_; }
    const std::shared_ptr<oskit::ui::UIButton>& brushStatusButton() const { return brushStatusButton_; }
    const std::shared_ptr<oskit::ui::UIButton>& saveButton() const { return saveButton_; }
    const std::shared_ptr<oskit::ui::UIButton>& sendButton() const { return sendButton_; }
    const std::vector<oskit::ui::UIColor>& colorsArr() const { return colorsArr_; }
    double scale() const { return scale_; }

    long collectionView_numberOfItemsInSection(oskit::ui::UICollectionView& view, long section) override;
    std::shared_ptr<oskit::ui::UICollectionViewCell> collectionView_cellForItemAtIndexPath(
        oskit::ui::UICollectionView& view, oskit::ui::NSIndexPath indexPath) override;
    void collectionView_didSelectItemAtIndexPath(oskit::ui::UICollectionView& view,
                                                 oskit::ui::NSIndexPath indexPath) override;
    // The scroll view asks here which of its subviews to scale during a pinch, and calls
    // scrollViewDidZoom as the scale changes.
    std::shared_ptr<oskit::ui::UIView> viewForZoomingInScrollView(oskit::ui::UIScrollView& scrollView) override;
    void scrollViewDidZoom(oskit::ui::UIScrollView& scrollView) override;

private:
    void buildTopBar();
    void buildDrawingArea();
    void buildPalette();
    void buildBottomBar();
    oskit::ui::CGRect fittedPictureFrame() const;
    void centreZoomView();
    void setScrollDelegateActive(bool active);
    std::shared_ptr<JPImagePainterView> self();

    std::shared_ptr<oskit::ui::UIImage> originalImage_;
    std::int64_t viewType_ = 0;
    std::shared_ptr<oskit::ui::UIView> topView_;
    std::shared_ptr<oskit::ui::UILabel> titleLabel_;
    std::shared_ptr<oskit::ui::UIView> topSeparatorLine_;
    std::shared_ptr<oskit::ui::UIScrollView> myScrollView_;
    std::shared_ptr<PainterZoomView> painterZoomView_;
    std::shared_ptr<oskit::ui::UIView> bottomView_;
    std::shared_ptr<oskit::ui::UIButton> cancelButton_;
    std::shared_ptr<oskit::ui::UIButton> saveButton_;
    std::shared_ptr<oskit::ui::UIButton> brushStatusButton_;
    std::shared_ptr<oskit::ui::UIButton> eraseButton_;
    std::shared_ptr<oskit::ui::UIButton> sendButton_;
    // Empty until an index path is stored, so test it before reading; a default index path could
    // not be told apart from a real first cell.
    std::optional<oskit::ui::NSIndexPath> lastIndexPath_;
    std::vector<oskit::ui::UIColor> colorsArr_;
    oskit::ui::UIColor selectedColor_;
    std::shared_ptr<oskit::ui::UICollectionView> colorView_;
    double scale_ = 1;
    // Must be locked before each use, as the delegate may already be destroyed.
    std::weak_ptr<JPImagePainterViewDelegate> delegate_;
    oskit::NotificationCenter::ObserverId orientationObserver_ = 0;
};
