#pragma once
// Who hears a video pane's double tap.

class XJ_VSupportView;

class XJ_VSupportViewDelegate {
public:
    virtual ~XJ_VSupportViewDelegate() = default;
    virtual void VSupportViewDelegate_updateRect(XJ_VSupportView& pane) = 0;
};
