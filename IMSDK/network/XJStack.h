#pragma once

#include <any>
#include <optional>
#include <string>
#include <vector>

// A last-in first-out stack of objects; the organisation parsers keep their path of open
// elements on it.
class XJStack {
public:
    void push(std::any object) { contents_.push_back(std::move(object)); }
    // Nothing when empty.
    std::optional<std::any> peek() const;
    std::optional<std::any> pop();
    bool isEmpty() const { return contents_.empty(); }
    void clear() { contents_.clear(); }
    std::string description() const { return "not impl in XJStack::description"; }

private:
    std::vector<std::any> contents_;
};
