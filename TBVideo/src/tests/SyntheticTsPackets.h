#pragma once

#include <cstdint>
#include <vector>

// Hand-made transport packets for cases a real muxer never writes. Each packet is filled to 188
// bytes with adaptation-field stuffing, so its payload is exactly what the test gives.
class SyntheticTsPackets {
public:
    static constexpr std::uint8_t kAdaptationOnly = 2;
    static constexpr std::uint8_t kAdaptationAndPayload = 3;

    static std::vector<std::uint8_t> Packet(int pid, bool unitStart, const std::vector<std::uint8_t>& payload)
    {
        std::vector<std::uint8_t> packet{0x47, static_cast<std::uint8_t>((unitStart ? 0x40 : 0) | (pid >> 8)),
                                         static_cast<std::uint8_t>(pid & 0xFF), 0x30};
        int stuffing = 184 - 1 - static_cast<int>(payload.size());
        packet.push_back(static_cast<std::uint8_t>(stuffing));
        if (stuffing > 0) {
            packet.push_back(0x00);  // adaptation flags
            packet.insert(packet.end(), static_cast<std::size_t>(stuffing - 1), 0xFF);
        }
        packet.insert(packet.end(), payload.begin(), payload.end());
        return packet;
    }

    // A packet whose four header bytes are given and whose remaining 184 bytes are body, as is.
    static std::vector<std::uint8_t> Raw(int pid, bool unitStart, std::uint8_t adaptationControl,
                                         const std::vector<std::uint8_t>& body)
    {
        std::vector<std::uint8_t> packet{0x47, static_cast<std::uint8_t>((unitStart ? 0x40 : 0) | (pid >> 8)),
                                         static_cast<std::uint8_t>(pid & 0xFF),
                                         static_cast<std::uint8_t>(adaptationControl << 4)};
        packet.insert(packet.end(), body.begin(), body.end());
        packet.resize(188, 0xFF);
        return packet;
    }

    // A PAT naming one program with its PMT on pmtPid.
    static std::vector<std::uint8_t> Pat(int pmtPid)
    {
        return Packet(0, true, {0x00, 0x00, 0xB0, 0x0D, 0x00, 0x01, 0xC1, 0x00, 0x00, 0x00, 0x01,
                                static_cast<std::uint8_t>(0xE0 | (pmtPid >> 8)), static_cast<std::uint8_t>(pmtPid & 0xFF),
                                0x00, 0x00, 0x00, 0x00});
    }

    struct Stream {
        std::uint8_t type;
        int pid;
    };
    // A PMT listing the streams in order.
    static std::vector<std::uint8_t> Pmt(int pmtPid, const std::vector<Stream>& streams)
    {
        int sectionLength = 9 + 5 * static_cast<int>(streams.size()) + 4;
        std::vector<std::uint8_t> section{0x00, 0x02, static_cast<std::uint8_t>(0xB0 | (sectionLength >> 8)),
                                          static_cast<std::uint8_t>(sectionLength & 0xFF), 0x00, 0x01, 0xC1, 0x00, 0x00,
                                          0xE1, 0x00, 0xF0, 0x00};
        for (const Stream& stream : streams) {
            section.insert(section.end(), {stream.type, static_cast<std::uint8_t>(0xE0 | (stream.pid >> 8)),
                                           static_cast<std::uint8_t>(stream.pid & 0xFF), 0xF0, 0x00});
        }
        section.insert(section.end(), {0x00, 0x00, 0x00, 0x00});
        return Packet(pmtPid, true, section);
    }

    // A PES header with a PTS (in 90 kHz ticks) followed by the given elementary-stream bytes.
    static std::vector<std::uint8_t> Pes(std::int64_t pts, const std::vector<std::uint8_t>& es,
                                         std::uint16_t packetLength = 0)
    {
        std::vector<std::uint8_t> pes{0x00, 0x00, 0x01, 0xE0, static_cast<std::uint8_t>(packetLength >> 8),
                                      static_cast<std::uint8_t>(packetLength & 0xFF), 0x80, 0x80, 0x05,
                                      static_cast<std::uint8_t>(0x21 | ((pts >> 29) & 0x0E)),
                                      static_cast<std::uint8_t>(pts >> 22),
                                      static_cast<std::uint8_t>(0x01 | ((pts >> 14) & 0xFE)),
                                      static_cast<std::uint8_t>(pts >> 7),
                                      static_cast<std::uint8_t>(0x01 | ((pts << 1) & 0xFE))};
        pes.insert(pes.end(), es.begin(), es.end());
        return pes;
    }

    static void Append(std::vector<std::uint8_t>& stream, const std::vector<std::uint8_t>& packet)
    {
        stream.insert(stream.end(), packet.begin(), packet.end());
    }
};
