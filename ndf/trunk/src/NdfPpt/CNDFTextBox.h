/*
 * Holds a text box as a block of values plus a separate list of paragraph ids, whose length
 * follows ParagraphNum.
 */
#pragma once

#include <vector>

#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"

struct NDFTextBox {
    int32_t nValues[4];
    uint8_t byValues[4];
    uint32_t dwMemoryValue;  // not stored
    uint16_t ParagraphNum;
    // Covers dwMemoryValue too, so blocks whose other fields match can still be unequal.
    bool operator==(const NDFTextBox&) const = default;
};

// A text box: its values and its paragraphs by object id, in text order.
class CNDFTextBox : public CNDFIDObject {
public:
    CNDFTextBox();
    uint32_t GetSerializeSize() override { return 37 + 4u * m_struNDFTextBox.ParagraphNum; }
    bool SerializeToArchive(CNDFArchive* archive) override;
    bool SerializeFromArchive(CNDFArchive* archive) override;
    bool Compare(CNDFIDObject* pObject) override;

    // Fits the id list to block.ParagraphNum, padding with 0 or cutting the end.
    void SetTextBox(const NDFTextBox& block, const std::vector<uint32_t>& paragraphIDs);
    const NDFTextBox& GetTextBox() const { return m_struNDFTextBox; }
    const std::vector<uint32_t>& GetParagraphIDs() const { return m_pParagraphData; }

private:
    NDFTextBox m_struNDFTextBox{};
    std::vector<uint32_t> m_pParagraphData;
};
