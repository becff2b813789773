#pragma once
// The emoticon board: the app's own emoticons of the bundle's "faceMap.plist" ("smiley_<n>" →
// bracketed name), 31 to a page in four rows of eight, the last key of every page deleting.
// Every emoticon is on a page the board scrolls to and every page has its dot.

#include <json/value.h>

#include <memory>

#include "ZULPro/view/message/keyboard/FaceBoardDelegate.h"
#include "ZULPro/view/message/keyboard/FaceButton.h"
#include "oskit/ui/UIPageControl.h"
#include "oskit/ui/UIScrollView.h"
#include "oskit/ui/UITextField.h"
#include "oskit/ui/UITextView.h"

class FaceBoard : public oskit::ui::UIView, public oskit::ui::UIScrollViewDelegate {
    OSKIT_CLASS(FaceBoard, oskit::ui::UIView)

public:
    static constexpr const char* MAP_RESOURCE = "faceMap.plist";
    static constexpr double HEIGHT = 179;
    static constexpr long FACES_PER_PAGE = 31;
    static constexpr long MAX_FACES = 93;  // three pages
    static constexpr double ROW_HEIGHT = 40;

    FaceBoard();
    // Builds the whole board: the map and every picture are read here.
    static std::shared_ptr<FaceBoard> init();

    // The bundle's map, or an empty dictionary when it is missing or unreadable.
    static Json::Value loadFaceMap();
    // How many pages the board has for a map of the given size (at least one).
    static long pageCountForFaces(long count);

    const Json::Value& faceMap() const { return faceMap_; }
    const std::shared_ptr<oskit::ui::UIScrollView>& faceView() const { return faceView_; }
    const std::shared_ptr<oskit::ui::UIPageControl>& facePageControl() const { return facePageControl_; }
    std::shared_ptr<FaceBoardDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<FaceBoardDelegate> delegate) { delegate_ = std::move(delegate); }
    // Text targets a host may attach; the chat input attaches none.
    std::shared_ptr<oskit::ui::UITextField> inputTextField;
    std::shared_ptr<oskit::ui::UITextView> inputTextView;

    void faceButton(oskit::ui::UIControl& sender);
    void backFace();
    void pageChange();
    void scrollViewDidEndDecelerating(oskit::ui::UIScrollView& scrollView) override;

private:
    void build();
    void addFaceKey(long number, double pageWidth);
    void addDeleteKey(long page, double pageWidth);

    Json::Value faceMap_;
    std::shared_ptr<oskit::ui::UIScrollView> faceView_;
    std::shared_ptr<oskit::ui::UIPageControl> facePageControl_;
    std::weak_ptr<FaceBoardDelegate> delegate_;
};
