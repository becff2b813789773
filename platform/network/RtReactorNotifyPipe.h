#pragma once
// Wakes a reactor from other threads: 16-byte messages naming a descriptor and a mask.

#include "platform/network/RtEventHandler.h"
#include "platform/network/RtMutex.h"
#include "platform/network/RtPipe.h"

class CRtReactorImp;

class CRtReactorNotifyPipe : public IRtEventHandler {
public:
    CRtReactorNotifyPipe() = default;
    ~CRtReactorNotifyPipe() override;

    RtResult Open(CRtReactorImp* aReactor);
    RtResult Close();
    // Callable from any thread; a null handler targets the reactor's event queue.
    RtResult Notify(IRtEventHandler* aEh, IRtEventHandler::MASK aMask);

    RT_HANDLE GetHandle() const override { return m_PipeNotify.GetReadHandle(); }
    int OnInput(RT_HANDLE aFd) override;

    struct CBuffer {
        int32_t m_Fd;
        int32_t m_Padding;
        int64_t m_Mask;
    };
    static_assert(sizeof(CBuffer) == 16);

private:
    CRtPipe m_PipeNotify;
    CRtReactorImp* m_pReactor = nullptr;
    // Other threads notify while the loop thread may close: never write to a closed descriptor
    // (whose number may already belong to another file).
    CRtMutexThread m_HandlesMutex;
};
