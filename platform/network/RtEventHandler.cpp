/*
 * Fallbacks for events a handler does not override: each asserts and answers -1, which the reactor
 * treats as a failure leading to removal.
 */
#include "platform/network/RtEventHandler.h"

#include "platform/network/RtLog.h"

int IRtEventHandler::OnInput(RT_HANDLE)
{
    RT_ASSERTE(!"IRtEventHandler::OnInput");
    return -1;
}

int IRtEventHandler::OnOutput(RT_HANDLE)
{
    RT_ASSERTE(!"IRtEventHandler::OnOutput");
    return -1;
}

int IRtEventHandler::OnException(RT_HANDLE)
{
    RT_ASSERTE(!"IRtEventHandler::OnException");
    return -1;
}

int IRtEventHandler::OnClose(RT_HANDLE, MASK)
{
    RT_ASSERTE(!"IRtEventHandler::OnClose");
    return -1;
}
