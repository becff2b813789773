#pragma once
// Descriptor-indexed table of a reactor's registrations.

#include "platform/network/RtDefines.h"
#include "platform/network/RtEventHandler.h"

#include <sys/select.h>

class CRtEventHandlerRepository {
public:
    struct CElement {
        IRtEventHandler* m_pEh = nullptr;
        IRtEventHandler::MASK m_Mask = IRtEventHandler::NULL_MASK;
        bool IsCleared() const { return m_pEh == nullptr; }
    };

    CRtEventHandlerRepository() = default;
    ~CRtEventHandlerRepository();
    CRtEventHandlerRepository(const CRtEventHandlerRepository&) = delete;
    CRtEventHandlerRepository& operator=(const CRtEventHandlerRepository&) = delete;

    RtResult Open();
    RtResult Close();
    RtResult Find(RT_HANDLE aFd, CElement& aEle) const;
    RtResult Bind(RT_HANDLE aFd, const CElement& aEle);
    RtResult UnBind(RT_HANDLE aFd);
    // Sets the bits of every registration; returns the highest descriptor, -1 when empty.
    int FillFdSets(fd_set& aFsRead, fd_set& aFsWrite) const;

    bool IsVaildHandle(RT_HANDLE aFd) const { return aFd >= 0 && aFd < m_nMaxHandler; }
    int GetMaxHandlers() const { return m_nMaxHandler; }

    // Raises the open-file limit to 8192 where allowed; aMaxHandler gets the usable slot count.
    static RtResult SetRlimit(int aResource, int aWanted, int& aMaxHandler);

private:
    CElement* m_pHandlers = nullptr;
    int m_nMaxHandler = 0;
};
