// libFuzzer entry for the readers of stored document data: a page, a page PDU, a share-object
// record and a document header, each read from the same input.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ndf/trunk/src/NDF/CNDFDocument.h"
#include "ndf/trunk/src/NDF/CNDFPduNewPage.h"
#include "ndf/trunk/src/NdfCore/CNDFMemArchive.h"
#include "ndf/trunk/src/NdfUtil/NDFTempPath.h"
#include "ndf/trunk/src/Util/NDFLogWriter.h"

namespace {

class SilentLog : public INDFLogWriter {
public:
    void TraceString(int, int, const char*) override {}
};

CNDFDocument& Document()
{
    static SilentLog log;
    static bool ready = [] {
        NDFSetLogWriter(&log);
        char folder[] = "/tmp/ndf_fuzz_XXXXXX";
        return mkdtemp(folder) && SetNDFTempPath(folder);
    }();
    static CNDFDocument document(!ready);
    return document;
}

// Each reader gets its own copy, so that no reader sees bytes past the input.
std::vector<uint8_t> Copy(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    copy.push_back(0);
    return copy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CNDFDocument& document = Document();
    const uint32_t length = static_cast<uint32_t>(size);
    {
        std::vector<uint8_t> bytes = Copy(data, size);
        CNDFMemArchive archive(bytes.data(), length, false);
        CNDFPage page(&document);
        page.SerializeFromArchive(&archive);
    }
    {
        std::vector<uint8_t> bytes = Copy(data, size);
        CNDFMemArchive archive(bytes.data(), length, false);
        CNDFPduNewPage pdu(0, 0);
        pdu.SerializeFromArchive(&archive);
    }
    {
        std::vector<uint8_t> bytes = Copy(data, size);
        CNDFMemArchive archive(bytes.data(), length, false);
        CNDFDocument reader(false);
        CNDFShareObject share(&reader);
        share.SerializeFromArchive(&archive);
    }
    {
        std::vector<uint8_t> bytes = Copy(data, size);
        CNDFMemArchive archive(bytes.data(), length, false);
        CNDFDocumentHeader header;
        header.SerializeFromArchive(&archive);
    }
    return 0;
}
