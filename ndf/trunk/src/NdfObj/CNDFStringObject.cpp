/*
 * Saves, loads and compares a text whose encoding byte decides how wide its characters are.
 * BufferLength is the shared rule that turns the character count into bytes, terminator included;
 * SetText, the writer and the reader all size the text with it. An empty text has no buffer, not
 * even a terminator, and nothing follows the count in its record.
 */
#include "ndf/trunk/src/NdfObj/CNDFStringObject.h"

#include <cassert>
#include <cstring>

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

CNDFStringObject::CNDFStringObject() { SetObjectType(NDF_OBJ_STRING); }

uint64_t CNDFStringObject::BufferLength() const
{
    // Five characters take 12 bytes in the wide encoding and 6 otherwise. The 64-bit constants
    // keep the largest 32-bit count from wrapping.
    return m_byEncoding == kWideEncoding ? 2ull * m_dwCharCount + 2 : m_dwCharCount + 1ull;
}

void CNDFStringObject::SetText(uint8_t encoding, const void* text, uint32_t count)
{
    m_byEncoding = encoding;
    m_dwCharCount = count;
    // Encoding and count must be set before this, because BufferLength reads them. The zero fill
    // supplies the terminator.
    m_pText.assign(count ? BufferLength() : 0, 0);
    // Leaves the terminator out of the copy: 5 wide characters copy 12 - 2 = 10 bytes. With a
    // count of 0 the text pointer is not read.
    if (count) std::memcpy(m_pText.data(), text, m_pText.size() - (encoding == kWideEncoding ? 2 : 1));
}

bool CNDFStringObject::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = BeginRecord(archive);
    *archive << m_byEncoding << m_dwCharCount;
    if (m_dwCharCount) {
        std::vector<uint8_t> text = m_pText;
        text.resize(BufferLength(), 0);
        NDFWriteBlock(archive, text);
    }
    EndRecord(archive, start);
    return true;
}

bool CNDFStringObject::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeFromArchive(archive);
    *archive >> m_byEncoding >> m_dwCharCount;
    m_pText.clear();
    if (m_dwCharCount && !NDFReadBlock(archive, BufferLength(), &m_pText)) return false;
    return ReadSucceeded(archive);
}

bool CNDFStringObject::Compare(CNDFIDObject* pObject)
{
    assert(pObject && "pObject");
    auto* other = dynamic_cast<CNDFStringObject*>(pObject);
    if (!other || !CNDFIDObject::Compare(pObject)) return false;
    if (other->m_byEncoding != m_byEncoding || other->m_dwCharCount != m_dwCharCount) return false;
    // Settles the empty case first: two empty buffers match, one empty buffer does not.
    if (m_pText.empty() || other->m_pText.empty()) return m_pText.empty() && other->m_pText.empty();
    if (m_byEncoding == kWideEncoding) return m_pText == other->m_pText;
    return std::strncmp(reinterpret_cast<const char*>(m_pText.data()),
                        reinterpret_cast<const char*>(other->m_pText.data()), m_pText.size()) == 0;
}
