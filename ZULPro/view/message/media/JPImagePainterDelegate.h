#pragma once

class JPImagePainter;

// The owner of a doodle screen: told when the user cancels it.
class JPImagePainterDelegate {
public:
    virtual ~JPImagePainterDelegate() = default;
    virtual void imagePainterDidClickCancelButton(JPImagePainter& painter) {}
    virtual void imagePainter_saveButtonClicked(JPImagePainter& painter) {}
};
