/*
 * Reads and changes a loop's stop flag behind a check of the calling thread; clearing it asserts
 * that it was set.
 */
#include "platform/network/RtStopFlag.h"

#include "platform/network/RtLog.h"

bool CRtStopFlag::IsStopFlagSet() const
{
    m_Est.EnsureSingleThread();
    return stoppedflag_.load();
}

void CRtStopFlag::ClearStopFlag()
{
    m_Est.EnsureSingleThread();
    RT_ASSERTE(stoppedflag_.load());
    stoppedflag_.store(false);
}

void CRtStopFlag::SetStopFlag()
{
    m_Est.EnsureSingleThread();
    stoppedflag_.store(true);
}
