#pragma once
// The data exchange as its users call it: start and stop, join, rejoin and leave a conference,
// change its data tree, register and subscribe paths, message peers and the server, and collect
// the notifications. Every function answers a result code (the join its handle, 0 on failure);
// none throws.

#include <cstdint>

#include "platform/sdemp/sdemp_data.h"
#include "platform/sdemp/sdemp_types.h"

// The application's flat update record.
using sdemp_update_record = sdemp_data;

// Starts the library on the calling thread, which becomes its worker (a thread of the platform).
// Mode 1 is passive; mode 2 keeps the block cache in a folder of this process; mode 3 gives the
// cache 128 MB. The first four arguments are reserved.
int32_t sdemp_init(const char* reserved1, const char* reserved2, uint32_t reserved3, uint32_t reserved4, int32_t mode);
int32_t sdemp_shutdown(int32_t reserved);
// Options 4 (server clock in ms), 7 to 10 (last-second counters of the server peer), 11 and 12 (the
// mean time, in µs, audio waited for the conference timer that sends it and for the application
// that collects it: of each batch the oldest packet, whose wait a steady playout keeps for all),
// 13 (the same for received video frames and the application).
int32_t sdemp_get_option(uint32_t handle, int32_t option, uint32_t* value, void* reserved);
// The handle (the conference id) once the join is under way, else 0.
uint32_t sdemp_conf_join(const char* server_ips, sdemp_callback callback, void* user_data, uint32_t site_id,
                         const char* site_name, uint32_t conf_id, uint32_t uid, const char* unused, const char* key,
                         void* reserved);
int32_t sdemp_conf_rejoin(uint32_t handle);
int32_t sdemp_conf_check_path(uint32_t handle, const char* path);
// At most 65535 records a call; the records may be reused when the call returns.
int32_t sdemp_conf_modify(uint32_t handle, uint32_t count, const sdemp_update_record* records);
// Flags bit 1: to the server; bit 0: to the owner of the path's resource; neither: to every peer.
int32_t sdemp_send_to_peer(uint32_t handle, const char* path, uint32_t flags, const sdemp_buffer* buffer);
int32_t sdemp_conf_register(uint32_t handle, const char* path, sdemp_callback callback, void* user_data);
int32_t sdemp_conf_set_buffer_size(uint32_t handle, uint8_t priority, const char* path, uint32_t size);
// Switch 0 turns the subscription on, any other value off.
int32_t sdemp_conf_data_subscribe(uint32_t handle, const char* path, uint8_t on_off);
int32_t sdemp_conf_action_log(uint32_t handle, const char* log_type, const char* action, const char* action_info);
int32_t sdemp_conf_db_query(uint32_t handle, uint32_t query_id, const char* query);
// Reason 0 leaves; a positive reason closes the meeting for everybody.
int32_t sdemp_conf_leave(uint32_t handle, int32_t reason);
// Delivers every conference's ordinary notifications on the calling thread.
void sdemp_check_all_data();
// Delivers one conference's notifications on the calling thread: the audio queue for a nonzero
// switch, else the ordinary one.
int32_t sdemp_conf_check_data(uint32_t handle, int32_t audio);
