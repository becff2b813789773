#pragma once

#include <cstdint>
#include <string>

// The optional data compressor, a plug-in exporting "Compress" and "Decompress". Without it data
// stay uncompressed, which every reader understands.
class CCompressEngine {
public:
    using CompressFunc = int32_t (*)(const void* source, uint32_t sourceLength, void* target, uint32_t* targetSize);
    using DecompressFunc = int32_t (*)(const void* source, uint32_t sourceLength, void* target, uint32_t* targetSize);

    static constexpr const char* kDefaultFileName = "zurozo.dll";

    CCompressEngine();
    CCompressEngine(const CCompressEngine&) = delete;
    CCompressEngine& operator=(const CCompressEngine&) = delete;
    ~CCompressEngine();

    void SetEngFileName(const char* name);
    bool Initialize();
    void Unload();
    bool IsLoaded() const { return m_hLibrary != nullptr; }
    int32_t CallCompress(const void* source, uint32_t sourceLength, void* target, uint32_t* targetSize);
    // The compressed bytes followed by their length and the input length (u32 each), in a new
    // array the caller releases with delete[]; null when the engine is absent or it does not pay.
    uint8_t* CompressData(const void* source, uint32_t length, uint32_t* resultLength);

private:
    void* m_hLibrary = nullptr;
    std::string m_lpEngFileName;
    CompressFunc m_pCompress = nullptr;
    DecompressFunc m_pDecompress = nullptr;
};

// The process's one compressor.
CCompressEngine& NDFGetCompressEngine();
