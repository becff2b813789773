/*
 * Lays out and reads the header of a page: fixed fields with a variable list of timings among
 * them, then the name and description. WriteHeader works on an archive of its own, and
 * SerializeToArchive passes the bytes on only if the length fits. Text offsets therefore count
 * from the start of the header, and the reader adds the position where the header began. Writing
 * also updates the lengths and offsets held in the header structure.
 */
#include "ndf/trunk/src/NDF/CNDFPageHeader.h"

#include "ndf/trunk/src/NdfCore/CNDFMemArchive.h"
#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/Util/NDFTrace.h"

void CNDFPageHeader::SetPageName(const std::vector<NDFWChar>& name)
{
    m_pPageName = name;
    m_struNDFPageHeader.wNameLength = static_cast<uint16_t>(name.size());
}

void CNDFPageHeader::SetPageDescription(const std::vector<NDFWChar>& description)
{
    m_pPageDescription = description;
    m_struNDFPageHeader.wDescriptionLength = static_cast<uint16_t>(description.size());
}

void CNDFPageHeader::WriteText(CNDFArchive* archive, int64_t offsetPos, uint16_t* offset,
                               const std::vector<NDFWChar>& text)
{
    // The text goes to the current end, and its offset is then filled in at the place reserved
    // among the fixed fields.
    const int64_t position = archive->Tell();
    *offset = static_cast<uint16_t>(position);
    archive->Seek(0, offsetPos);
    *archive << *offset;
    archive->Seek(0, position);
    for (NDFWChar unit : text) *archive << unit;
}

// The archive must be empty and at position 0, since the end position serves as the length and the
// length field is rewritten at 0.
uint32_t CNDFPageHeader::WriteHeader(CNDFArchive* archive)
{
    NDFPageHeader& h = m_struNDFPageHeader;
    NDFPageTransition& t = h.PageTransition;
    // The lengths follow the texts held: a stored length without its text (no offset) is not written.
    h.wNameLength = static_cast<uint16_t>(m_pPageName.size());
    h.wDescriptionLength = static_cast<uint16_t>(m_pPageDescription.size());
    NDFFieldWriter writer(archive);
    writer(h.wHeaderLength, h.dwPageSize, h.wPageNo, h.rcPageFrame, h.rcPixelFrame, h.rcThirdFrame, t.byValue1,
           t.dwValue2, static_cast<uint32_t>(t.pTagTiming.size()));
    for (uint32_t timing : t.pTagTiming) writer(timing);
    writer(t.byValue3, t.wValue4, t.byValue5, t.byValue6, t.dwValue7, h.wNameLength);
    const int64_t nameOffsetPos = archive->Tell();
    writer(h.wNameOffset, h.wDescriptionLength);
    const int64_t descriptionOffsetPos = archive->Tell();
    writer(h.wDescriptionOffset, h.dwObjectCount, h.dwHeaderValue, h.byHeaderBlock);
    if (!m_pPageName.empty()) WriteText(archive, nameOffsetPos, &h.wNameOffset, m_pPageName);
    if (!m_pPageDescription.empty()) {
        WriteText(archive, descriptionOffsetPos, &h.wDescriptionOffset, m_pPageDescription);
    }
    const int64_t end = archive->Tell();
    // The field keeps only 16 bits: 70000 would be stored as 4464. The caller therefore tests the
    // full 32-bit result.
    h.wHeaderLength = static_cast<uint16_t>(end);
    archive->Seek(0, 0);
    writer(h.wHeaderLength);
    archive->Seek(0, end);
    return static_cast<uint32_t>(end);
}

bool CNDFPageHeader::SerializeToArchive(CNDFArchive* archive)
{
    // The header is laid out apart first: its length and text offsets are 16-bit fields, and a
    // header they cannot describe would read back as other text.
    CNDFMemArchive header;
    const uint32_t length = WriteHeader(&header);
    if (length > kMaxHeaderLength || header.HasWriteError()) {
        NDFTrace("CNDFPageHeader::SerializeToArchive(). header of %u bytes does not fit its length field",
                 static_cast<unsigned>(length));
        return false;
    }
    return archive->WriteBytes(header.GetBuffer(), length);
}

bool CNDFPageHeader::ReadText(CNDFArchive* archive, int64_t start, uint16_t length, uint16_t offset,
                              std::vector<NDFWChar>* text)
{
    // A missing text is no error; the vector keeps what it held.
    if (!length || offset == kNoText) return true;
    const int64_t end = archive->Tell() + static_cast<int64_t>(archive->GetRemaining());
    // With the header at 6, an offset of 200 and 10 units, the archive must reach 226.
    if (start + offset + 2ll * length > end) {
        archive->MarkReadError();
        return false;
    }
    archive->Seek(0, start + offset);
    text->assign(length, 0);
    for (NDFWChar& unit : *text) *archive >> unit;
    return true;
}

bool CNDFPageHeader::SerializeFromArchive(CNDFArchive* archive)
{
    NDFPageHeader& h = m_struNDFPageHeader;
    NDFPageTransition& t = h.PageTransition;
    // The header may start anywhere in the archive, for instance behind a record header, so the
    // text offsets need this base.
    const int64_t start = archive->Tell();
    NDFFieldReader reader(archive);
    uint32_t tagCount = 0;
    reader(h.wHeaderLength, h.dwPageSize, h.wPageNo, h.rcPageFrame, h.rcPixelFrame, h.rcThirdFrame, t.byValue1,
           t.dwValue2, tagCount);
    t.pTagTiming.clear();
    // The count is checked before the list is allocated. The product is formed in 64 bits, as
    // 0x40000000 timings would give 0 in 32 bits.
    if (!archive->CanRead(4ull * tagCount)) {
        archive->MarkReadError();
        return false;
    }
    t.pTagTiming.assign(tagCount, 0);
    for (uint32_t& timing : t.pTagTiming) reader(timing);
    reader(t.byValue3, t.wValue4, t.byValue5, t.byValue6, t.dwValue7, h.wNameLength, h.wNameOffset,
           h.wDescriptionLength, h.wDescriptionOffset, h.dwObjectCount, h.dwHeaderValue, h.byHeaderBlock);
    if (archive->HasReadError()) return false;
    // Name before description matches the order in which they were written, so the archive ends up
    // behind the last text, where CNDFPage goes on to read the objects. The stored header length
    // is not used for this.
    return ReadText(archive, start, h.wNameLength, h.wNameOffset, &m_pPageName) &&
           ReadText(archive, start, h.wDescriptionLength, h.wDescriptionOffset, &m_pPageDescription) &&
           !archive->HasReadError();
}
