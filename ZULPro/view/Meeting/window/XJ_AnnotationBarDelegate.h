#pragma once
// The meeting window's side of its annotation bar: the more item opens the document browser.

namespace oskit::ui {
class UIButton;
}

class XJ_AnnotationBarDelegate {
public:
    virtual ~XJ_AnnotationBarDelegate() = default;
    virtual void annotionBarButton(oskit::ui::UIButton& button) {}
};
