#pragma once
// Who hears a call pane's double tap.

class IM_VSupportView;

class IM_VSupportViewDelegate {
public:
    virtual ~IM_VSupportViewDelegate() = default;
    virtual void IM_VSupportViewDelegate_updateRect(IM_VSupportView& pane) = 0;
};
