/*
 * Reads one whole record into a new object and uses the stored size to leave the archive at the
 * record's end. Objects that hold others can call back in here, so a per-thread depth count bounds
 * the recursion. Each failure goes through Fail, which deletes the partly read object and marks
 * the archive.
 */
#include "ndf/trunk/src/NdfCore/NDFObjectReader.h"

#include "ndf/trunk/src/NdfCore/CNDFArchive.h"
#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"
#include "ndf/trunk/src/NdfCore/NDFObjectFactory.h"

namespace {

thread_local int s_nesting = 0;

class NestingGuard {
public:
    // Counts up before the test and down on each way out, so depth 16 passes and 17 fails.
    NestingGuard() { ++s_nesting; }
    ~NestingGuard() { --s_nesting; }
    bool TooDeep() const { return s_nesting > kNDFMaxObjectNesting; }
};

CNDFIDObject* Fail(CNDFArchive* archive, CNDFIDObject* object)
{
    delete object;
    archive->MarkReadError();
    return nullptr;
}

}  // namespace

CNDFIDObject* NDFReadNextObject(CNDFArchive* archive, CNDFDocument* document, CNDFPage* page)
{
    NestingGuard guard;
    if (guard.TooDeep()) return Fail(archive, nullptr);
    const int64_t at = archive->Tell();
    uint32_t size = 0;
    CNDFIDObject* object = ReadObject(archive, &size);
    if (!object) return Fail(archive, nullptr);
    if (size < CNDFIDObject::kHeaderSize || !archive->CanRead(size)) return Fail(archive, object);

    object->SetDocument(document);
    object->SetPage(page);
    const bool read = object->SerializeFromArchive(archive);
    const int64_t consumed = archive->Tell() - at;
    if (!read || consumed > size) return Fail(archive, object);
    // If the object read 30 bytes of a 40-byte record, the last 10 are skipped.
    if (consumed < size) archive->Seek(0, at + size);
    return object;
}
