/*
 * Holds the meeting-wide permissions, controls and weights and copies them to and from their
 * resource bytes. ToWire and FromWire must keep the same field order, or peers would read one word
 * as another.
 */
#pragma once

#include <cstdint>
#include <cstring>

// The meeting-wide option, also the exact 32 bytes of its resource (little-endian).
struct TBGlobalOption {
  static constexpr size_t kWireSize = 32;
  enum Weight { kHost, kPresenter, kHandUp, kAudioOn, kCameraOn, kAudioPermission, kVideoPermission, kMicrophone,
                kCamera };

  uint32_t permission = 0;
  uint32_t control = 0;
  // Starts with all bits set, unlike the other words.
  uint32_t presenter_permission = 0xFFFFFFFF;
  uint32_t changed = 0;
  uint8_t weights[16] = {};

  // Four words of 4 bytes and 16 weights fill the 32 bytes exactly; the words are copied in the
  // machine's own byte order.
  void ToWire(uint8_t (&aBytes)[kWireSize]) const {
    const uint32_t words[4] = {permission, control, presenter_permission, changed};
    std::memcpy(aBytes, words, sizeof(words));
    std::memcpy(aBytes + sizeof(words), weights, sizeof(weights));
  }
  // Reads 32 bytes without a length check, so the caller must make sure they are there.
  void FromWire(const uint8_t* aBytes) {
    uint32_t words[4];
    std::memcpy(words, aBytes, sizeof(words));
    permission = words[0];
    control = words[1];
    presenter_permission = words[2];
    changed = words[3];
    std::memcpy(weights, aBytes + sizeof(words), sizeof(weights));
  }
};
