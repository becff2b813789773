#pragma once
// Objects destroyed together, newest first, when the thread manager is torn down.

#include <cstdint>

class CRtCleanUpBase {
public:
    // Destroys every linked object, newest first.
    static void CleanupAll();

    virtual ~CRtCleanUpBase() = default;

protected:
    CRtCleanUpBase();
    virtual void DoCleanUp() { delete this; }

private:
    CRtCleanUpBase* m_pNext = nullptr;
    static CRtCleanUpBase* s_pHeader;
    static uint32_t s_dwItems;
};
