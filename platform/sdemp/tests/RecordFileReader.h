/*
 * Parses a whole record file from memory into frames, each with a time, a kind and its records, in
 * file order. Read is the single entry point and reports success only if the frames fill the file
 * exactly.
 */
#pragma once
// Reads a ".tbrx" record file back, checking its magic and every length against the file.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/stnlib/StnByteStream.h"

struct RecordFileReader {
  struct Record {
    uint8_t data_type, action, attrib, priority;
    std::string path, uid, block;
    uint32_t param_dw, param_dw2, param_dw3;
    uint16_t in;
  };
  struct Frame {
    uint32_t time;
    uint8_t kind;
    std::vector<Record> records;
  };

  // On failure aFrames keeps the frames completed before the bad one, and aDuration may already be
  // set, so callers must check the result first.
  static bool Read(const std::string& aFile, std::vector<Frame>& aFrames, uint32_t* aDuration = nullptr) {
    std::ifstream in(aFile, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Nine bytes are the smallest valid file: five of magic and four of duration, with no frames.
    if (bytes.size() < 9 || bytes.compare(0, 5, "TBR\x04\x01") != 0) return false;
    try {
      CStnByteStream is(static_cast<const void*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
      is.Skip(5);
      uint32_t duration = 0;
      is.ReadLong(duration);
      if (aDuration) *aDuration = duration;
      while (is.Remaining() > 0) {
        Frame frame{};
        uint32_t length = 0;
        is.ReadLong(frame.time).ReadByte(frame.kind).ReadLong(length);
        // The frame length counts from just after its own field, so it includes the two-byte
        // record count.
        const uint32_t end = is.GetPosition() + length;
        uint16_t count = 0;
        is.ReadShort(count);
        for (uint16_t i = 0; i < count; ++i) {
          Record r{};
          uint32_t recordLength = 0;
          is.ReadLong(recordLength);
          is.ReadByte(r.data_type).ReadByte(r.action).ReadByte(r.attrib).ReadByte(r.priority);
          if (char* path = is.ReadString(false)) r.path = path;
          const unsigned char* data = nullptr;
          const uint8_t uidLen = is.ReadData8(&data, false);
          r.uid.assign(reinterpret_cast<const char*>(data), uidLen);
          is.ReadLong(r.param_dw).ReadLong(r.param_dw2).ReadLong(r.param_dw3);
          const uint32_t blockLen = is.ReadData32(&data, false);
          r.block.assign(reinterpret_cast<const char*>(data), blockLen);
          is.ReadShort(r.in);
          frame.records.push_back(r);
        }
        // The records must end exactly where the frame length said; a frame that is too long or
        // too short fails the file.
        if (is.GetPosition() != end) return false;
        aFrames.push_back(frame);
      }
    } catch (int) {
      // An int thrown by the stream during parsing becomes a plain failure.
      return false;
    }
    return true;
  }
};
