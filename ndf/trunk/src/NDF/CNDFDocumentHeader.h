#pragma once

#include <vector>

#include "ndf/trunk/src/NDF/CNDFRecord.h"
#include "ndf/trunk/src/Util/NDFString.h"

struct NDFTimeStamp {
    uint8_t bySecond, byMinute, byHour, byDay, byMonth;  // month 0 to 11
    int16_t nYear;
};

// The header of a document file: magic "INDF", version 3, times, page count and the texts.
class CNDFDocumentHeader : public CNDFRecord {
public:
    static constexpr uint32_t kMagic = 0x46444E49;  // "INDF"
    static constexpr uint8_t kVersion = 3;
    static constexpr uint16_t kFixedSize = 96;

    CNDFDocumentHeader();
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;

    // Keeps at most units units of pTitle (up to its 0 unit); the title length is set apart.
    uint32_t SetTitle(const NDFWChar* pTitle, int16_t units);
    void SetTitleLength(uint16_t units) { m_texts[kTitle].wLength = units; }
    const NDFWChar* GetTitle() const;
    void SetDescription(const std::vector<NDFWChar>& text);
    void SetAuthor(const std::vector<NDFWChar>& text);
    const std::vector<NDFWChar>& GetDescription() const { return m_texts[kDescription].text; }
    const std::vector<NDFWChar>& GetAuthor() const { return m_texts[kAuthor].text; }
    uint16_t GetHeaderSize() const { return m_wHeaderSize; }
    uint32_t GetPageCount() const { return m_dwPageCount; }
    void SetPageCount(uint32_t count) { m_dwPageCount = count; }
    uint32_t GetMagic() const { return m_dwMagic; }
    uint8_t GetVersion() const { return m_byVersion; }
    const NDFTimeStamp& GetSaveTime() const { return m_saveTime; }

private:
    enum TextIndex { kTitle = 0, kDescription = 1, kAuthor = 2 };
    struct HeaderText {
        uint16_t wLength = 0;  // units
        int32_t nOffset = -1;  // absolute position, -1 when never written
        std::vector<NDFWChar> text;
    };

    uint32_t m_dwMagic = kMagic;
    uint8_t m_byVersion = kVersion;
    uint16_t m_wHeaderSize = 0;
    uint32_t m_dwReserved1 = 0;
    NDFTimeStamp m_timeStamp{};
    NDFTimeStamp m_saveTime{};
    uint8_t m_byReserved2 = 0;
    uint8_t m_byReserved3 = 0;
    uint16_t m_wReserved4 = 0;
    uint32_t m_dwPageCount = 0;
    HeaderText m_texts[3];
    uint8_t m_byReserved5[5] = {};
    uint8_t m_byReserved6[40] = {};
};
