/*
 * Keeps one slot per descriptor in a flat array, so finding, binding and unbinding are a range
 * check and an index. Open sizes the array from the process's open-file limit and must succeed
 * before registrations can be made; Close frees it and sets the size to zero, after which every
 * descriptor fails the range check. The slots hold plain handler pointers that the table never
 * deletes. No method takes a lock, so callers must serialise access themselves.
 */
#include "platform/network/RtEventHandlerRepository.h"

#include "platform/network/RtLog.h"

#include <sys/resource.h>

#include <cerrno>

namespace {
constexpr int kWantedHandlers = 8192;
}

CRtEventHandlerRepository::~CRtEventHandlerRepository()
{
    RT_LOG_DEBUG("CRtEventHandlerRepository::~CRtEventHandlerRepository" << " this=" << static_cast<void*>(this));
    Close();
}

RtResult CRtEventHandlerRepository::SetRlimit(int aResource, int aWanted, int& aMaxHandler)
{
    rlimit limit{};
    // An unlimited soft limit gives no usable array size, so it is refused like a failed call.
    if (getrlimit(aResource, &limit) == -1 || limit.rlim_cur == RLIM_INFINITY) {
        RT_LOG_ERROR("CRtEventHandlerRepository::SetRlimit, getrlimit() failed! err=" << errno);
        return RT_ERROR_OUT_OF_MEMORY;
    }
    if (int(limit.rlim_cur) >= aWanted) {
        aMaxHandler = int(limit.rlim_cur);
        return RT_OK;
    }
    // With a soft limit of 1024 and a hard one of 1048576, the hard limit stays and the soft one
    // rises to 8192. With a hard limit of 4096 both are asked to be 8192; if that is denied with
    // EPERM, the table settles for 1024 slots.
    rlimit wanted{rlim_t(aWanted), rlim_t(aWanted)};
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > rlim_t(aWanted))
        wanted.rlim_max = limit.rlim_max;  // never lower the hard limit
    if (setrlimit(aResource, &wanted) == 0) {
        aMaxHandler = aWanted;
        return RT_OK;
    }
    if (errno == EPERM) {
        RT_LOG_WARN("CRtEventHandlerRepository::SetRlimit, setrlimit() failed. you should use superuser to "
                    "setrlimit(RLIMIT_NOFILE)!");
        aMaxHandler = int(limit.rlim_cur);
        return RT_OK;
    }
    RT_LOG_WARN("CRtEventHandlerRepository::SetRlimit, setrlimit() failed! err=" << errno);
    return RT_ERROR_OUT_OF_MEMORY;
}

RtResult CRtEventHandlerRepository::Open()
{
    RT_ASSERTE_RETURN(!m_pHandlers, RT_ERROR_ALREADY_INITIALIZED);
    int maxHandler = 0;
    const RtResult rv = SetRlimit(RLIMIT_NOFILE, kWantedHandlers, maxHandler);
    if (rv != RT_OK)
        return rv;
    // Descriptors are the indexes, so this size covers 0 to maxHandler - 1. The array never grows:
    // a higher descriptor is refused even if the limit is raised later.
    m_pHandlers = new CElement[maxHandler]();
    m_nMaxHandler = maxHandler;
    return RT_OK;
}

RtResult CRtEventHandlerRepository::Close()
{
    delete[] m_pHandlers;
    m_pHandlers = nullptr;
    m_nMaxHandler = 0;
    return RT_OK;
}

RtResult CRtEventHandlerRepository::Find(RT_HANDLE aFd, CElement& aEle) const
{
    if (!m_pHandlers)
        return RT_ERROR_NOT_INITIALIZED;
    RT_ASSERTE_RETURN(IsVaildHandle(aFd), RT_ERROR_INVALID_ARG);
    if (m_pHandlers[aFd].IsCleared())
        return RT_ERROR_NOT_FOUND;
    aEle = m_pHandlers[aFd];
    return RT_OK;
}

RtResult CRtEventHandlerRepository::Bind(RT_HANDLE aFd, const CElement& aEle)
{
    RT_ASSERTE_RETURN(IsVaildHandle(aFd), RT_ERROR_INVALID_ARG);
    RT_ASSERTE_RETURN(!aEle.IsCleared(), RT_ERROR_INVALID_ARG);
    RT_ASSERTE_RETURN(m_pHandlers, RT_ERROR_NOT_INITIALIZED);
    // An occupied slot is overwritten all the same; RT_ERROR_FOUND tells the caller that a
    // registration was replaced, not that the call was refused.
    const bool occupied = !m_pHandlers[aFd].IsCleared();
    m_pHandlers[aFd] = aEle;
    return occupied ? RT_ERROR_FOUND : RT_OK;
}

RtResult CRtEventHandlerRepository::UnBind(RT_HANDLE aFd)
{
    RT_ASSERTE_RETURN(IsVaildHandle(aFd), RT_ERROR_INVALID_ARG);
    RT_ASSERTE_RETURN(m_pHandlers, RT_ERROR_NOT_INITIALIZED);
    m_pHandlers[aFd] = CElement();
    return RT_OK;
}

int CRtEventHandlerRepository::FillFdSets(fd_set& aFsRead, fd_set& aFsWrite) const
{
    int maxFd = -1;
    for (int slot = 0; slot < m_nMaxHandler; ++slot) {
        const CElement& ele = m_pHandlers[slot];
        if (ele.IsCleared())
            continue;
        const RT_HANDLE fd = ele.m_pEh->GetHandle();
        // Registration refuses descriptors an fd_set cannot hold; never set one.
        if (fd < 0 || fd >= FD_SETSIZE)
            continue;
        // For select, a waiting connection shows up as readable and a finished connect as
        // writable, hence the pairing of masks.
        if (ele.m_Mask & (IRtEventHandler::ACCEPT_MASK | IRtEventHandler::READ_MASK))
            FD_SET(fd, &aFsRead);
        if (ele.m_Mask & (IRtEventHandler::CONNECT_MASK | IRtEventHandler::WRITE_MASK))
            FD_SET(fd, &aFsWrite);
        if (fd > maxFd)
            maxFd = fd;
    }
    return maxFd;
}
