#pragma once
// Keeps errno unchanged across logging, so callers still see the failed call's error.

#include <cerrno>

class CRtErrnoGuard {
public:
    CRtErrnoGuard() : m_nErrno(errno) {}
    ~CRtErrnoGuard() { errno = m_nErrno; }
    CRtErrnoGuard(const CRtErrnoGuard&) = delete;
    CRtErrnoGuard& operator=(const CRtErrnoGuard&) = delete;

private:
    int m_nErrno;
};
