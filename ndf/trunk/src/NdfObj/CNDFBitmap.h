#pragma once

#include <vector>

#include "ndf/trunk/src/NdfCore/CNDFCachableObject.h"

struct NDFBitmapInfo {
    uint16_t wWidth;
    uint16_t wHeight;
    uint32_t dwCompressed;  // 1: the image data are a block of the compression engine
    uint32_t dwImageFormat;
    uint32_t dwImageDataLength;
    bool operator==(const NDFBitmapInfo&) const = default;
};

enum NDFImageFormat : uint32_t {
    NDF_IMAGE_DIB = 1,
    NDF_IMAGE_JPEG = 2,
    NDF_IMAGE_EMF = 6,
    NDF_IMAGE_EMF_COMPRESSED = 7,
    NDF_IMAGE_OTHER = 8,
};

// The picture resource of a document.
class CNDFBitmap : public CNDFCachableObject {
public:
    enum State : uint8_t { kNothing = 0, kSourceSet = 1, kImageReady = 2 };

    CNDFBitmap();
    uint32_t GetSerializeSize() override { return kHeaderSize + m_info.dwImageDataLength; }
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;
    bool Compare(CNDFIDObject* pObject) override;
    void OnSwapoutCache() override { SwapOutWhenSaved(); }

    void SetBitmapInfo(const NDFBitmapInfo& info);
    void SetSourceData(const uint8_t* data, uint32_t length);
    void SetNDFBitmapExtraData(const uint8_t* data, uint32_t length);
    // Prepares source data for storage; a step that yields nothing keeps the data unchanged.
    void ProcessSourceData();
    // Walks an enhanced metafile record by record; true only when a bitmap record was converted.
    static bool DoEMFCompress(const uint8_t* source, uint32_t length, std::vector<uint8_t>* output, int quality);

    const NDFBitmapInfo& GetBitmapInfo() const { return m_info; }
    const std::vector<uint8_t>& GetImageData() const { return m_lpImageData; }
    uint8_t GetState() const { return m_byState; }
    bool HasSourceData() const { return !m_lpSrcImageData.empty(); }

    // The bitmap body (info and image data) as pictures inside other records also carry it.
    static void WriteBody(CNDFArchive* archive, const NDFBitmapInfo& info, const std::vector<uint8_t>& data);
    static bool ReadBody(CNDFArchive* archive, NDFBitmapInfo* info, std::vector<uint8_t>* data);

private:
    void SetImageData(std::vector<uint8_t> data, uint32_t compressed);
    void TakeSource();

    NDFBitmapInfo m_info{};
    std::vector<uint8_t> m_lpImageData;
    uint8_t m_byState = kNothing;
    std::vector<uint8_t> m_lpSrcImageData;
};
