/*
 * Gives the runtime plain int handles and result codes, where zero is the one success value and
 * each other number counts as a failure, and builds its thread types on pthreads.
 */
#pragma once
// Basic types and result codes shared by the whole network runtime.

#include <pthread.h>

#include <cstdint>

using RT_HANDLE = int;
using RT_THREAD_ID = pthread_t;
using RT_THREAD_HANDLE = pthread_t;
using RtResult = int;

// Descriptors from the system are never negative and 0 is a valid one, so -1 can mark an empty
// handle while 0 cannot.
inline constexpr RT_HANDLE RT_INVALID_HANDLE = -1;

inline constexpr RtResult RT_OK = 0;
inline constexpr RtResult RT_ERROR_FAILURE = 10001;
inline constexpr RtResult RT_ERROR_NOT_INITIALIZED = 10002;
inline constexpr RtResult RT_ERROR_ALREADY_INITIALIZED = 10003;
inline constexpr RtResult RT_ERROR_NOT_IMPLEMENTED = 10004;
inline constexpr RtResult RT_ERROR_NULL_POINTER = 10005;
inline constexpr RtResult RT_ERROR_OUT_OF_MEMORY = 10006;
inline constexpr RtResult RT_ERROR_INVALID_ARG = 10008;
inline constexpr RtResult RT_ERROR_NOT_AVAILABLE = 10009;
// In the resolver this means that the answer comes later through the observer, yet
// RT_FAILED(10010) is true, so callers must test for it before they treat a result as an error.
inline constexpr RtResult RT_ERROR_WOULD_BLOCK = 10010;
inline constexpr RtResult RT_ERROR_NOT_FOUND = 10011;
inline constexpr RtResult RT_ERROR_FOUND = 10012;
inline constexpr RtResult RT_ERROR_PARTIAL_DATA = 10013;
inline constexpr RtResult RT_ERROR_TIMEOUT = 10014;
inline constexpr RtResult RT_ERROR_THREAD_NOT_MATCH = 10017;
inline constexpr RtResult RT_ERROR_NETWORK_SOCKET_ERROR = 20001;
inline constexpr RtResult RT_ERROR_NETWORK_UDP_LEFT_ENDPOINT = 20003;
inline constexpr RtResult RT_ERROR_NETWORK_CONNECT_ERROR = 20005;
inline constexpr RtResult RT_ERROR_NETWORK_CONNECT_TIMEOUT = 20006;
inline constexpr RtResult RT_ERROR_NETWORK_DNS_FAILURE = 20007;
inline constexpr RtResult RT_ERROR_NETWORK_PROXY_SERVER_UNAVAILABLE = 20008;
inline constexpr RtResult RT_ERROR_NETWORK_NO_PROXY = 20009;

inline bool RT_SUCCEEDED(RtResult rv) { return rv == RT_OK; }
inline bool RT_FAILED(RtResult rv) { return rv != RT_OK; }
