/*
 * Stores a fill as a type byte, a float and a part that depends on the type: plain bytes, a
 * gradient with its stops, or a picture id. The seven-byte array is shared by these forms, so its
 * meaning follows from the type. Writer and reader switch on the type separately, so a change to
 * one case must be made in both.
 */
#include "ndf/trunk/src/NdfObj/CNDFFillFormat.h"

#include <cassert>
#include <cstring>

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

CNDFFillFormat::CNDFFillFormat() { SetObjectType(NDF_OBJ_FILLFORMAT); }

void CNDFFillFormat::SetFillFormat(const NDFFillFormat& block, const std::vector<NDFGradientStop>& stops)
{
    m_struNDFFillFormat = block;
    m_stops.clear();
    if (block.byFillType == NDF_FILL_GRADIENT && block.nStopCount > 0) {
        m_stops = stops;
        // Makes the list as long as the block claims: with a count of 3, two given stops gain a
        // zeroed third and five are cut to the first three.
        m_stops.resize(static_cast<size_t>(block.nStopCount));
    }
}

uint32_t CNDFFillFormat::GetPictureID() const
{
    uint32_t id;
    // The id lies in a byte array, so it is copied bytewise in the machine's own byte order;
    // SetPictureID is the exact reverse.
    std::memcpy(&id, m_struNDFFillFormat.byB, sizeof id);
    return id;
}

void CNDFFillFormat::SetPictureID(uint32_t id) { std::memcpy(m_struNDFFillFormat.byB, &id, sizeof id); }

bool CNDFFillFormat::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = BeginRecord(archive);
    NDFFillFormat& f = m_struNDFFillFormat;
    *archive << f.byFillType << f.fValue;
    switch (f.byFillType) {
    case NDF_FILL_SOLID:
        NDFFieldWriter{archive}(f.byB[0], f.byB[1], f.byB[2], f.byB[3]);
        break;
    case NDF_FILL_PATTERN:
        NDFFieldWriter{archive}(f.byB);
        break;
    case NDF_FILL_GRADIENT:
        // byB[3] is stored out of sequence, after the float, and the reader repeats this order.
        // The count comes from the list itself, so it agrees with the stops written after it.
        NDFFieldWriter{archive}(f.byB[0], f.byB[1], f.byB[2], f.byB[4], f.byB[5], f.fGradient, f.byB[3],
                                static_cast<int32_t>(m_stops.size()));
        for (const NDFGradientStop& stop : m_stops) archive->WriteBytes(stop.data(), stop.size());
        break;
    case NDF_FILL_TEXTURE:
    case NDF_FILL_PICTURE:
        *archive << GetPictureID();
        break;
    // Background fills and unknown types store nothing beyond the type and the float.
    default:
        break;
    }
    EndRecord(archive, start);
    return true;
}

bool CNDFFillFormat::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeFromArchive(archive);
    NDFFillFormat& f = m_struNDFFillFormat;
    *archive >> f.byFillType >> f.fValue;
    switch (f.byFillType) {
    case NDF_FILL_SOLID:
        NDFFieldReader{archive}(f.byB[0], f.byB[1], f.byB[2], f.byB[3]);
        break;
    case NDF_FILL_PATTERN:
        NDFFieldReader{archive}(f.byB);
        break;
    case NDF_FILL_GRADIENT: {
        NDFFieldReader{archive}(f.byB[0], f.byB[1], f.byB[2], f.byB[4], f.byB[5], f.fGradient, f.byB[3], f.nStopCount);
        m_stops.clear();
        // A negative count is refused before the cast could turn it into a huge one. The product
        // is taken in 64 bits: 0x20000000 stops of 8 bytes would come to 0 in 32 bits and pass.
        // Testing before the resize keeps a bad count from causing a large allocation.
        if (f.nStopCount < 0 || !archive->CanRead(static_cast<uint64_t>(f.nStopCount) * 8)) {
            archive->MarkReadError();
            return false;
        }
        m_stops.resize(static_cast<size_t>(f.nStopCount));
        for (NDFGradientStop& stop : m_stops) archive->ReadBytes(stop.data(), stop.size());
        break;
    }
    case NDF_FILL_TEXTURE:
    case NDF_FILL_PICTURE: {
        uint32_t id = 0;
        *archive >> id;
        SetPictureID(id);
        break;
    }
    default:
        break;
    }
    return ReadSucceeded(archive);
}

bool CNDFFillFormat::Compare(CNDFIDObject* pObject)
{
    assert(pObject && "pObject");
    auto* other = dynamic_cast<CNDFFillFormat*>(pObject);
    if (!other || !CNDFIDObject::Compare(pObject) || !(other->m_struNDFFillFormat == m_struNDFFillFormat)) return false;
    // The stop list counts by identity: a gradient with stops equals only itself.
    return other == this || (m_stops.empty() && other->m_stops.empty());
}
