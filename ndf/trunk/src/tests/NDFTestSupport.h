#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ndf/trunk/src/NdfCore/CNDFMemArchive.h"
#include "ndf/trunk/src/Util/NDFLogWriter.h"
#include "ndf/trunk/src/Util/NDFTime.h"

using Bytes = std::vector<uint8_t>;

// Collects the library's log lines while it is installed.
class NDFLogCapture : public INDFLogWriter {
public:
    NDFLogCapture() { NDFSetLogWriter(this); }
    ~NDFLogCapture() override { NDFSetLogWriter(nullptr); }
    void TraceString(int level, int module, const char* text) override { lines.emplace_back(text); }
    bool Contains(const std::string& text) const;
    int Count(const std::string& text) const;

    std::vector<std::string> lines;
};

// A virtual clock for the library: fixed tick, local time and seconds; sleeps are recorded.
class NDFVirtualClock {
public:
    NDFVirtualClock();
    ~NDFVirtualClock();

    static int64_t s_tick;
    static int64_t s_seconds;
    static NDFCalendarTime s_localTime;
    static std::vector<uint32_t> s_sleeps;
};

// A fresh folder below the test's temporary directory, removed at the end.
class NDFScratchFolder {
public:
    NDFScratchFolder();
    ~NDFScratchFolder();
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

Bytes ArchiveBytes(CNDFMemArchive& archive);
Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);
uint32_t GetU32(const Bytes& bytes, size_t at);
uint16_t GetU16(const Bytes& bytes, size_t at);
// Runs a shell command and answers its standard output; fails the test on a non-zero status.
std::string RunCommand(const std::string& command);
bool ToolAvailable(const std::string& tool);

class CNDFIDObject;

// The record an object writes into a fresh memory archive.
Bytes SerializeObject(CNDFIDObject& object);
// Creates the object a record holds through the factory and reads it; null when either fails.
std::unique_ptr<CNDFIDObject> ReadBackObject(const Bytes& record);

template <class T>
std::unique_ptr<T> ReadBackAs(const Bytes& record)
{
    std::unique_ptr<CNDFIDObject> object = ReadBackObject(record);
    T* typed = dynamic_cast<T*>(object.get());
    if (typed) object.release();
    return std::unique_ptr<T>(typed);
}
