/*
 * Loads an optional JPEG library by file name and looks up its functions. No name is set at the
 * start, so the constructor's Initialize returns false; a host calls SetEngFileName and then
 * Initialize, since setting a name does not load anything.
 */
#include "ndf/trunk/src/NdfUtil/CJpegEngine.h"

#include <dlfcn.h>

#include "ndf/trunk/src/NdfUtil/NDFEngineFolder.h"
#include "ndf/trunk/src/Util/NDFString.h"
#include "ndf/trunk/src/Util/NDFTrace.h"

CJpegEngine::CJpegEngine() { Initialize(); }

CJpegEngine::~CJpegEngine() { Unload(); }

void CJpegEngine::SetEngFileName(const char* name)
{
    // Repeating the current name keeps the loaded library and its function pointers.
    if (!m_lpEngFileName.empty() && name && NDFStrICmp(m_lpEngFileName.c_str(), name) == 0) return;
    Unload();
    m_lpEngFileName = name ? name : "";
}

bool CJpegEngine::Initialize()
{
    if (m_lpEngFileName.empty()) return false;
    if (m_hLibrary) return true;
    const std::string path = NDFEnginePath(m_lpEngFileName.c_str());
    m_hLibrary = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!m_hLibrary) {
        NDFTrace("CJpegEngine::Initialize.load %s.error", m_lpEngFileName.c_str());
        return false;
    }
    m_pBMPtoJPEG = dlsym(m_hLibrary, "BMPtoJPEG");
    m_pJPEGtoBMP = dlsym(m_hLibrary, "JPEGtoBMP");
    m_pFreeMemory = dlsym(m_hLibrary, "FreeMemory");
    // These three are required, and a library without one of them is unloaded.
    if (!m_pBMPtoJPEG || !m_pJPEGtoBMP || !m_pFreeMemory) {
        NDFTrace("CJpegEngine::Initialize.get process address  %s. error", m_lpEngFileName.c_str());
        Unload();
        return false;
    }
    // These three are optional: each may stay null while Initialize still returns true.
    m_pGetJpegInfo = dlsym(m_hLibrary, "GetJpegInfo");
    m_pScaleJpeg = dlsym(m_hLibrary, "ScaleJpeg");
    m_pBreakJpeg = dlsym(m_hLibrary, "BreakJpeg");
    return true;
}

void CJpegEngine::Unload()
{
    if (m_hLibrary) dlclose(m_hLibrary);
    m_hLibrary = nullptr;
    m_pGetJpegInfo = m_pScaleJpeg = m_pBreakJpeg = nullptr;
    m_pBMPtoJPEG = m_pJPEGtoBMP = m_pFreeMemory = nullptr;
}

// Built on the first call and shared by later callers, so a name set through it applies to them
// all.
CJpegEngine& NDFGetJpegEngine()
{
    static CJpegEngine engine;
    return engine;
}
