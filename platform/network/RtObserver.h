#pragma once

// How the runtime tells an object that an asynchronous step finished.
class IRtObserver {
public:
    virtual void OnObserve(const char* aTopic, void* aData = nullptr) = 0;

protected:
    virtual ~IRtObserver() = default;
};
