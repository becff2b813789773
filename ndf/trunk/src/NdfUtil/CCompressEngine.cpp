/*
 * Loads an optional compression library on demand and packs data with it when that saves space.
 * CallCompress tries to load again while no library is held, so an engine folder set later still
 * takes effect. Without the library, CompressData returns null.
 */
#include "ndf/trunk/src/NdfUtil/CCompressEngine.h"

#include <dlfcn.h>

#include <cstring>
#include <new>

#include "ndf/trunk/src/NdfUtil/NDFEngineFolder.h"
#include "ndf/trunk/src/Util/NDFString.h"

namespace {

void PutU32(uint8_t* at, uint32_t value) { std::memcpy(at, &value, sizeof value); }

}  // namespace

CCompressEngine::CCompressEngine()
{
    SetEngFileName(kDefaultFileName);
    Initialize();
}

CCompressEngine::~CCompressEngine() { Unload(); }

// The same name keeps the loaded library. Another name unloads it, and a null name leaves nothing
// to load.
void CCompressEngine::SetEngFileName(const char* name)
{
    if (!m_lpEngFileName.empty() && name && NDFStrICmp(m_lpEngFileName.c_str(), name) == 0) return;
    Unload();
    m_lpEngFileName = name ? name : "";
}

bool CCompressEngine::Initialize()
{
    if (m_lpEngFileName.empty()) return false;
    if (m_hLibrary) return true;
    const std::string path = NDFEnginePath(m_lpEngFileName.c_str());
    if (path.empty()) return false;
    m_hLibrary = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!m_hLibrary) return false;
    m_pCompress = reinterpret_cast<CompressFunc>(dlsym(m_hLibrary, "Compress"));
    m_pDecompress = reinterpret_cast<DecompressFunc>(dlsym(m_hLibrary, "Decompress"));
    // Both functions are required; a library that lacks either one is closed again.
    if (m_pCompress && m_pDecompress) return true;
    Unload();
    return false;
}

void CCompressEngine::Unload()
{
    if (m_hLibrary) dlclose(m_hLibrary);
    m_hLibrary = nullptr;
    // These point into the library just closed, so they must not outlive it.
    m_pCompress = nullptr;
    m_pDecompress = nullptr;
}

int32_t CCompressEngine::CallCompress(const void* source, uint32_t sourceLength, void* target, uint32_t* targetSize)
{
    Initialize();
    return m_pCompress ? m_pCompress(source, sourceLength, target, targetSize) : -1;
}

uint8_t* CCompressEngine::CompressData(const void* source, uint32_t length, uint32_t* resultLength)
{
    *resultLength = 0;
    if (!source || length == 0) return nullptr;
    uint8_t* target = new (std::nothrow) uint8_t[length];
    if (!target) return nullptr;
    // Passed as the room in target. If no engine runs it stays at length, and the test below
    // fails.
    uint32_t compressed = length;
    CallCompress(source, length, target, &compressed);
    // The eight trailer bytes must fit and still save space: for 100 bytes, 91 compressed gives 99
    // and is kept, 92 gives 100 and is dropped. The 64-bit sum cannot wrap.
    if (static_cast<uint64_t>(compressed) + 8 < length) {
        PutU32(target + compressed, compressed);
        PutU32(target + compressed + 4, length);
        *resultLength = compressed + 8;
        return target;
    }
    delete[] target;
    return nullptr;
}

CCompressEngine& NDFGetCompressEngine()
{
    static CCompressEngine engine;
    return engine;
}
