#pragma once
// Runs a functor on the thread with a given id, waiting for its result or not.

#include "platform/network/RtDefines.h"
#include "platform/network/RtFunctor.h"

class CThreadSwitch {
public:
    // Runs inline on the target thread itself; 10005 when no thread has the id (the caller then
    // still owns the functor).
    static RtResult SwitchToThreadSyn(Function::Functor* pFunctor, RT_THREAD_ID aThreadId);
    static RtResult SwitchToThreadAsyn(Function::Functor* pFunctor, RT_THREAD_ID aThreadId);
};
