#pragma once

#include <cstddef>

#include "ndf/trunk/src/NdfCore/CNDFArchive.h"

// Field lists written and read in one place: a class names its stored fields once, in record
// order, and hands the list to either of these.
class NDFFieldWriter {
public:
    explicit NDFFieldWriter(CNDFArchive* archive) : m_archive(archive) {}
    template <class... T>
    void operator()(const T&... values) { (Put(values), ...); }

private:
    template <class T>
    void Put(const T& value) { *m_archive << value; }
    template <class T, size_t N>
    void Put(const T (&values)[N]) { for (const T& value : values) Put(value); }

    CNDFArchive* m_archive;
};

class NDFFieldReader {
public:
    explicit NDFFieldReader(CNDFArchive* archive) : m_archive(archive) {}
    template <class... T>
    void operator()(T&... values) { (Get(values), ...); }

private:
    template <class T>
    void Get(T& value) { *m_archive >> value; }
    template <class T, size_t N>
    void Get(T (&values)[N]) { for (T& value : values) Get(value); }

    CNDFArchive* m_archive;
};

#include <cstdint>
#include <vector>

// Reads a block whose length came from stored data, after checking that the data hold it.
inline bool NDFReadBlock(CNDFArchive* archive, uint64_t length, std::vector<uint8_t>* out)
{
    if (length > UINT32_MAX || !archive->CanRead(length)) {
        archive->MarkReadError();
        return false;
    }
    out->assign(static_cast<size_t>(length), 0);
    return archive->ReadBytes(out->data(), static_cast<uint32_t>(length));
}

inline void NDFWriteBlock(CNDFArchive* archive, const std::vector<uint8_t>& data)
{
    archive->WriteBytes(data.data(), static_cast<uint32_t>(data.size()));
}
