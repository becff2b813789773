#pragma once
// The full-screen image browser: a window of its own that pages through a set of pictures. In
// picture mode it is given ready pictures (or their addresses) as zoomable pages side by side
// with a page indicator; a tap closes it and a long press saves the current picture to the
// album. In attachment mode it is given the pictures' attachments and decodes each page from
// its downloaded file only when the pager asks for it, with a "Save" button. The company's
// watermark lies on top when the account asks for it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/model/XJAttach.h"
#include "ZULPro/view/message/media/MP_AutoSlideScrollView.h"
#include "ZULPro/view/message/media/MP_PhotoImageViewDelegate.h"
#include "oskit/ui/NSError.h"
#include "oskit/ui/UIAlertView.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIGestureRecognizer.h"
#include "oskit/ui/UIPageControl.h"
#include "oskit/ui/UIScrollView.h"
#include "oskit/ui/UIWindow.h"

class MP_ImageBrowser : public oskit::ui::UIWindow,
                        public oskit::ui::UIScrollViewDelegate,
                        public MP_PhotoImageViewDelegate,
                        public oskit::ui::UIGestureRecognizerDelegate,
                        public oskit::ui::UIAlertViewDelegate {
    OSKIT_CLASS(MP_ImageBrowser, oskit::ui::UIWindow)

public:
    static constexpr long kPageTagBase = 100;
    static constexpr std::uint64_t kLargestFileShown = 8 * 1024 * 1024;
    static constexpr double kAnimationSeconds = 0.3;
    static constexpr double kSaveAlertSeconds = 1.0;

    explicit MP_ImageBrowser(oskit::ui::CGRect frame) : UIWindow(frame) {}

    static std::shared_ptr<MP_ImageBrowser> initWithFrame_images(oskit::ui::CGRect frame,
                                                                 std::vector<std::shared_ptr<oskit::ui::UIImage>> images);
    static std::shared_ptr<MP_ImageBrowser> initWithFrame_imageURLs(oskit::ui::CGRect frame,
                                                                    const std::vector<std::string>& urls);
    static std::shared_ptr<MP_ImageBrowser> initWithFrame_attachs(oskit::ui::CGRect frame,
                                                                  std::vector<std::shared_ptr<XJAttach>> attachs);
    // One browser made on first use, the size of the screen.
    static std::shared_ptr<MP_ImageBrowser> sharedInstance();

    std::int64_t selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(std::int64_t index);
    void show();
    void dismiss();

    // The picture of a downloaded attachment for its page: none above the size limit (the file
    // is not read), "UndownloadImage" when the file is missing or is no picture the decoder
    // takes (pictures above its pixel limit are refused before decoding).
    static std::shared_ptr<oskit::ui::UIImage> pictureOfAttachment(const XJAttach& attach);

    void singleTapTheImageView() override;
    void longTapTheImageView() override;
    void saveImageToPhotos(const std::shared_ptr<oskit::ui::UIImage>& image);
    void saveImage();
    void image_didFinishSavingWithError_contextInfo(const oskit::ui::NSError* error);
    void alertViewDismiss(oskit::ui::UIAlertView& alert);

    void scrollViewDidScroll(oskit::ui::UIScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(oskit::ui::UIScrollView& scrollView) override;
    bool gestureRecognizer_shouldReceiveTouch(oskit::ui::UIGestureRecognizer& recognizer,
                                              oskit::ui::UIView* touchedView) override;

    const std::shared_ptr<oskit::ui::UIScrollView>& browseScrollView() const { return browseScrollView_; }
    const std::shared_ptr<oskit::ui::UIPageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<MP_AutoSlideScrollView>& contentScrollView() const { return contentScrollView_; }
    const std::vector<std::shared_ptr<XJAttach>>& attachArray() const { return attachArray_; }
    void setAttachArray(std::vector<std::shared_ptr<XJAttach>> attachs) { attachArray_ = std::move(attachs); }
    bool useCache() const { return useCache_; }
    void setUseCache(bool on) { useCache_ = on; }
    const std::shared_ptr<oskit::ui::UIButton>& saveButton() const { return saveButton_; }

private:
    void buildPictureMode(const std::vector<std::shared_ptr<oskit::ui::UIView>>& pages);
    void buildAttachmentMode();
    void addSaveButton();
    void addWaterMarkWhenAsked();
    oskit::ui::CGFloat pageHeight() const;
    std::vector<std::shared_ptr<class MP_PhotoImageView>> photoPages() const;

    std::shared_ptr<oskit::ui::UIScrollView> browseScrollView_;
    std::shared_ptr<oskit::ui::UIPageControl> pageControl_;
    std::vector<std::shared_ptr<oskit::ui::UIImage>> allImageArray_;
    bool useCache_ = false;
    std::int64_t selectedIndex_ = 0;
    std::shared_ptr<MP_AutoSlideScrollView> contentScrollView_;
    std::vector<std::shared_ptr<XJAttach>> attachArray_;
    std::shared_ptr<oskit::ui::UIButton> saveButton_;
    std::shared_ptr<oskit::ui::UIAlertView> resultAlert_;
};
