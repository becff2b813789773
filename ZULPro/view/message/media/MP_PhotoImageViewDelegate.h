#pragma once

// Hears the taps on a picture page.
class MP_PhotoImageViewDelegate {
public:
    virtual ~MP_PhotoImageViewDelegate() = default;
    virtual void singleTapTheImageView() {}
    virtual void longTapTheImageView() {}
};
