/*
 * Writes and reads the header of a document file: fixed fields first, then the title, description
 * and author texts. Text positions and the header size are unknown until the texts are out, so the
 * writer puts provisional values and goes back to fill them in. The reader takes the fixed fields
 * in the same order, then seeks to the stored text positions, which count from the start of the
 * archive. SetTitle leaves the stored title length alone; SetTitleLength must set it, since a text
 * of length 0 is not written.
 */
#include "ndf/trunk/src/NDF/CNDFDocumentHeader.h"

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/Util/NDFTime.h"

namespace {

// Writer and reader share this template, so the field order cannot differ between them; a stamp
// takes 7 bytes.
template <class IO>
void TransferStamp(IO& io, NDFTimeStamp& s) { io(s.bySecond, s.byMinute, s.byHour, s.byDay, s.byMonth, s.nYear); }

NDFTimeStamp CurrentLocalTime()
{
    NDFCalendarTime now{};
    NDFGetLocalTime(&now);
    return {static_cast<uint8_t>(now.second), static_cast<uint8_t>(now.minute), static_cast<uint8_t>(now.hour),
            static_cast<uint8_t>(now.day), static_cast<uint8_t>(now.month), static_cast<int16_t>(now.year)};
}

}  // namespace

CNDFDocumentHeader::CNDFDocumentHeader() = default;

uint32_t CNDFDocumentHeader::SetTitle(const NDFWChar* pTitle, int16_t units)
{
    const uint32_t limit = units > 0 ? static_cast<uint32_t>(units) : 0;
    // The extra zeroed unit keeps the title terminated: with a limit of 3 and a title of 5 units,
    // 3 are copied and 4 are held.
    std::vector<NDFWChar> title(limit + 1, 0);
    const uint32_t copied = NDFUnicodeStrNcopy(title.data(), pTitle, limit);
    title.resize(copied + 1);
    m_texts[kTitle].text = std::move(title);
    return copied;
}

const NDFWChar* CNDFDocumentHeader::GetTitle() const
{
    return m_texts[kTitle].text.empty() ? nullptr : m_texts[kTitle].text.data();
}

void CNDFDocumentHeader::SetDescription(const std::vector<NDFWChar>& text)
{
    m_texts[kDescription].text = text;
    m_texts[kDescription].wLength = static_cast<uint16_t>(text.size());
}

void CNDFDocumentHeader::SetAuthor(const std::vector<NDFWChar>& text)
{
    m_texts[kAuthor].text = text;
    m_texts[kAuthor].wLength = static_cast<uint16_t>(text.size());
}

bool CNDFDocumentHeader::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = archive->Tell();
    *archive << m_dwMagic << m_byVersion;
    const int64_t sizePos = archive->Tell();
    NDFFieldWriter writer(archive);
    writer(m_wHeaderSize, m_dwReserved1);
    TransferStamp(writer, m_timeStamp);
    // The save time is renewed by each write, while m_timeStamp goes out unchanged.
    m_saveTime = CurrentLocalTime();
    TransferStamp(writer, m_saveTime);
    writer(m_byReserved2, m_byReserved3, m_wReserved4, m_dwPageCount);
    int64_t offsetPos[3];
    for (int i = 0; i < 3; ++i) {
        writer(m_texts[i].wLength);
        offsetPos[i] = archive->Tell();
        writer(m_texts[i].nOffset);
    }
    writer(m_byReserved5, m_byReserved6);
    for (int i = 0; i < 3; ++i) {
        HeaderText& text = m_texts[i];
        if (!text.wLength) continue;
        const int64_t position = archive->Tell();
        text.nOffset = static_cast<int32_t>(position);
        archive->Seek(0, offsetPos[i]);
        writer(text.nOffset);
        archive->Seek(0, position);
        // wLength decides how much is written: a longer text is cut and a shorter one is filled up
        // with 0 units.
        for (uint16_t unit = 0; unit < text.wLength; ++unit) {
            writer(unit < text.text.size() ? text.text[unit] : NDFWChar{0});
        }
    }
    const int64_t end = archive->Tell();
    // The fixed fields take 96 bytes, so a header at position 0 with only a 5-unit title has that
    // title at 96 and a size of 106.
    m_wHeaderSize = static_cast<uint16_t>(end - start);
    archive->Seek(0, sizePos);
    writer(m_wHeaderSize);
    archive->Seek(0, end);
    return true;
}

bool CNDFDocumentHeader::SerializeFromArchive(CNDFArchive* archive)
{
    NDFFieldReader reader(archive);
    reader(m_dwMagic, m_byVersion, m_wHeaderSize, m_dwReserved1);
    TransferStamp(reader, m_timeStamp);
    TransferStamp(reader, m_saveTime);
    reader(m_byReserved2, m_byReserved3, m_wReserved4, m_dwPageCount);
    for (HeaderText& text : m_texts) reader(text.wLength, text.nOffset);
    reader(m_byReserved5, m_byReserved6);
    if (archive->HasReadError()) return false;

    const int64_t end = archive->Tell() + static_cast<int64_t>(archive->GetRemaining());
    for (int i = 0; i < 3; ++i) {
        HeaderText& text = m_texts[i];
        if (!text.wLength || text.nOffset == -1) continue;
        // The range is tested in 64 bits before anything is allocated: 5 units at offset 100 need
        // an archive of at least 110 bytes.
        if (text.nOffset < 0 || text.nOffset + 2ll * text.wLength > end) {
            archive->MarkReadError();
            return false;
        }
        archive->Seek(0, text.nOffset);
        // The title keeps a terminating 0 unit.
        text.text.assign(text.wLength + (i == kTitle ? 1 : 0), 0);
        for (uint16_t unit = 0; unit < text.wLength; ++unit) reader(text.text[unit]);
    }
    return !archive->HasReadError();
}
