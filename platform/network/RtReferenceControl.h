/*
 * Counts references inside the object itself and decides what happens when the count drops to
 * zero. The mutex type given as template argument selects the counter: one locks around each
 * operation, the other is a bare integer for objects that stay on one thread. A release that
 * reaches zero calls OnReferenceZero, which deletes at once or, in the timer flavour, launches a
 * delayed delete. A new object starts at zero, so its creator must add a reference before anything
 * releases one.
 */
#pragma once
// Intrusive reference counting: a thread-safe flavour whose counts all share the thread
// manager's reference-count mutex, and a lock-free single-thread flavour.

#include "platform/network/RtMutex.h"
#include "platform/network/RtTimerDelete.h"

#include <cstdint>

class IRtReferenceControl {
public:
    virtual uint32_t AddReference() = 0;
    virtual uint32_t ReleaseReference() = 0;

protected:
    // Protected, so holders of the interface cannot delete the object and have to release it.
    virtual ~IRtReferenceControl() = default;
};

// Returns the process-wide reference-count mutex (owned by the thread manager).
CRtMutexThread* RtGetReferenceControlMutex();

// Left undefined, so a mutex type without a specialization fails to compile.
template <class MutexType>
class CRtAtomicOperationT;

template <>
class CRtAtomicOperationT<CRtMutexThread> {
public:
    // The mutex is looked up once, here, and later used without a null check, so it must exist
    // before the first counted object.
    explicit CRtAtomicOperationT(int64_t aValue = 0)
        : m_pMutex(RtGetReferenceControlMutex()), m_lValue(aValue)
    {
    }
    CRtAtomicOperationT(const CRtAtomicOperationT&) = delete;
    CRtAtomicOperationT& operator=(const CRtAtomicOperationT&) = delete;

    int64_t operator++()
    {
        CRtMutexGuardT<CRtMutexThread> guard(*m_pMutex);
        return ++m_lValue;
    }
    // The new value is returned while the lock is held, so of two threads releasing together just
    // one sees zero.
    int64_t operator--()
    {
        CRtMutexGuardT<CRtMutexThread> guard(*m_pMutex);
        return --m_lValue;
    }
    int64_t GetValue() const
    {
        CRtMutexGuardT<CRtMutexThread> guard(*m_pMutex);
        return m_lValue;
    }

private:
    CRtMutexThread* m_pMutex;
    int64_t m_lValue;
};

template <>
class CRtAtomicOperationT<CRtMutexNullSingleThread> {
public:
    explicit CRtAtomicOperationT(int64_t aValue = 0) : m_lValue(aValue) {}
    CRtAtomicOperationT(const CRtAtomicOperationT&) = delete;
    CRtAtomicOperationT& operator=(const CRtAtomicOperationT&) = delete;

    int64_t operator++() { return ++m_lValue; }
    int64_t operator--() { return --m_lValue; }
    int64_t GetValue() const { return m_lValue; }

private:
    int64_t m_lValue;
};

template <class MutexType>
class CRtReferenceControlT {
public:
    CRtReferenceControlT() = default;
    CRtReferenceControlT(const CRtReferenceControlT&) = delete;
    CRtReferenceControlT& operator=(const CRtReferenceControlT&) = delete;
    virtual ~CRtReferenceControlT() = default;

    uint32_t AddReference() { return uint32_t(++m_Atomic); }

    // After a call that returned 0 the object may be gone.
    uint32_t ReleaseReference()
    {
        const int64_t count = --m_Atomic;
        if (count == 0) {
            OnReferenceZero();
            return 0;
        }
        return uint32_t(count);
    }

    // A snapshot: with the locking flavour another thread may change the count before the caller
    // looks at it.
    uint32_t GetReference() const { return uint32_t(m_Atomic.GetValue()); }

protected:
    virtual void OnReferenceZero() { delete this; }

    CRtAtomicOperationT<MutexType> m_Atomic;
};

// The last release deletes the object on the releasing thread after the current event.
template <class MutexType>
class CRtReferenceControlTimerDeleteT : public CRtReferenceControlT<MutexType> {
public:
    CRtReferenceControlTimerDeleteT() : m_TimerDelete(this) {}

protected:
    // The count is already zero here but the object is still whole, so callers further up the
    // stack can finish using it.
    void OnReferenceZero() override { m_TimerDelete.Launch(); }

private:
    CRtTimerDeleteT<CRtReferenceControlTimerDeleteT<MutexType>> m_TimerDelete;
};
