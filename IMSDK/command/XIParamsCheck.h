#pragma once

// A command's parameter object: tells whether every value that the command requires is present.
// The managers send whatever the object holds; the check is offered to callers.
class XIParamsCheck {
public:
    virtual ~XIParamsCheck() = default;
    virtual bool isAvailable() const = 0;
};
