#pragma once
// What the application and the data exchange hand each other: the callback, the message buffer
// and the message types the callback receives.

#include <cstdint>

// (user data, conference handle, message type, value 1, value 2, message data); the result is not read.
typedef int32_t (*sdemp_callback)(void* aUserData, uint32_t aHandle, int16_t aMsgType, uint32_t aValue1,
                                  uint32_t aValue2, void* aData);

struct sdemp_buffer {
  uint16_t len = 0;
  const char* data = nullptr;
};

enum : int16_t {
  SDEMP_MSG_TYPE_JOINED = 1,
  SDEMP_MSG_TYPE_LEFT = 2,
  SDEMP_MSG_TYPE_RESOURCE_UPDATE = 3,
  SDEMP_MSG_TYPE_PEER_MESSAGE = 4,
  SDEMP_MSG_TYPE_CLIENT_BUFFER_FULL = 6,
  SDEMP_MSG_TYPE_CLIENT_DATA = 7,
  SDEMP_MSG_TYPE_PEER_DISCONNECTED = 11,
};

// Value 1 of a resource update: the update stood on the server's tree when the client joined (a
// new member's first view of the tree), rather than one made while it was there.
enum : uint32_t {
  SDEMP_UPDATE_LIVE = 0,
  SDEMP_UPDATE_STANDING = 1,
};
