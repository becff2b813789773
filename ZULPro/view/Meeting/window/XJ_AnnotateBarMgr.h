#pragma once
// The live window's annotation bar: the kit's tool strip along the right edge of the shared view,
// full height, and the colour and width palette, which opens on the view's lower edge. The more
// item is handed to the owner, which opens its document browser.
#include <memory>

#include "DEVoviVIRER/src/conf/ui/antToolBar/TBSegmentedPicker.h"
#include "DEVoviVIRER/src/conf/ui/antToolBar/TouchEventDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntToolbarDelegate.h"
#include "ZULPro/view/Meeting/window/XJ_AnnotationBarDelegate.h"
#include "ZULPro/view/Meeting/window/XJ_AnnotationToolbar.h"

class XJ_AnnotateBarMgr : public TBSegmentedPickerDelegate,
                          public TBUIAntToolbarDelegate,
                          public TouchEventDelegate,
                          public std::enable_shared_from_this<XJ_AnnotateBarMgr> {
public:
    static std::shared_ptr<XJ_AnnotateBarMgr> init();
    ~XJ_AnnotateBarMgr() override;

    void createAntToolBar();
    void setAntToolBarWithParent(const std::shared_ptr<oskit::ui::UIView>& parent);
    void layoutViews();
    void setHiddenpaletteView();

    std::shared_ptr<XJ_AnnotationBarDelegate> annotationBarDelegate() const { return _annotationBarDelegate.lock(); }
    void setAnnotationBarDelegate(std::weak_ptr<XJ_AnnotationBarDelegate> delegate)
    {
        _annotationBarDelegate = std::move(delegate);
    }
    const std::shared_ptr<XJ_AnnotationToolbar>& annotateToolbar() const { return _annotationTool; }
    const std::shared_ptr<oskit::ui::UIView>& paletteView() const { return _paletteView; }
    const std::shared_ptr<TBSegmentedPicker>& colorPicker() const { return _colorPicker; }
    const std::shared_ptr<TBSegmentedPicker>& widthPicker() const { return _widthPicker; }

    void TBUIAntToolbar_ItemClick(oskit::ui::UIButton& button) override;
    void TBUIAntToolbar_ToolbarStatus(uint64_t status) override;
    void pushAnnotationTool() override;
    void picker_drawInContext_atIndex(TBSegmentedPicker& picker, oskit::ui::CGContext& context,
                                      size_t index) override;
    void picker_pickedIndex(TBSegmentedPicker& picker, size_t index) override;

private:
    XJ_AnnotateBarMgr() = default;
    void togglePalette();

    // Weak: the container that holds this manager is the parent.
    std::weak_ptr<oskit::ui::UIView> _parentView;
    std::shared_ptr<oskit::ui::UIView> _paletteView;
    std::shared_ptr<TBSegmentedPicker> _colorPicker;
    std::shared_ptr<TBSegmentedPicker> _widthPicker;
    std::shared_ptr<XJ_AnnotationToolbar> _annotationTool;
    std::weak_ptr<XJ_AnnotationBarDelegate> _annotationBarDelegate;
};
