/*
 * Moves packets between memory and Ogg files through libogg, one logical stream at a time. Reading
 * feeds the file in chunks to a sync state that finds pages, and passes those pages to a stream
 * state that reassembles packets. Writing runs the other way: packets enter a stream state, and
 * finished pages go straight to the file. The two directions share no state.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <ogg/ogg.h>

// The packets of the first logical stream of an Ogg file, and an Ogg file made of packets: how the
// tests exchange Speex and Opus streams with the reference tools.
class OggPackets {
public:
    using Packet = std::vector<std::uint8_t>;

    // A file that cannot be opened gives an empty list, the same result as a file without packets.
    static std::vector<Packet> read(const std::string& path)
    {
        std::vector<Packet> packets;
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            return packets;
        }
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        ogg_stream_state stream;
        bool streamOpen = false;
        for (;;) {
            char* buffer = ogg_sync_buffer(&sync, 4096);
            std::size_t count = std::fread(buffer, 1, 4096, file);
            ogg_sync_wrote(&sync, static_cast<long>(count));
            ogg_page page;
            while (ogg_sync_pageout(&sync, &page) == 1) {
                if (!streamOpen) {
                    // The stream takes its serial number from the first page found; libogg then
                    // refuses pages with another serial, so packets of other logical streams never
                    // reach the list.
                    ogg_stream_init(&stream, ogg_page_serialno(&page));
                    streamOpen = true;
                }
                ogg_stream_pagein(&stream, &page);
                ogg_packet packet;
                while (ogg_stream_packetout(&stream, &packet) == 1) {
                    // The bytes are copied because packet.packet points into the stream's own
                    // storage, which later libogg calls may reuse.
                    packets.emplace_back(packet.packet, packet.packet + packet.bytes);
                }
            }
            if (count == 0) {
                break;
            }
        }
        if (streamOpen) {
            ogg_stream_clear(&stream);
        }
        ogg_sync_clear(&sync);
        std::fclose(file);
        return packets;
    }

    // granules[i] is the granule position after packet i; headers (the first headerCount packets)
    // each end a page of their own, as the formats ask.
    static void write(const std::string& path, const std::vector<Packet>& packets,
                      const std::vector<std::int64_t>& granules, std::size_t headerCount)
    {
        FILE* file = std::fopen(path.c_str(), "wb");
        ogg_stream_state stream;
        ogg_stream_init(&stream, 0x5EED);
        ogg_page page;
        // A page only points into the stream's buffers, so it must be written before the next call
        // on the stream.
        auto writePage = [&] {
            std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), file);
            std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), file);
        };
        for (std::size_t index = 0; index < packets.size(); ++index) {
            ogg_packet packet{};
            packet.packet = const_cast<unsigned char*>(packets[index].data());
            packet.bytes = static_cast<long>(packets[index].size());
            packet.b_o_s = index == 0;
            packet.e_o_s = index + 1 == packets.size();
            packet.granulepos = granules[index];
            packet.packetno = static_cast<ogg_int64_t>(index);
            ogg_stream_packetin(&stream, &packet);
            if (index < headerCount) {
                // Flushing ends the page even when it is nearly empty, whereas pageout below holds
                // packets back until libogg considers a page due.
                while (ogg_stream_flush(&stream, &page) != 0) {
                    writePage();
                }
            } else {
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    writePage();
                }
            }
        }
        while (ogg_stream_flush(&stream, &page) != 0) {
            writePage();
        }
        ogg_stream_clear(&stream);
        std::fclose(file);
    }
};
