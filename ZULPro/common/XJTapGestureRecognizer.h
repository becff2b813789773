#pragma once
// A tap recogniser that carries a number telling its handler which item was tapped.

#include <cstdint>

#include "oskit/ui/UITapGestureRecognizer.h"

class XJTapGestureRecognizer : public oskit::ui::UITapGestureRecognizer {
public:
    using oskit::ui::UITapGestureRecognizer::UITapGestureRecognizer;

    std::int64_t xjTag() const { return xjTag_; }
    void setXjTag(std::int64_t tag) { xjTag_ = tag; }

private:
    std::int64_t xjTag_ = 0;
};
