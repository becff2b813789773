#pragma once

#include <vector>

#include "ndf/trunk/src/NdfCore/CNDFObject.h"
#include "ndf/trunk/src/Util/NDFString.h"

struct NDFPageTransition {
    uint8_t byValue1;
    uint32_t dwValue2;
    std::vector<uint32_t> pTagTiming;
    uint8_t byValue3;
    uint16_t wValue4;
    uint8_t byValue5;
    uint8_t byValue6;
    uint32_t dwValue7;
};

struct NDFPageHeader {
    uint16_t wHeaderLength;
    uint32_t dwPageSize;  // bytes of the object records after the header
    uint16_t wPageNo;
    int32_t rcPageFrame[4];   // twips
    int32_t rcPixelFrame[4];  // pixels
    int32_t rcThirdFrame[4];
    NDFPageTransition PageTransition;
    uint16_t wNameLength;
    uint16_t wNameOffset = 0xFFFF;  // from the header's first byte
    uint16_t wDescriptionLength;
    uint16_t wDescriptionOffset = 0xFFFF;
    uint32_t dwObjectCount;
    uint32_t dwHeaderValue;
    uint8_t byHeaderBlock[16];
};

// The header of a page: number, frames, transition settings, name and description.
class CNDFPageHeader : public CNDFObject {
public:
    static constexpr uint16_t kNoText = 0xFFFF;
    // The stored header length is 16 bits; the text offsets within it are smaller still.
    static constexpr uint32_t kMaxHeaderLength = 0xFFFF;

    // False, writing nothing, when the header and its texts do not fit the stored length field.

    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;

    NDFPageHeader& GetHeader() { return m_struNDFPageHeader; }
    uint16_t GetPageNo() const { return m_struNDFPageHeader.wPageNo; }
    void SetPageNo(uint16_t pageNo) { m_struNDFPageHeader.wPageNo = pageNo; }
    uint32_t GetPageSize() const { return m_struNDFPageHeader.dwPageSize; }
    void SetPageSize(uint32_t size) { m_struNDFPageHeader.dwPageSize = size; }
    uint32_t GetObjectCount() const { return m_struNDFPageHeader.dwObjectCount; }
    void SetObjectCount(uint32_t count) { m_struNDFPageHeader.dwObjectCount = count; }
    void SetPageName(const std::vector<NDFWChar>& name);
    void SetPageDescription(const std::vector<NDFWChar>& description);
    const std::vector<NDFWChar>& GetPageName() const { return m_pPageName; }
    const std::vector<NDFWChar>& GetPageDescription() const { return m_pPageDescription; }

private:
    // Writes the header from the archive's first byte and answers its length, which may exceed
    // what the length field holds.
    uint32_t WriteHeader(CNDFArchive* archive);
    void WriteText(CNDFArchive* archive, int64_t offsetPos, uint16_t* offset, const std::vector<NDFWChar>& text);
    bool ReadText(CNDFArchive* archive, int64_t start, uint16_t length, uint16_t offset, std::vector<NDFWChar>* text);

    NDFPageHeader m_struNDFPageHeader{};
    std::vector<NDFWChar> m_pPageName;
    std::vector<NDFWChar> m_pPageDescription;
};
