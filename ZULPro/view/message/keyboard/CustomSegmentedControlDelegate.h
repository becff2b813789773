#pragma once
// What a segmented button bar reports: touches on a segment, by its index.

class CustomSegmentedControl;

class CustomSegmentedControlDelegate {
public:
    virtual ~CustomSegmentedControlDelegate() = default;
    virtual void touchDownAtSegmentIndex(unsigned long index) {}
    virtual void touchUpInsideSegmentIndex(unsigned long index) {}
    virtual void touchUpOutsideSegmentIndex(unsigned long index) {}
};
