/*
 * Stores an effect as a long run of common fields, then a kind, then at most one value that only
 * some kinds have. One template lists the fields for both writing and reading, so a change to it
 * alters both directions together.
 */
#include "ndf/trunk/src/NdfObj/CNDFEffect.h"

#include <cassert>

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

namespace {

bool HasIntegerValue(int32_t kind) { return kind == 100 || kind == 103 || kind == 104 || kind == 109 || kind == 112; }
constexpr int32_t kFloatValueKind = 106;

}  // namespace

CNDFEffect::CNDFEffect() { SetObjectType(NDF_OBJ_EFFECT); }

template <class IO>
void CNDFEffect::Transfer(IO& io)
{
    NDFEffect& e = m_struNDFEffect;
    // This argument order is the record layout; dwE3 goes before dwE2 although the struct declares
    // them the other way round.
    io(e.dwValue1, e.dwValue2, e.byValue3, e.byValue4, e.dwValue5, e.dwValue6, e.dwValue7, e.byValues8, e.fValue9,
       e.fValue10, e.byValues11, e.dwValue12, e.fValue13, e.fValue14, e.nValue15, e.fValue16, e.byValues17,
       e.dwValue18, e.byValue19, e.fValues20, e.dwE1, e.dwE3, e.dwE2, e.nEffectKind);
    // The kind closes the common part, so it is already loaded when a reader gets here. Kind 103
    // adds an integer, kind 106 a float, kind 0 nothing.
    if (HasIntegerValue(e.nEffectKind)) io(e.nEffectValue);
    if (e.nEffectKind == kFloatValueKind) io(e.fEffectValue);
}

bool CNDFEffect::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = BeginRecord(archive);
    NDFFieldWriter writer(archive);
    Transfer(writer);
    EndRecord(archive, start);
    return true;
}

bool CNDFEffect::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeFromArchive(archive);
    NDFFieldReader reader(archive);
    Transfer(reader);
    return ReadSucceeded(archive);
}

bool CNDFEffect::Compare(CNDFIDObject* pObject)
{
    assert(pObject && "pObject");
    auto* other = dynamic_cast<CNDFEffect*>(pObject);
    return other && CNDFIDObject::Compare(pObject) && other->m_struNDFEffect == m_struNDFEffect;
}
