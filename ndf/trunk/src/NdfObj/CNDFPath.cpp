/*
 * Stores a path's points in compact form: a run-length table of flag bytes, then a stream of
 * coordinates. Each flag holds the point type in its low four bits and the form of x and y in the
 * high four. The encoder picks a short form for each point from its value and its distance to the
 * previous point. The decoder expands and checks all flags first, works out from them how long the
 * stream must be, and only then reads and rebuilds the points in order.
 */
#include "ndf/trunk/src/NdfObj/CNDFPath.h"

#include "ndf/trunk/src/NdfCore/NDFFieldIO.h"
#include "ndf/trunk/src/NdfCore/NDFTypes.h"
#include "ndf/trunk/src/Util/NDFTrace.h"

namespace {

constexpr uint8_t kXAbsoluteByte = 0x10;
constexpr uint8_t kXDeltaByte = 0x20;
constexpr uint8_t kXMask = 0x30;  // both bits: x and y packed into one byte of deltas
constexpr uint8_t kYAbsoluteByte = 0x40;
constexpr uint8_t kYDeltaByte = 0x80;
constexpr uint8_t kYMask = 0xC0;
// The x and y bits all set; one stream byte then holds both deltas.
constexpr uint8_t kPacked = 0xF0;
// A run's length is stored in one byte.
constexpr uint32_t kMaxRun = 255;

bool FitsByte(int v) { return v >= -128 && v <= 127; }
bool FitsNibble(int v) { return v >= -8 && v <= 7; }

void PutWord(std::vector<uint8_t>* stream, int16_t v)
{
    stream->push_back(static_cast<uint8_t>(v & 0xFF));
    stream->push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Appends one coordinate in the shortest form and answers the flag bits chosen.
uint8_t PutCoordinate(std::vector<uint8_t>* stream, int16_t value, int16_t delta, uint8_t absoluteBit,
                      uint8_t deltaBit)
{
    // The absolute form is tried first. A value of 100 takes one byte as it is; 300 after 290
    // becomes the delta 10; 300 after 0 fits neither way and takes the two bytes 2C 01, low byte
    // first.
    if (FitsByte(value)) {
        stream->push_back(static_cast<uint8_t>(value));
        return absoluteBit;
    }
    if (FitsByte(delta)) {
        stream->push_back(static_cast<uint8_t>(delta));
        return deltaBit;
    }
    PutWord(stream, value);
    return 0;
}

// Must agree with what the decoder takes per flag, since the cursor has no bounds check. Flag 0x01
// needs 4 bytes, 0x91 needs 2 and 0xF1 needs 1, the shared byte being counted under x.
uint32_t StreamBytesFor(uint8_t flag)
{
    const uint8_t x = flag & kXMask;
    const uint8_t y = flag & kYMask;
    const uint32_t xBytes = x ? 1 : 2;
    const uint32_t yBytes = y == kYMask ? 0 : (y ? 1 : 2);
    return xBytes + yBytes;
}

class StreamCursor {
public:
    explicit StreamCursor(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    // The signed cast restores negative values: 0xFE comes back as -2.
    int8_t Byte() { return static_cast<int8_t>(m_bytes[m_pos++]); }
    int16_t Word()
    {
        const uint16_t low = m_bytes[m_pos];
        const uint16_t high = m_bytes[m_pos + 1];
        m_pos += 2;
        return static_cast<int16_t>(low | (high << 8));
    }
    uint8_t Raw() { return m_bytes[m_pos++]; }

private:
    const std::vector<uint8_t>& m_bytes;
    size_t m_pos = 0;
};

}  // namespace

CNDFPath::CNDFPath() { SetObjectType(NDF_OBJ_PATH); }

void CNDFPath::SetAttributes(uint8_t first, uint8_t second, uint8_t third, uint32_t firstRef, uint32_t secondRef)
{
    m_byAttribute1 = first;
    m_byAttribute2 = second;
    m_byAttribute3 = third;
    m_dwFirstRef = firstRef;
    m_dwSecondRef = secondRef;
}

void CNDFPath::EncodePoints(std::vector<uint8_t>* runs, std::vector<uint8_t>* stream) const
{
    std::vector<uint8_t> flags;
    int16_t prevX = 0;
    int16_t prevY = 0;
    for (size_t i = 0; i < m_points.size(); ++i) {
        const int16_t x = static_cast<int16_t>(m_points[i].x);
        const int16_t y = static_cast<int16_t>(m_points[i].y);
        uint8_t flag = m_points[i].type & 0x0F;
        // The first point has no predecessor, so it is written as two full words and its form bits
        // stay 0.
        if (i == 0) {
            PutWord(stream, x);
            PutWord(stream, y);
        } else {
            // The difference may wrap in 16 bits and still decodes correctly: from -32768 to 32767
            // it becomes -1, and adding -1 wraps back to 32767.
            const int16_t dx = static_cast<int16_t>(x - prevX);
            const int16_t dy = static_cast<int16_t>(y - prevY);
            if (FitsNibble(dx) && FitsNibble(dy)) {
                flag |= kPacked;
                // Adding 8 moves -8..7 to 0..15, so each delta fills four bits: dx 3 and dy -2
                // give 11 and 6, stored as 0xB6.
                stream->push_back(static_cast<uint8_t>(((dx + 8) << 4) | (dy + 8)));
            } else {
                flag |= PutCoordinate(stream, x, dx, kXAbsoluteByte, kXDeltaByte);
                flag |= PutCoordinate(stream, y, dy, kYAbsoluteByte, kYDeltaByte);
            }
        }
        flags.push_back(flag);
        prevX = x;
        prevY = y;
    }
    for (size_t i = 0; i < flags.size();) {
        size_t run = 1;
        while (i + run < flags.size() && flags[i + run] == flags[i] && run < kMaxRun) ++run;
        // Each pair is length, then flag; 300 equal flags become a run of 255 and one of 45.
        runs->push_back(static_cast<uint8_t>(run));
        runs->push_back(flags[i]);
        i += run;
    }
}

bool CNDFPath::SerializeToArchive(CNDFArchive* archive)
{
    std::vector<uint8_t> runs;
    std::vector<uint8_t> stream;
    // Encoding comes before BeginRecord so that a path that is too large is refused with nothing
    // written.
    EncodePoints(&runs, &stream);
    // The point count and the run table's size are 16-bit fields: a path beyond them would be
    // written whole and then fail to read, taking its page with it.
    if (m_points.size() > UINT16_MAX || runs.size() > UINT16_MAX) {
        NDFTrace("CNDFPath::SerializeToArchive(). %zu points in %zu bytes of runs do not fit the format",
                 m_points.size(), runs.size());
        return false;
    }
    const int64_t start = BeginRecord(archive);
    *archive << m_byAttribute1 << m_byAttribute2 << m_byAttribute3 << m_dwFirstRef;
    if (HasSecondReference()) *archive << m_dwSecondRef;
    *archive << static_cast<uint16_t>(m_points.size()) << static_cast<uint16_t>(runs.size());
    NDFWriteBlock(archive, runs);
    NDFWriteBlock(archive, stream);
    EndRecord(archive, start);
    return true;
}

bool CNDFPath::DecodePoints(uint16_t count, const std::vector<uint8_t>& runs, CNDFArchive* archive)
{
    if (runs.size() % 2) return false;
    std::vector<uint8_t> flags;
    for (size_t i = 0; i < runs.size(); i += 2) {
        // Checked before the insert, so the flags cannot grow past the 16-bit point count, however
        // long the run table is.
        if (flags.size() + runs[i] > count) return false;
        flags.insert(flags.end(), runs[i], runs[i + 1]);
    }
    if (flags.size() != count) return false;

    uint64_t streamLength = 0;
    for (size_t i = 0; i < flags.size(); ++i) {
        const uint8_t x = flags[i] & kXMask;
        const uint8_t y = flags[i] & kYMask;
        if (x == kXMask && y != kYMask) return false;               // packed x without packed y
        // Deltas need a previous point, so the first point may not use them.
        if (i == 0 && (x == kXDeltaByte || x == kXMask || y == kYDeltaByte)) return false;
        streamLength += StreamBytesFor(flags[i]);
    }
    std::vector<uint8_t> stream;
    // The stream's length is not stored; it is the sum over the flags, at most 4 bytes for each of
    // 65535 points. Reading exactly that many keeps the cursor inside the buffer.
    if (!NDFReadBlock(archive, streamLength, &stream)) return false;

    StreamCursor cursor(stream);
    m_points.assign(count, NDFControlPoint{});
    int16_t prevX = 0;
    int16_t prevY = 0;
    for (size_t i = 0; i < flags.size(); ++i) {
        const uint8_t flag = flags[i];
        int16_t x = 0;
        int16_t y = 0;
        switch (flag & kXMask) {
        case 0: x = cursor.Word(); break;
        case kXAbsoluteByte: x = cursor.Byte(); break;
        case kXDeltaByte: x = static_cast<int16_t>(prevX + cursor.Byte()); break;
        default: {
            const uint8_t packed = cursor.Raw();
            x = static_cast<int16_t>(prevX + ((packed >> 4) - 8));
            y = static_cast<int16_t>(prevY + ((packed & 0x0F) - 8));
            break;
        }
        }
        // The packed form has already set y from the shared byte.
        if ((flag & kXMask) != kXMask) {
            switch (flag & kYMask) {
            case 0: y = cursor.Word(); break;
            case kYAbsoluteByte: y = cursor.Byte(); break;
            case kYDeltaByte: y = static_cast<int16_t>(prevY + cursor.Byte()); break;
            // Both y bits without packed x take no stream byte and mean y = 0; the encoder does
            // not produce this form.
            default: y = 0; break;
            }
        }
        m_points[i] = {x, y, static_cast<uint8_t>(flag & 0x0F)};
        prevX = x;
        prevY = y;
    }
    return true;
}

bool CNDFPath::SerializeFromArchive(CNDFArchive* archive)
{
    CNDFIDObject::SerializeFromArchive(archive);
    *archive >> m_byAttribute1 >> m_byAttribute2 >> m_byAttribute3 >> m_dwFirstRef;
    // The writer makes the same test at this place in the record. Without a second reference the
    // member is reset, so none is left over from earlier contents.
    if (HasSecondReference()) {
        *archive >> m_dwSecondRef;
    } else {
        m_dwSecondRef = NDF_NO_OBJECT;
    }
    uint16_t count = 0;
    uint16_t runLength = 0;
    *archive >> count >> runLength;
    m_points.clear();
    // An empty path has an empty run table and stream, so there is nothing more to read.
    if (count == 0) return ReadSucceeded(archive);

    std::vector<uint8_t> runs;
    if (!NDFReadBlock(archive, runLength, &runs)) return false;
    if (!DecodePoints(count, runs, archive)) {
        // Flags that contradict the count or each other count as a read error, and no partly
        // decoded points are kept.
        archive->MarkReadError();
        m_points.clear();
        return false;
    }
    return ReadSucceeded(archive);
}
