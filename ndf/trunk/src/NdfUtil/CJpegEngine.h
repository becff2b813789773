#pragma once

#include <string>

// The optional JPEG engine. Nothing in the client names it, so it stays unloaded unless a host
// gives it a file name in the engine folder.
class CJpegEngine {
public:
    CJpegEngine();
    CJpegEngine(const CJpegEngine&) = delete;
    CJpegEngine& operator=(const CJpegEngine&) = delete;
    ~CJpegEngine();

    void SetEngFileName(const char* name);
    bool Initialize();
    void Unload();
    bool IsLoaded() const { return m_hLibrary != nullptr; }

private:
    void* m_hLibrary = nullptr;
    std::string m_lpEngFileName;
    void* m_pGetJpegInfo = nullptr;
    void* m_pScaleJpeg = nullptr;
    void* m_pBreakJpeg = nullptr;
    void* m_pBMPtoJPEG = nullptr;
    void* m_pJPEGtoBMP = nullptr;
    void* m_pFreeMemory = nullptr;
};

// The process's one JPEG engine.
CJpegEngine& NDFGetJpegEngine();
