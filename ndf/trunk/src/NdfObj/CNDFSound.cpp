/*
 * Saves, loads and compares a sound clip: a kind byte, a 32-bit value, a 32-bit data length and
 * the data bytes. SetMedia fills the three members, and the reader takes the fields in the order
 * the writer puts them. Compare needs the base part, kind, value and bytes to match.
 */
#include "ndf/trunk/src/NdfObj/CNDFSound.h"

#include <cassert>

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

namespace {
// Writer and reader both test this constant, so the value field is present or absent on both
// sides; changing it changes the stored layout.
constexpr bool kHasValue = true;
}  // namespace

CNDFSound::CNDFSound() { SetObjectType(NDF_OBJ_SOUND); }

void CNDFSound::SetMedia(uint8_t kind, uint32_t value, const std::vector<uint8_t>& data)
{
    m_byKind = kind;
    m_dwValue = kHasValue ? value : 0;
    m_pSoundData = data;
}

bool CNDFSound::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = BeginRecord(archive);
    *archive << m_byKind;
    if (kHasValue) *archive << m_dwValue;
    *archive << static_cast<uint32_t>(m_pSoundData.size());
    NDFWriteBlock(archive, m_pSoundData);
    EndRecord(archive, start);
    return true;
}

bool CNDFSound::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeFromArchive(archive);
    uint32_t length = 0;
    *archive >> m_byKind;
    if (kHasValue) *archive >> m_dwValue;
    *archive >> length;
    if (length && !NDFReadBlock(archive, length, &m_pSoundData)) return false;
    return ReadSucceeded(archive);
}

bool CNDFSound::Compare(CNDFIDObject* pObject)
{
    assert(pObject && "pObject");
    auto* other = dynamic_cast<CNDFSound*>(pObject);
    return other && CNDFIDObject::Compare(pObject) && other->m_byKind == m_byKind && other->m_dwValue == m_dwValue &&
           other->m_pSoundData == m_pSoundData;
}
