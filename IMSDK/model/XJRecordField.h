#pragma once

#include <optional>
#include <string>
#include <utility>

// A record field with its getter (named like the field) and its setter ("set" + Field).
// Records are plain data shared by reference, so accessors do nothing but read and store.
#define XJ_FIELD(Type, name, setter)                            \
public:                                                         \
    const Type& name() const { return name##_; }                \
    void setter(Type value) { name##_ = std::move(value); }     \
                                                                \
private:                                                        \
    Type name##_{};

// A text that can be absent; absent and empty differ.
#define XJ_TEXT(name, setter) XJ_FIELD(std::optional<std::string>, name, setter)
