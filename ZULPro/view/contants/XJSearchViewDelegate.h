#pragma once
// What the global search screen tells the screen that opened it.

class XJSearchViewDelegate {
public:
    virtual ~XJSearchViewDelegate() = default;
    virtual void onSearchCancelClick() {}
};
