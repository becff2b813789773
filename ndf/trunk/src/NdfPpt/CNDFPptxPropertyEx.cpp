/*
 * Writes, reads, sizes and compares a record of optional shape properties in which three flag
 * words decide what follows. A setter copies its block and turns on its bit; the writer emits the
 * three words first and then the selected blocks in a fixed order: one fill, the effects, the line
 * data. The blocks carry no tags of their own, so the reader has to test the same bits in the same
 * order. Where a block has a Transfer template, both directions run it, with a writer or a reader
 * passed in, which keeps the two sides in step.
 */
#include "ndf/trunk/src/NdfPpt/CNDFPptxPropertyEx.h"

#include <cassert>

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"

namespace {

// Index of the one element of the marked block that reaches the record.
constexpr size_t kMarkedByte = 2048;
constexpr int16_t kLineFillSolid = 1;
constexpr int16_t kLineFillGradient = 3;
// Only a fill of this kind is followed by a bitmap body; for other kinds the record holds just the
// fixed fields.
constexpr uint8_t kPictureWithPart = 6;

// The argument order is the stored order for writing and reading alike. Changing it in any
// Transfer template makes existing records load with their fields mixed up.
template <class IO, class C>
void TransferColor(IO& io, C& c) { io(c[0], c[1], c[2], c[3]); }

// Gradient stops and line-fill colours are stored with their fourth byte first.
template <class IO, class C>
void TransferColorFourthFirst(IO& io, C& c) { io(c[3], c[0], c[1], c[2]); }

// The stop count sits inside this part, so a reader knows it before it reaches the stops.
template <class IO, class G>
void TransferGradientFixed(IO& io, G& g) { io(g.m1, g.m2, g.m3, g.m4, g.m5, g.m6, g.nStopCount, g.m7, g.w, g.m8, g.m9); }

// The byte b is passed apart from the struct because its member is converted by the caller: cast
// down to one byte before writing, assigned back after reading. The f elements are stored in the
// order 0, 2, 1, 5, 6, 3, 4, not by index.
template <class IO, class S>
void TransferOuterShadow(IO& io, S& s, uint8_t& b)
{
    TransferColor(io, s.color);
    io(b, s.f[0], s.f[2], s.f[1], s.f[5], s.f[6], s.a, s.f[3], s.f[4]);
}

template <class IO, class S>
void TransferInnerShadow(IO& io, S& s)
{
    TransferColor(io, s.color);
    io(s.f[0], s.f[2], s.f[1]);
}

// Uses a separate byte b in the same way as the outer shadow, and again stores the f elements out
// of index order.
template <class IO, class R>
void TransferReflection(IO& io, R& r, uint8_t& b)
{
    io(b, r.f[0], r.f[2], r.f[1], r.f[6], r.f[7], r.f[3], r.f[10], r.f[11], r.a, r.f[4], r.f[5], r.f[8], r.f[9]);
}

template <class IO, class L>
void TransferLine(IO& io, L& l)
{
    io(l.a, l.b, l.dwWidth, l.c, l.d, l.e, l.nHeadType, l.nHeadWidth, l.nHeadLength, l.nTailType, l.nTailWidth,
       l.nTailLength);
    TransferColor(io, l.color);
}

template <class IO, class P>
void TransferPictureFixed(IO& io, P& p) { io(p.byKind, p.p[0], p.p[1], p.p[2], p.s, p.p[3], p.p[4], p.r); }

void WriteGradient(CNDFArchive* archive, const NDFPptxGradient& gradient)
{
    // Working on a copy lets the stop count be taken from the vector without touching the caller's
    // block, so a stale nStopCount never reaches the record.
    NDFPptxGradient g = gradient;
    g.nStopCount = static_cast<int32_t>(g.stops.size());
    NDFFieldWriter writer(archive);
    TransferGradientFixed(writer, g);
    for (NDFPptxGradientStop& stop : g.stops) {
        writer(stop.nPosition);
        // A colour held as {10, 20, 30, 255} is stored as 255, 10, 20, 30.
        TransferColorFourthFirst(writer, stop.color);
    }
}

bool ReadGradient(CNDFArchive* archive, NDFPptxGradient* g)
{
    NDFFieldReader reader(archive);
    TransferGradientFixed(reader, *g);
    // Stops from earlier use must go before the early return below, or a gradient without stops
    // would keep them.
    g->stops.clear();
    // Zero and negative counts both mean no stops. Testing this first also makes the cast to
    // unsigned below harmless, since a count of -1 would otherwise become 4294967295.
    if (g->nStopCount <= 0) return true;
    // Each stop takes 8 bytes. The product is formed in 64 bits because a count of 0x20000000
    // would wrap to 0 in 32 bits and pass the check. Checking before the vector grows keeps a
    // damaged count from causing a huge allocation.
    if (!archive->CanRead(8ull * static_cast<uint32_t>(g->nStopCount))) {
        archive->MarkReadError();
        return false;
    }
    g->stops.assign(static_cast<size_t>(g->nStopCount), NDFPptxGradientStop{});
    for (NDFPptxGradientStop& stop : g->stops) {
        reader(stop.nPosition);
        TransferColorFourthFirst(reader, stop.color);
    }
    return true;
}

// A block whose bit is off is ignored, even if the two sides differ. With the bit on, two empty
// optionals are equal, and an empty one differs from a filled one.
template <class T>
bool SameWhenSelected(bool selected, const std::optional<T>& a, const std::optional<T>& b)
{
    return !selected || a == b;
}

}  // namespace

CNDFPptxPropertyEx::CNDFPptxPropertyEx()
{
    SetObjectType(NDF_OBJ_PPTXPROPERTYEX);
    Reset();
}

// Drops the blocks and clears the flags together, so that neither outlives the other. A newly
// added optional block belongs here too, or its old content would survive when the object is read
// again.
void CNDFPptxPropertyEx::Reset()
{
    m_dwFillFlags = m_dwEffectFlags = m_dwLineFlags = 0;
    m_gradient.reset();
    m_solid.reset();
    m_picture.reset();
    m_glow.reset();
    m_outerShadow.reset();
    m_innerShadow.reset();
    m_reflection.reset();
    m_softEdge.reset();
    m_line.reset();
    m_lineFill.reset();
    m_marked.reset();
    m_block80.reset();
    m_entryList.reset();
}

// Setting one fill leaves the other fills and their bits in place. Several can be held at once,
// and StoredFillBit decides which one is written.
void CNDFPptxPropertyEx::SetGradientFill(const NDFPptxGradient& block) { m_gradient = block; m_dwFillFlags |= kFillGradient; }
void CNDFPptxPropertyEx::SetSolidFill(const NDFPptxColor& color) { m_solid = color; m_dwFillFlags |= kFillSolid; }
void CNDFPptxPropertyEx::SetPictureFill(const NDFPptxPictureFill& block) { m_picture = block; m_dwFillFlags |= kFillPicture; }
void CNDFPptxPropertyEx::SetGlow(const NDFPptxGlow& block) { m_glow = block; m_dwEffectFlags |= kGlow; }
void CNDFPptxPropertyEx::SetOuterShadow(const NDFPptxOuterShadow& block) { m_outerShadow = block; m_dwEffectFlags |= kOuterShadow; }
void CNDFPptxPropertyEx::SetInnerShadow(const NDFPptxInnerShadow& block) { m_innerShadow = block; m_dwEffectFlags |= kInnerShadow; }
void CNDFPptxPropertyEx::SetReflection(const NDFPptxReflection& block) { m_reflection = block; m_dwEffectFlags |= kReflection; }
void CNDFPptxPropertyEx::SetSoftEdge(float value) { m_softEdge = value; m_dwEffectFlags |= kSoftEdge; }
void CNDFPptxPropertyEx::SetLine(const NDFPptxLine& block) { m_line = block; m_dwLineFlags |= kLine; }
void CNDFPptxPropertyEx::SetLineFill(const NDFPptxLineFill& block) { m_lineFill = block; m_dwLineFlags |= kLineFill; }
void CNDFPptxPropertyEx::SetMarked(const NDFPptxMarkedBlock& block) { m_marked = block; m_dwLineFlags |= kMarked; }
void CNDFPptxPropertyEx::SetBlock80(const NDFPptxBlock80& block) { m_block80 = block; m_dwLineFlags |= kBlock80; }
void CNDFPptxPropertyEx::SetEntryList(const NDFPptxEntryList& block) { m_entryList = block; m_dwLineFlags |= kEntryList; }

uint32_t CNDFPptxPropertyEx::StoredFillBit() const
{
    // The order of these tests is the priority. With flags 6, solid and picture, the result is 2
    // and only the solid colour is stored. Writer and reader both ask here, so they agree on the
    // block even when several bits are set.
    if (m_dwFillFlags & kFillGradient) return kFillGradient;
    if (m_dwFillFlags & kFillSolid) return kFillSolid;
    if (m_dwFillFlags & kFillPicture) return kFillPicture;
    return 0;
}

uint32_t CNDFPptxPropertyEx::GetSerializeSize()
{
    uint32_t size = 21;
    if ((m_dwFillFlags & kFillGradient) && m_gradient) size += 72 + 8 * static_cast<uint32_t>(m_gradient->stops.size());
    if (m_dwFillFlags & kFillSolid) size += 8;
    // Indexed by bit position, so the entries must stay in the order of EffectBit. Flags 5, glow
    // and inner shadow, add 8 + 16 = 24.
    static const uint32_t kEffectSizes[] = {8, 40, 16, 60, 4};
    for (int bit = 0; bit < 5; ++bit) {
        if (m_dwEffectFlags & (1u << bit)) size += kEffectSizes[bit];
    }
    if (m_dwLineFlags & kLine) size += 40;
    if ((m_dwLineFlags & kLineFill) && m_lineFill) {
        // A gradient line fill counts 2 bytes for the kind, then the same 72 plus 8 per stop as a
        // gradient fill: three stops give 2 + 72 + 24 = 98. A solid one counts the kind and a
        // four-byte colour, other kinds just the kind.
        if (m_lineFill->nKind == kLineFillGradient) {
            size += 2 + 72 + 8 * static_cast<uint32_t>(m_lineFill->gradient.stops.size());
        } else {
            size += m_lineFill->nKind == kLineFillSolid ? 6 : 2;
        }
    }
    return size;
}

void CNDFPptxPropertyEx::WritePictureFill(CNDFArchive* archive, const NDFPptxPictureFill& fill)
{
    NDFPptxPictureFill p = fill;
    NDFFieldWriter writer(archive);
    TransferPictureFixed(writer, p);
    if (p.byKind != kPictureWithPart) return;
    // Data marked as compressed is written as it stands; only uncompressed data goes through the
    // temporary bitmap below.
    if (p.info.dwCompressed) {
        CNDFBitmap::WriteBody(archive, p.info, p.picture);
        return;
    }
    CNDFBitmap prepared;  // the picture is stored as a bitmap would store it
    prepared.SetDocument(GetDocument());
    prepared.SetBitmapInfo(p.info);
    prepared.SetSourceData(p.picture.data(), static_cast<uint32_t>(p.picture.size()));
    prepared.ProcessSourceData();
    // Both the info and the data come from the temporary bitmap, as processing may change them
    // together. The fill held by this object keeps its unprocessed picture.
    CNDFBitmap::WriteBody(archive, prepared.GetBitmapInfo(), prepared.GetImageData());
}

bool CNDFPptxPropertyEx::ReadPictureFill(CNDFArchive* archive, NDFPptxPictureFill* fill)
{
    NDFFieldReader reader(archive);
    TransferPictureFixed(reader, *fill);
    if (fill->byKind != kPictureWithPart) return true;
    return CNDFBitmap::ReadBody(archive, &fill->info, &fill->picture);
}

bool CNDFPptxPropertyEx::SerializeToArchive(CNDFArchive* archive)
{
    const int64_t start = BeginRecord(archive);
    NDFFieldWriter writer(archive);
    // The flags have to come first, since they alone tell the reader which blocks follow. They are
    // written whole, including the bits of fills that are held but not stored.
    writer(m_dwFillFlags, m_dwEffectFlags, m_dwLineFlags);

    const uint32_t fill = StoredFillBit();
    // At most one of these three conditions holds, because the fill variable carries a single bit.
    if (fill == kFillGradient && m_gradient) WriteGradient(archive, *m_gradient);
    if (fill == kFillSolid && m_solid) TransferColor(writer, *m_solid);
    if (fill == kFillPicture && m_picture) WritePictureFill(archive, *m_picture);

    if ((m_dwEffectFlags & kGlow) && m_glow) {
        writer(m_glow->g);
        TransferColor(writer, m_glow->color);
    }
    if ((m_dwEffectFlags & kOuterShadow) && m_outerShadow) {
        uint8_t b = static_cast<uint8_t>(m_outerShadow->b);
        TransferOuterShadow(writer, *m_outerShadow, b);
    }
    if ((m_dwEffectFlags & kInnerShadow) && m_innerShadow) TransferInnerShadow(writer, *m_innerShadow);
    if ((m_dwEffectFlags & kReflection) && m_reflection) {
        uint8_t b = static_cast<uint8_t>(m_reflection->b);
        TransferReflection(writer, *m_reflection, b);
    }
    if ((m_dwEffectFlags & kSoftEdge) && m_softEdge) writer(*m_softEdge);

    if ((m_dwLineFlags & kLine) && m_line) TransferLine(writer, *m_line);
    if ((m_dwLineFlags & kLineFill) && m_lineFill) {
        writer(m_lineFill->nKind);
        // Kinds other than solid and gradient have no data after the kind value.
        if (m_lineFill->nKind == kLineFillSolid) TransferColorFourthFirst(writer, m_lineFill->color);
        if (m_lineFill->nKind == kLineFillGradient) WriteGradient(archive, m_lineFill->gradient);
    }
    if ((m_dwLineFlags & kMarked) && m_marked) writer((*m_marked)[kMarkedByte]);
    EndRecord(archive, start);
    return true;
}

bool CNDFPptxPropertyEx::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeFromArchive(archive);
    // Must come before the flags are read, because it zeroes them. It also keeps blocks of an
    // earlier load from mixing with this one.
    Reset();
    NDFFieldReader reader(archive);
    reader(m_dwFillFlags, m_dwEffectFlags, m_dwLineFlags);

    switch (StoredFillBit()) {
    case kFillGradient:
        // The block is created before it is read, so a failed read leaves it partly filled and the
        // later blocks empty. The caller should discard the object when false is returned.
        if (!ReadGradient(archive, &m_gradient.emplace())) return false;
        break;
    case kFillSolid:
        TransferColor(reader, m_solid.emplace());
        break;
    case kFillPicture:
        if (!ReadPictureFill(archive, &m_picture.emplace())) return false;
        break;
    default:
        break;
    }

    if (m_dwEffectFlags & kGlow) {
        NDFPptxGlow& glow = m_glow.emplace();
        reader(glow.g);
        TransferColor(reader, glow.color);
    }
    if (m_dwEffectFlags & kOuterShadow) {
        NDFPptxOuterShadow& shadow = m_outerShadow.emplace();
        // The file holds a single byte here, which is then converted to the type of the struct's
        // member.
        uint8_t b = 0;
        TransferOuterShadow(reader, shadow, b);
        shadow.b = b;
    }
    if (m_dwEffectFlags & kInnerShadow) TransferInnerShadow(reader, m_innerShadow.emplace());
    if (m_dwEffectFlags & kReflection) {
        NDFPptxReflection& reflection = m_reflection.emplace();
        uint8_t b = 0;
        TransferReflection(reader, reflection, b);
        reflection.b = b;
    }
    if (m_dwEffectFlags & kSoftEdge) reader(m_softEdge.emplace());

    if (m_dwLineFlags & kLine) TransferLine(reader, m_line.emplace());
    if (m_dwLineFlags & kLineFill) {
        NDFPptxLineFill& lineFill = m_lineFill.emplace();
        reader(lineFill.nKind);
        if (lineFill.nKind == kLineFillSolid) {
            TransferColorFourthFirst(reader, lineFill.color);
        } else if (lineFill.nKind == kLineFillGradient) {
            if (!ReadGradient(archive, &lineFill.gradient)) return false;
        } else {
            // Normalises an unknown kind to 0. Nothing is skipped, as the writer puts no data
            // behind such a kind.
            lineFill.nKind = 0;
        }
    }
    // Only this element is restored; the others keep the values that emplace gives a new block.
    if (m_dwLineFlags & kMarked) reader(m_marked.emplace()[kMarkedByte]);
    // The writer emits no bytes for this block, so its bit alone brings back a default one.
    if (m_dwLineFlags & kEntryList) m_entryList.emplace();
    return ReadSucceeded(archive);
}

bool CNDFPptxPropertyEx::Compare(CNDFIDObject* pObject)
{
    assert(pObject && "pObject");
    // With asserts compiled out, a null pointer gives a null cast result here and compares as
    // different, as does an object of another type.
    auto* o = dynamic_cast<CNDFPptxPropertyEx*>(pObject);
    if (!o || !CNDFIDObject::Compare(pObject)) return false;
    // Once the flag words are known to match, testing this object's bits below is enough to select
    // blocks on both sides.
    if (o->m_dwFillFlags != m_dwFillFlags || o->m_dwEffectFlags != m_dwEffectFlags || o->m_dwLineFlags != m_dwLineFlags) {
        return false;
    }
    return SameWhenSelected(m_dwFillFlags & kFillGradient, m_gradient, o->m_gradient) &&
           SameWhenSelected(m_dwFillFlags & kFillSolid, m_solid, o->m_solid) &&
           SameWhenSelected(m_dwFillFlags & kFillPicture, m_picture, o->m_picture) &&
           SameWhenSelected(m_dwEffectFlags & kGlow, m_glow, o->m_glow) &&
           SameWhenSelected(m_dwEffectFlags & kOuterShadow, m_outerShadow, o->m_outerShadow) &&
           SameWhenSelected(m_dwEffectFlags & kInnerShadow, m_innerShadow, o->m_innerShadow) &&
           SameWhenSelected(m_dwEffectFlags & kReflection, m_reflection, o->m_reflection) &&
           SameWhenSelected(m_dwEffectFlags & kSoftEdge, m_softEdge, o->m_softEdge) &&
           SameWhenSelected(m_dwLineFlags & kLine, m_line, o->m_line) &&
           SameWhenSelected(m_dwLineFlags & kLineFill, m_lineFill, o->m_lineFill) &&
           SameWhenSelected(m_dwLineFlags & kMarked, m_marked, o->m_marked) &&
           SameWhenSelected(m_dwLineFlags & kBlock80, m_block80, o->m_block80) &&
           SameWhenSelected(m_dwLineFlags & kEntryList, m_entryList, o->m_entryList);
}
