/*
 * Plain storage for a parsed program map table, with its elementary streams indexed by PID.
 */
#pragma once

#include <cstdint>
#include <map>

// One program map table as read from the stream.
struct TsPmtRecord {
    struct ElementaryStream {
        std::int32_t StreamType = 0;
        std::int32_t ElementaryPid = 0;
        // Only the length of the descriptors is kept; their bytes are skipped.
        std::int32_t EsInfoLength = 0;
    };

    std::uint8_t TableId = 0;
    bool SectionSyntaxIndicator = false;
    std::int32_t SectionLength = 0;
    std::int32_t ProgramNumber = 0;
    std::int32_t VersionNumber = 0;
    bool CurrentNextIndicator = false;
    std::int32_t SectionNumber = 0;
    std::int32_t LastSectionNumber = 0;
    std::int32_t PcrPid = 0;
    std::int32_t ProgramInfoLength = 0;
    // An entry that repeats a PID replaces the earlier one.
    std::map<std::int32_t, ElementaryStream> StreamsByPid;
    std::uint32_t Crc32 = 0;  // as read; not verified
};
