#pragma once

#include <cstdio>

#include "ndf/trunk/src/NdfCore/CNDFArchive.h"

// An archive on a buffered file stream. Creation codes: 1, 2 write; 3, 4 read; 5 read and write.
class CNDFFileArchive : public CNDFArchive {
public:
    CNDFFileArchive() = default;
    ~CNDFFileArchive() override;

    bool OpenFile(const char* path, uint32_t creation);
    // Answers false when buffered data could not be written out.
    bool Close();

    uint32_t Write(const void* data, uint32_t length) override;
    uint32_t Read(void* data, uint32_t length) override;
    int64_t Seek(int32_t origin, int64_t offset) override;
    int64_t Tell() override;
    uint32_t GetLength() override { return 0; }

private:
    FILE* m_hFile = nullptr;
};
