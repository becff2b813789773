#pragma once
// Codes of the data exchange: data types, actions, attribute bits, states and result codes.

#include <cstddef>
#include <cstdint>

#include "platform/network/RtDefines.h"

enum : uint8_t {
  SDEMP_DATA_TYPE_FOLDER = 1,
  SDEMP_DATA_TYPE_MINMAX = 2,
  SDEMP_DATA_TYPE_BINARY = 3,
  SDEMP_DATA_TYPE_LIST = 5,
  SDEMP_DATA_TYPE_VIDEO = 6,
  SDEMP_DATA_TYPE_AUDIO = 7,
  SDEMP_DATA_TYPE_STREAM = 9,
  SDEMP_DATA_TYPE_DOC_SHARE = 10,
};

enum : uint8_t {
  SDEMP_ACTION_CREATE = 1,
  SDEMP_ACTION_DESTROY = 2,
  SDEMP_ACTION_MODIFY = 3,
  SDEMP_ACTION_DOC_SHARE_NORMAL_REQUEST = 3,
  SDEMP_ACTION_REPORT = 4,
  SDEMP_ACTION_DOC_SHARE_EMERGENCY_REQUEST = 4,
  SDEMP_ACTION_DOC_SHARE_CANCEL_REQUEST = 5,
  SDEMP_ACTION_DOC_SHARE_RAISE_PRIORITY = 6,
  SDEMP_ACTION_DOC_SHARE_DATA = 7,
  SDEMP_ACTION_DOC_SHARE_COMPLETE = 8,
  SDEMP_ACTION_MESSAGE = 255,
};

// attrib & SDEMP_ATTRIB_OWNER_MASK: 0 shared, 2 owned by its uid, 4 owned by the server.
inline constexpr uint8_t SDEMP_ATTRIB_OWNER_MASK = 6;
inline constexpr uint8_t SDEMP_ATTRIB_OWNED = 2;
inline constexpr uint8_t SDEMP_ATTRIB_SERVER_OWNED = 4;
inline constexpr uint8_t SDEMP_ATTRIB_ON_DEMAND = 0x10;
inline constexpr uint8_t SDEMP_ATTRIB_TOP_PROCESS = 0x20;

inline constexpr uint32_t SDEMP_UPDATE_FRAGMENT_BIT = 0x80000000u;
inline constexpr uint32_t SDEMP_UPDATE_KEY_FRAME_BIT = 0x40000000u;
inline constexpr uint32_t SDEMP_LIST_RESET_BIT = 2;
inline constexpr uint32_t SDEMP_IN_REANNOUNCED_BIT = 0x10000000u;
inline constexpr uint32_t SDEMP_MAX_SMALL_PKT_LEN = 8042;
inline constexpr uint32_t SDEMP_FRAGMENT_HEAD_LEN = 12;
inline constexpr uint32_t SDEMP_MAX_PARAM_BS_LEN = 0x10000000;
inline constexpr uint32_t SDEMP_MAX_DOC_SHARE_LEN = 16777216;
inline constexpr uint32_t SDEMP_MAX_PATH_COUNT = 10000;
// The longest path (in bytes) a resource can have.
inline constexpr size_t SDEMP_MAX_PATH_LENGTH = 255;
inline constexpr uint32_t SDEMP_PRIORITY_COUNT = 6;

// The handle of the server's own peer: every bit set.
inline constexpr uint64_t SDEMP_SERVER_PEER_HANDLE = ~0ULL;

enum : uint8_t {
  SDEMP_CONF_STATE_INIT = 0,
  SDEMP_CONF_STATE_JOINING = 1,
  SDEMP_CONF_STATE_REJOINING = 2,
  SDEMP_CONF_STATE_JOINED = 3,
  SDEMP_CONF_STATE_CLOSED = 4,
};

enum : uint8_t {
  SDEMP_PEER_STATE_INIT = 0,
  SDEMP_PEER_STATE_HAND_SHAKING = 1,
  SDEMP_PEER_STATE_OPEN = 2,
  SDEMP_PEER_STATE_CLOSED = 3,
};

enum : uint8_t {
  PEER_BUFFER_OTHER_TYPE = 0,
  PEER_BUFFER_AUDIO_TYPE = 1,
  PEER_BUFFER_DOC_TYPE = 2,
  PEER_BUFFER_VEDIO_TYPE = 3,
};

// Result codes of the data exchange.
inline constexpr RtResult SDEMP_ERROR_INVALID_STATE = 10015;
// An argument of the application refused by the sdemp functions or the conference client.
inline constexpr RtResult SDEMP_ERROR_INVALID_ARGUMENT = 101;
// The conference is not joined (or the library was shut down).
inline constexpr RtResult SDEMP_ERROR_NOT_JOINED = 102;
inline constexpr RtResult SDEMP_ERROR_UPDATE_FAILED = 104;
inline constexpr RtResult SDEMP_ERROR_ROOT_PATH = 105;
inline constexpr RtResult SDEMP_ERROR_DATA_TYPE = 106;
inline constexpr RtResult SDEMP_ERROR_ACTION = 107;
inline constexpr RtResult SDEMP_ERROR_PARAM_TOO_BIG = 114;
inline constexpr RtResult SDEMP_ERROR_PATH_COUNT = 115;
// A priority that names none of the six send queues.
inline constexpr RtResult SDEMP_ERROR_PRIORITY = 116;
inline constexpr RtResult SDEMP_ERROR_NO_CHANNEL = 20026;
inline constexpr uint32_t SDEMP_KICKOUT_DUPLICATE_UID = 203;

inline bool IsStreamDataType(uint8_t aType) { return aType == SDEMP_DATA_TYPE_VIDEO || aType == SDEMP_DATA_TYPE_AUDIO; }
inline bool IsVideoDataType(uint8_t aType) { return aType == SDEMP_DATA_TYPE_VIDEO; }
inline bool IsValidDataType(uint8_t aType) { return aType >= 1 && aType <= 10 && aType != 4 && aType != 8; }
