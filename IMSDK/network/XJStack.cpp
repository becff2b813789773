/*
 * Reads or removes the newest object; both check for emptiness first, because back() on an empty
 * vector is undefined.
 */
#include "IMSDK/network/XJStack.h"

std::optional<std::any> XJStack::peek() const {
    if (contents_.empty()) {
        return std::nullopt;
    }
    return contents_.back();
}

std::optional<std::any> XJStack::pop() {
    if (contents_.empty()) {
        return std::nullopt;
    }
    std::any top = std::move(contents_.back());
    contents_.pop_back();
    return top;
}
