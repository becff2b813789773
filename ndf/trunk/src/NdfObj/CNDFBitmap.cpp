/*
 * Holds an image as stored bytes plus the few fields that describe them, and reads, writes and
 * compares it. Fresh bytes come in through SetSourceData and wait until ProcessSourceData turns
 * them into image data by format, so the format must be set by then. Serialization writes the
 * image data alone, so source bytes not yet processed are absent from the record. m_byState tracks
 * the step: nothing, source set, image ready.
 */
#include "ndf/trunk/src/NdfObj/CNDFBitmap.h"

#include <cassert>
#include <cstring>

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"
#include "ndf/trunk/src/NdfUtil/CCompressEngine.h"

namespace {

constexpr uint32_t kEmfHeaderRecord = 1;
constexpr uint32_t kEmfHeaderFixedSize = 108;
constexpr uint32_t kEmfRecordCountOffset = 52;
constexpr uint32_t kEmfTotalSizeOffset = 48;
constexpr uint32_t kEmfMaxRecordSize = 0xA00000;

// Copying with memcpy avoids an unaligned load, as the address need not be a multiple of four. The
// value is taken in the machine's byte order.
uint32_t GetU32(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

bool IsBitmapRecord(uint32_t type) { return type == 76 || type == 77 || type == 80 || type == 81; }

// Replacing the device-independent bits of a bitmap record needs an image codec; none is linked
// into this library, so bitmap records are copied like every other record.
bool ConvertEMFBitmapRecord(const uint8_t*, uint32_t, std::vector<uint8_t>*, int) { return false; }

}  // namespace

CNDFBitmap::CNDFBitmap() { SetObjectType(NDF_OBJ_BITMAP); }

// Replaces the whole info, length and compression flag included, so a call after SetImageData
// overwrites what that recorded.
void CNDFBitmap::SetBitmapInfo(const NDFBitmapInfo& info)
{
    m_info = info;
    SetObjectType(NDF_OBJ_BITMAP);
}

void CNDFBitmap::SetImageData(std::vector<uint8_t> data, uint32_t compressed)
{
    m_lpImageData = std::move(data);
    m_info.dwImageDataLength = static_cast<uint32_t>(m_lpImageData.size());
    m_info.dwCompressed = compressed;
}

void CNDFBitmap::SetSourceData(const uint8_t* data, uint32_t length)
{
    m_lpImageData.clear();
    m_lpSrcImageData.clear();
    m_info.dwImageDataLength = 0;
    m_info.dwCompressed = 0;
    // An empty or null source stays in this state, so ProcessSourceData then does nothing.
    m_byState = kNothing;
    if (length && data) {
        m_lpSrcImageData.assign(data, data + length);
        m_byState = kSourceSet;
    }
}

void CNDFBitmap::SetNDFBitmapExtraData(const uint8_t* data, uint32_t length)
{
    m_lpImageData.clear();
    if (data && length) m_lpImageData.assign(data, data + length);
    m_info.dwImageDataLength = static_cast<uint32_t>(m_lpImageData.size());
}

void CNDFBitmap::TakeSource()
{
    SetImageData(std::move(m_lpSrcImageData), 0);
    // A moved-from vector has unspecified contents; clearing makes it empty for certain.
    m_lpSrcImageData.clear();
    m_byState = kImageReady;
}

void CNDFBitmap::ProcessSourceData()
{
    if (m_byState != kSourceSet) return;
    switch (m_info.dwImageFormat) {
    case NDF_IMAGE_DIB: {
        uint32_t blockLength = 0;
        // The engine's block is copied and then freed with delete[] below, on success and fallback
        // alike. When it yields no bytes, the source is kept uncompressed with flag 0.
        uint8_t* block = NDFGetCompressEngine().CompressData(m_lpSrcImageData.data(),
                                                             static_cast<uint32_t>(m_lpSrcImageData.size()),
                                                             &blockLength);
        if (block && blockLength > 0) {
            SetImageData(std::vector<uint8_t>(block, block + blockLength), 1);
            m_lpSrcImageData.clear();
            m_byState = kImageReady;
        } else {
            TakeSource();
        }
        delete[] block;
        break;
    }
    case NDF_IMAGE_JPEG:
    case 4:
    case 5:
    case NDF_IMAGE_EMF_COMPRESSED:
    case NDF_IMAGE_OTHER:
        TakeSource();
        break;
    case NDF_IMAGE_EMF: {
        std::vector<uint8_t> converted;
        // ConvertEMFBitmapRecord answers false, so DoEMFCompress does too and the metafile is
        // stored as it came, under its own format.
        if (DoEMFCompress(m_lpSrcImageData.data(), static_cast<uint32_t>(m_lpSrcImageData.size()), &converted, 80)) {
            SetImageData(std::move(converted), 0);
            m_info.dwImageFormat = NDF_IMAGE_EMF_COMPRESSED;
            m_lpSrcImageData.clear();
            m_byState = kImageReady;
        } else {
            TakeSource();
        }
        break;
    }
    default:
        // An unlisted format leaves source and state as they are, so a later call can still
        // process them once the format is set.
        break;
    }
}

bool CNDFBitmap::DoEMFCompress(const uint8_t* source, uint32_t length, std::vector<uint8_t>* output, int quality)
{
    output->clear();
    if (!source || length < 8) return false;
    if (GetU32(source) != kEmfHeaderRecord || length < kEmfHeaderFixedSize) return false;
    const uint32_t recordCount = GetU32(source + kEmfRecordCountOffset);

    std::vector<uint8_t> walked;
    bool converted = false;
    uint32_t position = 0;
    for (uint32_t record = 1; record <= recordCount; ++record) {
        if (length - position < 8) return false;
        const uint32_t type = GetU32(source + position);
        const uint32_t size = GetU32(source + position + 4);
        // A size under 8 could not hold the record's own type and size fields, and one beyond the
        // remaining bytes would run off the source. The last test also keeps length - position
        // from wrapping below zero.
        if (size < 8 || size > kEmfMaxRecordSize || size > length - position) return false;
        if (IsBitmapRecord(type) && ConvertEMFBitmapRecord(source + position, size, &walked, quality)) {
            converted = true;
        } else {
            walked.insert(walked.end(), source + position, source + position + size);
        }
        position += size;
    }
    if (!converted) return false;
    const uint32_t total = static_cast<uint32_t>(walked.size());
    std::memcpy(walked.data() + kEmfTotalSizeOffset, &total, sizeof total);
    *output = std::move(walked);
    return true;
}

// Compression flag and format are narrowed to one byte each, so values above 255 would not
// survive. The length comes from data, not from info, and so matches the bytes that follow.
void CNDFBitmap::WriteBody(CNDFArchive* archive, const NDFBitmapInfo& info, const std::vector<uint8_t>& data)
{
    *archive << info.wWidth << info.wHeight << static_cast<uint8_t>(info.dwCompressed)
             << static_cast<uint8_t>(info.dwImageFormat) << static_cast<uint32_t>(data.size());
    NDFWriteBlock(archive, data);
}

bool CNDFBitmap::ReadBody(CNDFArchive* archive, NDFBitmapInfo* info, std::vector<uint8_t>* data)
{
    uint8_t compressed = 0;
    uint8_t format = 0;
    *archive >> info->wWidth >> info->wHeight >> compressed >> format >> info->dwImageDataLength;
    info->dwCompressed = compressed;
    info->dwImageFormat = format;
    data->clear();
    // A zero length skips the block and leaves data empty.
    if (info->dwImageDataLength && !NDFReadBlock(archive, info->dwImageDataLength, data)) return false;
    return !archive->HasReadError();
}

bool CNDFBitmap::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = BeginRecord(archive);
    WriteBody(archive, m_info, m_lpImageData);
    EndRecord(archive, start);
    return true;
}

bool CNDFBitmap::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeFromArchive(archive);
    if (!ReadBody(archive, &m_info, &m_lpImageData)) return false;
    // Marks the bytes as final, so ProcessSourceData will not touch an image that was loaded.
    m_byState = kImageReady;
    return ReadSucceeded(archive);
}

// Ids take no part, so two bitmaps with different ids can be equal. The info is compared before
// the bytes, which spares the long comparison when it differs.
bool CNDFBitmap::Compare(CNDFIDObject* pObject)
{
    assert(pObject && "pObject");
    auto* other = dynamic_cast<CNDFBitmap*>(pObject);
    return other && CNDFIDObject::Compare(pObject) && other->m_info == m_info && other->m_lpImageData == m_lpImageData;
}
