/*
 * Puts the archive interface on a C stdio stream. OpenFile turns the creation code into an fopen
 * mode and holds the stream for the transfer and position calls until Close; with no stream open,
 * transfers give 0 and positions -1. The destructor closes too but drops the result, so call Close
 * to learn whether buffered data could be written.
 */
#include "ndf/trunk/src/NdfCore/CNDFFileArchive.h"

#include "ndf/trunk/src/Util/NDFTime.h"
#include "ndf/trunk/src/Util/NDFTrace.h"

namespace {

const char* ModeFor(uint32_t creation)
{
    // Codes 1, 2 and 5 empty an existing file on opening, while 3 and 4 need the file to exist.
    switch (creation) {
    case 1:
    case 2:
        return "wb";
    case 3:
    case 4:
        return "rb";
    case 5:
        return "w+b";
    default:
        return nullptr;
    }
}

}  // namespace

CNDFFileArchive::~CNDFFileArchive() { Close(); }

bool CNDFFileArchive::OpenFile(const char* path, uint32_t creation)
{
    // A second open is refused until Close, since overwriting the handle would leak the stream.
    if (m_hFile || !path) return false;
    const char* mode = ModeFor(creation);
    if (!mode) {
        NDFTrace("CNDFFileArchive::OpenFile(). Unknown Creation!");
        return false;
    }
    m_hFile = fopen(path, mode);
    if (!m_hFile) {
        NDFTrace("CNDFFileArchive::OpenFile:%s , option:%ld.error:0x%08x", path, static_cast<long>(creation),
                 NDFGetLastError());
        return false;
    }
    return true;
}

bool CNDFFileArchive::Close()
{
    if (!m_hFile) return true;
    const bool closed = fclose(m_hFile) == 0;
    m_hFile = nullptr;
    return closed;
}

uint32_t CNDFFileArchive::Write(const void* data, uint32_t length)
{
    return m_hFile ? static_cast<uint32_t>(fwrite(data, 1, length, m_hFile)) : 0;
}

uint32_t CNDFFileArchive::Read(void* data, uint32_t length)
{
    return m_hFile ? static_cast<uint32_t>(fread(data, 1, length, m_hFile)) : 0;
}

int64_t CNDFFileArchive::Seek(int32_t origin, int64_t offset)
{
    static const int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (!m_hFile || origin < 0 || origin > 2) return -1;
    return fseeko(m_hFile, offset, kWhence[origin]) == 0 ? 0 : -1;
}

int64_t CNDFFileArchive::Tell() { return m_hFile ? ftello(m_hFile) : -1; }
