/*
 * Helpers that let the library's tests run against controlled surroundings and inspect what was
 * written. The log capture and the virtual clock install themselves in their constructors and pass
 * nullptr to the same setter in their destructors, so their scope bounds their effect. The clock's
 * values are static and thus shared by its instances. The remaining helpers turn archives, files
 * and command output into byte vectors or strings, and SerializeObject and ReadBackObject together
 * form a round trip through the object factory.
 */
#include "ndf/trunk/src/tests/NDFTestSupport.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "ndf/trunk/src/Util/NDFFileUtil.h"

bool NDFLogCapture::Contains(const std::string& text) const { return Count(text) > 0; }

// Counts matching lines, not occurrences: a line holding the text twice adds one. An empty text
// matches every line.
int NDFLogCapture::Count(const std::string& text) const
{
    int count = 0;
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) ++count;
    }
    return count;
}

int64_t NDFVirtualClock::s_tick = 0;
int64_t NDFVirtualClock::s_seconds = 0;
NDFCalendarTime NDFVirtualClock::s_localTime{};
std::vector<uint32_t> NDFVirtualClock::s_sleeps;

namespace {

// The lambdas capture nothing and read the clock's static members at call time, so a test can
// change s_tick or s_localTime while the clock is installed. A sleep is only recorded; it neither
// waits nor advances the tick.
const NDFTimeSource kVirtualSource = {
    [] { return NDFVirtualClock::s_tick; },
    [](NDFCalendarTime* out) { *out = NDFVirtualClock::s_localTime; },
    [] { return NDFVirtualClock::s_seconds; },
    [](uint32_t milliseconds) { NDFVirtualClock::s_sleeps.push_back(milliseconds); },
};

}  // namespace

// Resets the shared state before installing the source, so values and sleeps left by an earlier
// test are not seen.
NDFVirtualClock::NDFVirtualClock()
{
    s_tick = 0x12345678;
    s_seconds = 0x5F3A1B2C;
    s_localTime = {5, 4, 3, 2, 1, 2026};
    s_sleeps.clear();
    NDFSetTimeSource(&kVirtualSource);
}

NDFVirtualClock::~NDFVirtualClock() { NDFSetTimeSource(nullptr); }

NDFScratchFolder::NDFScratchFolder()
{
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. With TMPDIR=/var/tmp the pattern is
    // /var/tmp/ndf_test_XXXXXX.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/ndf_test_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer with its own
    // terminating zero; m_path is taken from it afterwards.
    buffer.push_back(0);
    EXPECT_NE(mkdtemp(buffer.data()), nullptr);
    m_path = buffer.data();
}

NDFScratchFolder::~NDFScratchFolder() { NDFRemoveDirectory(m_path.c_str(), nullptr); }

Bytes ArchiveBytes(CNDFMemArchive& archive)
{
    return Bytes(archive.GetBuffer(), archive.GetBuffer() + archive.GetLength());
}

// A file that cannot be opened gives an empty vector, the same as an empty file.
Bytes ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reads little-endian: 78 56 34 12 gives 0x12345678. The top byte is widened to uint32_t first,
// because shifting a promoted int by 24 could reach the sign bit. at() throws std::out_of_range
// when fewer than four bytes remain.
uint32_t GetU32(const Bytes& bytes, size_t at)
{
    return bytes.at(at) | (bytes.at(at + 1) << 8) | (bytes.at(at + 2) << 16) | (uint32_t{bytes.at(at + 3)} << 24);
}

uint16_t GetU16(const Bytes& bytes, size_t at) { return static_cast<uint16_t>(bytes.at(at) | (bytes.at(at + 1) << 8)); }

std::string RunCommand(const std::string& command)
{
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr) << command;
    // EXPECT_NE records the failure but carries on, so the null pipe needs its own exit.
    if (!pipe) return {};
    std::string output;
    std::array<char, 4096> chunk{};
    size_t n;
    while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) output.append(chunk.data(), n);
    // The output is read to its end before pclose waits for the command. A command ended by a
    // signal fails the check too, since WIFEXITED is then false.
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << output;
    return output;
}

bool ToolAvailable(const std::string& tool)
{
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

#include "ndf/trunk/src/NdfCore/CNDFIDObject.h"
#include "ndf/trunk/src/NdfCore/NDFObjectFactory.h"

Bytes SerializeObject(CNDFIDObject& object)
{
    CNDFMemArchive archive;
    object.SerializeToArchive(&archive);
    return ArchiveBytes(archive);
}

std::unique_ptr<CNDFIDObject> ReadBackObject(const Bytes& record)
{
    // The archive is given a mutable pointer, so it works on a copy; declared first, the copy
    // outlives the archive.
    Bytes copy = record;
    CNDFMemArchive archive(copy.data(), static_cast<uint32_t>(copy.size()), false);
    uint32_t size = 0;
    std::unique_ptr<CNDFIDObject> object(ReadObject(&archive, &size));
    // ReadObject has to leave the archive at position 0 and report the full record length, because
    // the object then reads the record from its start.
    if (!object || archive.Tell() != 0 || size != record.size()) return nullptr;
    // The object must consume exactly the whole record: for 40 bytes, stopping at 39 gives null.
    if (!object->SerializeFromArchive(&archive) || archive.Tell() != static_cast<int64_t>(record.size())) return nullptr;
    return object;
}
