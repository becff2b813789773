#pragma once
// Reports (does not refuse) use of a single-thread object from a foreign thread.

#include "platform/network/RtDefines.h"

#include <string>

class CRtEnsureSingleThread {
public:
    explicit CRtEnsureSingleThread(const char* aClassName);

    void EnsureSingleThread() const;
    void BindToCurrentThread();
    RT_THREAD_ID GetOwnerThreadId() const { return m_ThreadIdOpen; }

private:
    RT_THREAD_ID m_ThreadIdOpen;
    std::string m_strClassName;
};
