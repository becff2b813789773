/*
 * Takes a reference on construction and assignment and returns it on destruction or replacement;
 * null is allowed and counts nothing.
 */
#pragma once
// Counted pointer holding exactly one reference on its object.

#include "platform/network/RtLog.h"

template <class T>
class CRtAutoPtr {
public:
    // Adds a reference of its own: one the caller already holds stays the caller's to release.
    CRtAutoPtr(T* aPtr = nullptr) : m_pRawPtr(aPtr)
    {
        if (m_pRawPtr)
            m_pRawPtr->AddReference();
    }
    CRtAutoPtr(const CRtAutoPtr& aOther) : CRtAutoPtr(aOther.m_pRawPtr) {}
    ~CRtAutoPtr()
    {
        if (m_pRawPtr)
            m_pRawPtr->ReleaseReference();
    }

    CRtAutoPtr& operator=(const CRtAutoPtr& aOther) { return *this = aOther.m_pRawPtr; }

    // The new reference is taken before the old one is given up.
    CRtAutoPtr& operator=(T* aPtr)
    {
        if (aPtr == m_pRawPtr)
            return *this;
        if (aPtr)
            aPtr->AddReference();
        // The member changes before the release, which may destroy the old object and run code
        // that reads this pointer.
        T* old = m_pRawPtr;
        m_pRawPtr = aPtr;
        if (old)
            old->ReleaseReference();
        return *this;
    }

    T* operator->() const
    {
        RT_ASSERTE(m_pRawPtr);
        return m_pRawPtr;
    }
    T& operator*() const
    {
        RT_ASSERTE(m_pRawPtr);
        return *m_pRawPtr;
    }
    // Borrowed: no reference is added for the caller.
    T* Get() const { return m_pRawPtr; }
    T* ParaIn() const { return m_pRawPtr; }
    operator T*() const { return m_pRawPtr; }

private:
    T* m_pRawPtr;
};
