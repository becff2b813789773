#pragma once

#include <cassert>
#include <cstdint>

#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"
#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"

// An object whose record is one fixed block of fields. Block names its stored fields in record
// order through Transfer and compares with ==; CompareBlock says whether two objects of the
// class are equal by their blocks or, like every id object, by their types alone.
template <class Block, uint8_t Type, uint32_t SizeEstimate, bool CompareBlock>
class CNDFFixedBlockObject : public CNDFIDObject {
public:
    CNDFFixedBlockObject() { SetObjectType(Type); }

    uint32_t GetSerializeSize() override { return SizeEstimate; }

    bool SerializeToArchive(CNDFArchive* archive) override
    {
        const int64_t start = BeginRecord(archive);
        NDFFieldWriter writer(archive);
        m_block.Transfer(writer);
        EndRecord(archive, start);
        return true;
    }

    bool SerializeFromArchive(CNDFArchive* archive) override
    {
        CNDFIDObject::SerializeFromArchive(archive);
        NDFFieldReader reader(archive);
        m_block.Transfer(reader);
        return ReadSucceeded(archive);
    }

    bool Compare(CNDFIDObject* pObject) override
    {
        assert(pObject && "pObject");
        if constexpr (!CompareBlock) {
            return CNDFIDObject::Compare(pObject);
        } else {
            auto* other = dynamic_cast<CNDFFixedBlockObject*>(pObject);
            return other && CNDFIDObject::Compare(pObject) && other->m_block == m_block;
        }
    }

    Block& GetBlock() { return m_block; }

private:
    Block m_block{};
};
