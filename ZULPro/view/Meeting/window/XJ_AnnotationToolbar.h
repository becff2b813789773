#pragma once
// The live window's annotation strip: a handle and, beside it, the panel of the kit's brush,
// eraser, palette and more buttons, spread over the strip's full height in quarters.
#include <memory>
#include <string>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/antToolBar/TouchEventDelegate.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UIView.h"

class XJ_AnnotationToolbar : public oskit::ui::UIView {
    OSKIT_CLASS(XJ_AnnotationToolbar, oskit::ui::UIView)

public:
    // Tags of the kit's tool buttons that the strip holds.
    enum ToolTag : long { kBrushTag = 1, kEraserTag = 2, kPaletteTag = 3, kMoreTag = 6 };
    // The size of a picture of the app's bundle; empty when there is none.
    static oskit::ui::CGSize pictureSize(const std::string& name);

    static std::shared_ptr<XJ_AnnotationToolbar> initWitBtnArr(
        const std::vector<std::shared_ptr<oskit::ui::UIButton>>& buttons);

    void layoutViews();
    // True slides the panel out (hides it), false slides it in; the handle's look is left alone.
    void slideAnnotationTool(bool hide);

    bool isHiddenToolBar() const { return _hiddenToolBar; }
    std::shared_ptr<TouchEventDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(std::weak_ptr<TouchEventDelegate> delegate) { _delegate = std::move(delegate); }
    const std::shared_ptr<oskit::ui::UIButton>& handle() const { return moveBtn; }
    const std::shared_ptr<oskit::ui::UIButton>& docBrowseButton() const { return docBrowseBtn; }

private:
    void operateTool(bool hide);
    void btnPress();

    std::shared_ptr<oskit::ui::UIImageView> imageView;
    std::shared_ptr<oskit::ui::UIView> bg;
    std::shared_ptr<oskit::ui::UIButton> brushBtn;
    std::shared_ptr<oskit::ui::UIButton> eraserBtn;
    std::shared_ptr<oskit::ui::UIButton> setBtn;
    std::shared_ptr<oskit::ui::UIButton> moveBtn;
    std::shared_ptr<oskit::ui::UIButton> docBrowseBtn;
    bool _hiddenToolBar = true;
    std::weak_ptr<TouchEventDelegate> _delegate;
};
