/*
 * Declares a property object whose state is three flag words plus one optional per block. Setters
 * fill an optional and raise its bit, the serializers turn that state into a record and back, and
 * Compare looks only at blocks whose bits are set. Fill, effect and line bits belong to separate
 * words and reuse the same values, so each enum is meaningful only with its own word.
 */
#pragma once

#include <optional>

#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"
#include "ndf/trunk/src/NdfPpt/NDFPptxBlocks.h"

// Shape properties the older formatting objects cannot express. Three flag words say which
// optional blocks are present; the record holds only those.
class CNDFPptxPropertyEx : public CNDFIDObject {
public:
    // Several fill bits may be set together, yet a record has room for one fill block.
    enum FillBit : uint32_t { kFillGradient = 1, kFillSolid = 2, kFillPicture = 4 };
    // The bit positions 0 to 4 also index the table of effect sizes in GetSerializeSize, so a
    // renumbering has to be made in both places.
    enum EffectBit : uint32_t { kGlow = 1, kOuterShadow = 2, kInnerShadow = 4, kReflection = 8, kSoftEdge = 16 };
    // The value 1 is kLine here but kGlow in the effect word and kFillGradient in the fill word;
    // mixing the words up compiles without complaint.
    enum LineBit : uint32_t { kLine = 1, kLineFill = 2, kMarked = 4, kBlock80 = 8, kEntryList = 16 };

    CNDFPptxPropertyEx();
    uint32_t GetSerializeSize() override;
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;
    bool Compare(CNDFIDObject* pObject) override;

    // Each setter stores the block and sets its bit.
    void SetGradientFill(const NDFPptxGradient& block);
    void SetSolidFill(const NDFPptxColor& color);
    void SetPictureFill(const NDFPptxPictureFill& block);
    void SetGlow(const NDFPptxGlow& block);
    void SetOuterShadow(const NDFPptxOuterShadow& block);
    void SetInnerShadow(const NDFPptxInnerShadow& block);
    void SetReflection(const NDFPptxReflection& block);
    void SetSoftEdge(float value);
    void SetLine(const NDFPptxLine& block);
    void SetLineFill(const NDFPptxLineFill& block);
    void SetMarked(const NDFPptxMarkedBlock& block);
    void SetBlock80(const NDFPptxBlock80& block);
    void SetEntryList(const NDFPptxEntryList& block);

    // A set bit does not prove that the block is there. After loading a record with both the
    // gradient and the solid bit, only the gradient is filled, so callers should test the optional
    // before using it.
    uint32_t GetFillFlags() const { return m_dwFillFlags; }
    uint32_t GetEffectFlags() const { return m_dwEffectFlags; }
    uint32_t GetLineFlags() const { return m_dwLineFlags; }
    const std::optional<NDFPptxGradient>& GetGradientFill() const { return m_gradient; }
    const std::optional<NDFPptxColor>& GetSolidFill() const { return m_solid; }
    const std::optional<NDFPptxPictureFill>& GetPictureFill() const { return m_picture; }
    const std::optional<NDFPptxGlow>& GetGlow() const { return m_glow; }
    const std::optional<NDFPptxOuterShadow>& GetOuterShadow() const { return m_outerShadow; }
    const std::optional<NDFPptxInnerShadow>& GetInnerShadow() const { return m_innerShadow; }
    const std::optional<NDFPptxReflection>& GetReflection() const { return m_reflection; }
    const std::optional<float>& GetSoftEdge() const { return m_softEdge; }
    const std::optional<NDFPptxLine>& GetLine() const { return m_line; }
    const std::optional<NDFPptxLineFill>& GetLineFill() const { return m_lineFill; }
    const std::optional<NDFPptxMarkedBlock>& GetMarked() const { return m_marked; }
    const std::optional<NDFPptxBlock80>& GetBlock80() const { return m_block80; }
    const std::optional<NDFPptxEntryList>& GetEntryList() const { return m_entryList; }

private:
    // Used by the constructor and before each load.
    void Reset();
    // Which fill block the record carries: the gradient before the solid colour before the picture.
    uint32_t StoredFillBit() const;
    // The picture helpers are members, unlike the gradient ones, since writing needs this object's
    // document.
    void WritePictureFill(CNDFArchive* archive, const NDFPptxPictureFill& fill);
    bool ReadPictureFill(CNDFArchive* archive, NDFPptxPictureFill* fill);

    // These words are stored as they are, so the bit values in the enums above are part of the
    // file format.
    uint32_t m_dwFillFlags = 0;
    uint32_t m_dwEffectFlags = 0;
    uint32_t m_dwLineFlags = 0;
    std::optional<NDFPptxGradient> m_gradient;
    std::optional<NDFPptxColor> m_solid;
    std::optional<NDFPptxPictureFill> m_picture;
    std::optional<NDFPptxGlow> m_glow;
    std::optional<NDFPptxOuterShadow> m_outerShadow;
    std::optional<NDFPptxInnerShadow> m_innerShadow;
    std::optional<NDFPptxReflection> m_reflection;
    std::optional<float> m_softEdge;
    std::optional<NDFPptxLine> m_line;
    std::optional<NDFPptxLineFill> m_lineFill;
    std::optional<NDFPptxMarkedBlock> m_marked;
    std::optional<NDFPptxBlock80> m_block80;
    std::optional<NDFPptxEntryList> m_entryList;
};
