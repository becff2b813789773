#pragma once
#include <memory>

#include "oskit/ui/UIImage.h"

class JPImagePainterView;

// Hears the doodle view's cancel and the rendered picture it sent.
class JPImagePainterViewDelegate {
public:
    virtual ~JPImagePainterViewDelegate() = default;
    virtual void imagePainterViewCancelButtonClicked(JPImagePainterView& view) {}
    virtual void imagePainterView_saveButtonClicked(JPImagePainterView& view,
                                                    const std::shared_ptr<oskit::ui::UIImage>& image) {}
};
