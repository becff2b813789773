#pragma once
// The doodle screen: the picture to draw on with the doodle view over the whole screen, a back
// button, and no navigation bar while it is shown. Sending closes the presented stack it lives
// in (the photo picker).

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "ZULPro/view/message/media/JPImagePainterDelegate.h"
#include "ZULPro/view/message/media/JPImagePainterView.h"
#include "oskit/ui/UIViewController.h"

class JPImagePainter : public oskit::ui::UIViewController, public JPImagePainterViewDelegate {
    OSKIT_CLASS(JPImagePainter, oskit::ui::UIViewController)

public:
    ~JPImagePainter() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void back();
    void imagePainterViewCancelButtonClicked(JPImagePainterView& view) override;
    void imagePainterView_saveButtonClicked(JPImagePainterView& view,
                                            const std::shared_ptr<oskit::ui::UIImage>& image) override;

    const std::shared_ptr<JPImagePainterView>& painterView() const { return painterView_; }
    void setDelegate(std::weak_ptr<JPImagePainterDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<oskit::ui::UIImage>& originalImage() const { return originalImage_; }
    void setOriginalImage(std::shared_ptr<oskit::ui::UIImage> image) { originalImage_ = std::move(image); }
    const std::string& painterTitle() const { return painterTitle_; }
    void setPainterTitle(std::string title) { painterTitle_ = std::move(title); }
    // Kept for the owner; the screen does not use them.
    std::any userInfo;
    std::function<void()> completedBlock;

private:
    std::shared_ptr<JPImagePainterView> painterView_;
    std::weak_ptr<JPImagePainterDelegate> delegate_;
    std::shared_ptr<oskit::ui::UIImage> originalImage_;
    std::string painterTitle_;
    oskit::NotificationCenter::ObserverId orientationObserver_ = 0;
};
