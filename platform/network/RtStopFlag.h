#pragma once
// Stop flag of a loop, used on the loop's own thread; it starts set.

#include "platform/network/RtEnsureSingleThread.h"

#include <atomic>

class CRtStopFlag {
public:
    CRtStopFlag() : m_Est("CRtStopFlag") {}

    bool IsStopFlagSet() const;
    void ClearStopFlag();
    void SetStopFlag();
    // For the one caller that stops the loop from another thread.
    void SetStopFlagFromAnyThread() { stoppedflag_.store(true); }
    void BindStopFlagToCurrentThread() { m_Est.BindToCurrentThread(); }

private:
    CRtEnsureSingleThread m_Est;
    std::atomic<bool> stoppedflag_{true};
};
