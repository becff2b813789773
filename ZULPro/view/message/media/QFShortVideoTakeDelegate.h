#pragma once

// The reports of the short-video take button and of its control strip; a receiver implements
// what it handles.
class QFShortVideoTakeDelegate {
public:
    virtual ~QFShortVideoTakeDelegate() = default;
    virtual void onTap() {}
    virtual void onMoveUp() {}
    virtual void onMoveBack() {}
    virtual void onTouchDown() {}
    virtual void onTouchUp() {}
    virtual void onDismiss() {}
    virtual void reMakeVideo() {}
    virtual void finishTakeVideo() {}
    virtual void recordedTime(double seconds) {}
};
