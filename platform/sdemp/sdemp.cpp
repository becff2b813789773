/*
 * Exposes the conference controller as plain functions that return result codes. Each function
 * hands its work as a body to WithCtrl, which fetches the one CConferenceCtrl, runs the body on it
 * and turns a missing controller or an exception into the function's failure value. The bodies
 * check arguments, turn null texts into empty ones where they use Text, and forward the call.
 * g_start is the state shared here: sdemp_init sets it, sdemp_shutdown clears it, and join, rejoin
 * and the data check of one conference refuse to run without it.
 */
#include "platform/sdemp/sdemp.h"

#include <atomic>
#include <cstring>
#include <exception>

#include "platform/network/RtLog.h"
#include "platform/network/RtMessageBlock.h"
#include "platform/network/RtSingleton.h"
#include "platform/sdemp/CConferenceCtrl.h"
#include "platform/sdemp/SdempDefines.h"

namespace {

// Read by every thread that calls in; set and cleared by init and shutdown.
std::atomic<bool> g_start{false};

// The limits count bytes without the terminating zero, and a text of exactly the limit is
// accepted.
constexpr size_t kMaxLogTypeLength = 64;
constexpr size_t kMaxActionLength = 120;
constexpr size_t kMaxActionInfoLength = 256;
// A text of the server PDUs holds fewer bytes than this.
constexpr size_t kMaxQueryLength = 32766;

// Building a string straight from a null pointer is not allowed, so a null argument becomes the
// empty string here.
CRtString Text(const char* aText) { return aText ? CRtString(aText) : CRtString(); }

// Runs the body with the controller; nothing it throws crosses the interface.
template <class Result, class Body>
Result WithCtrl(const char* aFunction, Result aFailed, Body&& aBody) {
  try {
    CConferenceCtrl* ctrl = CRtSingletonT<CConferenceCtrl>::Instance();
    if (!ctrl) return aFailed;
    return aBody(*ctrl);
  } catch (const std::exception& e) {
    RT_LOG_ERROR("[Sdemp]" << aFunction << ", failed: " << e.what());
  } catch (...) {
    RT_LOG_ERROR("[Sdemp]" << aFunction << ", failed");
  }
  // Reached only after an exception was logged; the other ways out return inside the try block.
  return aFailed;
}

// A null text counts as short enough and goes on as an empty one. The log line names
// sdemp_conf_action_log outright, so another caller would need its own wording.
bool TooLong(const char* aText, size_t aMax, const char* aWhat) {
  if (!aText || std::strlen(aText) <= aMax) return false;
  RT_LOG_ERROR("[Sdemp]" << "sdemp_conf_action_log, " << aWhat << " too long, " << aWhat << aText);
  return true;
}

}  // namespace

int32_t sdemp_init(const char*, const char*, uint32_t, uint32_t, int32_t mode) {
  return WithCtrl("sdemp_init", RT_ERROR_FAILURE, [&](CConferenceCtrl& ctrl) {
    // The exchange tests and sets in one step, so of two threads that start at once only one goes
    // on to Initialize.
    if (g_start.exchange(true)) {
      RT_LOG_ERROR("[Sdemp]" << "sdemp_init, already initialized");
      return RT_ERROR_ALREADY_INITIALIZED;
    }
    RT_LOG_INFO("[Sdemp]" << "sdemp_init");
    return ctrl.Initialize(mode);
  });
}

int32_t sdemp_shutdown(int32_t) {
  return WithCtrl("sdemp_shutdown", RT_ERROR_FAILURE, [&](CConferenceCtrl& ctrl) {
    RT_LOG_INFO("[Sdemp]" << "sdemp_shutdown");
    // Cleared before the release, so a join or rejoin that reads the flag from here on is refused
    // while the controller is being taken down.
    g_start.store(false);
    return ctrl.Release();
  });
}

int32_t sdemp_get_option(uint32_t handle, int32_t option, uint32_t* value, void* reserved) {
  return WithCtrl("sdemp_get_option", RT_ERROR_FAILURE, [&](CConferenceCtrl& ctrl) {
    if (!value) {
      RT_LOG_ERROR("[Sdemp]" << "sdemp_get_option, no value, handle=" << handle);
      return SDEMP_ERROR_INVALID_ARGUMENT;
    }
    return ctrl.get_option(handle, option, value, reserved);
  });
}

uint32_t sdemp_conf_join(const char* server_ips, sdemp_callback callback, void* user_data, uint32_t site_id,
                         const char* site_name, uint32_t conf_id, uint32_t uid, const char* unused, const char* key,
                         void* reserved) {
  // The return type is spelled out because the body returns both a plain 0 and an unsigned id,
  // from which no single type could be deduced.
  return WithCtrl("sdemp_conf_join", 0u, [&](CConferenceCtrl& ctrl) -> uint32_t {
    if (!g_start.load()) {
      RtLogAssertFailed(__FILE__, __LINE__, "g_start");
      return 0;
    }
    // A reserved argument is only logged; the join goes on.
    if (reserved) RtLogAssertFailed(__FILE__, __LINE__, "!data");
    if (!server_ips || !*server_ips) {
      RT_LOG_ERROR("[Sdemp]" << "sdemp_conf_join failed, server_ips can't be 0");
      return 0;
    }
    // An id of 0 could not be told from failure, as the id is also the returned handle.
    if (!conf_id) {
      RT_LOG_ERROR("[Sdemp]" << "sdemp_conf_join failed, confid can't be 0");
      return 0;
    }
    if (!uid) {
      RT_LOG_ERROR("[Sdemp]" << "sdemp_conf_join failed, uid can't be 0");
      return 0;
    }
    const RtResult ret = ctrl.JoinConference(server_ips, callback, user_data, site_id, Text(site_name), conf_id, uid,
                                             0, Text(unused), Text(key), 0);
    if (ret != RT_OK) {
      RT_LOG_ERROR("[Sdemp]" << "sdemp_conf_join failed, ret=" << ret);
      return 0;
    }
    return conf_id;
  });
}

int32_t sdemp_conf_rejoin(uint32_t handle) {
  return WithCtrl("sdemp_conf_rejoin", RT_ERROR_FAILURE, [&](CConferenceCtrl& ctrl) {
    if (!g_start.load()) {
      RtLogAssertFailed(__FILE__, __LINE__, "g_start");
      return RT_ERROR_NOT_INITIALIZED;
    }
    RT_LOG_INFO("[Sdemp]" << "sdemp_conf_rejoin, confid=" << handle);
    return ctrl.ReJoinConference(handle);
  });
}

int32_t sdemp_conf_check_path(uint32_t handle, const char* path) {
  return WithCtrl("sdemp_conf_check_path", RT_ERROR_FAILURE,
                  [&](CConferenceCtrl& ctrl) { return ctrl.check_path(handle, Text(path)); });
}

int32_t sdemp_conf_modify(uint32_t handle, uint32_t count, const sdemp_update_record* records) {
  return WithCtrl("sdemp_conf_modify", RT_ERROR_FAILURE,
                  [&](CConferenceCtrl& ctrl) { return ctrl.conf_modify(handle, count, records); });
}

int32_t sdemp_send_to_peer(uint32_t handle, const char* path, uint32_t flags, const sdemp_buffer* buffer) {
  return WithCtrl("sdemp_send_to_peer", RT_ERROR_FAILURE, [&](CConferenceCtrl& ctrl) {
    // An empty message is allowed, even with a null data pointer; only a length without data is
    // refused.
    if (!buffer || (buffer->len && !buffer->data)) {
      RT_LOG_ERROR("[Sdemp]" << "sdemp_send_to_peer, invalid buffer, handle=" << handle);
      return SDEMP_ERROR_INVALID_ARGUMENT;
    }
    CRtMessageBlock bytes(buffer->len);
    if (buffer->len) bytes.Write(buffer->data, buffer->len);
    // The local block ends with this call, so the controller is given a duplicate of it.
    return ctrl.send_to_peer(handle, Text(path), flags, bytes.DuplicateChained());
  });
}

int32_t sdemp_conf_register(uint32_t handle, const char* path, sdemp_callback callback, void* user_data) {
  return WithCtrl("sdemp_conf_register", RT_ERROR_FAILURE, [&](CConferenceCtrl& ctrl) {
    // The path needs a leading "/" and at least one character after it: "/a" passes, "/" alone
    // does not.
    if (!path || std::strlen(path) <= 1 || path[0] != '/') {
      RT_LOG_ERROR("[Sdemp]" << "sdemp_conf_register,confid=" << handle << ", path=" << (path ? path : ""));
      return SDEMP_ERROR_INVALID_ARGUMENT;
    }
    return ctrl.conf_register(handle, path, callback, user_data);
  });
}

int32_t sdemp_conf_set_buffer_size(uint32_t handle, uint8_t priority, const char* path, uint32_t size) {
  return WithCtrl("sdemp_conf_set_buffer_size", RT_ERROR_FAILURE, [&](CConferenceCtrl& ctrl) {
    // A null path turns into an empty one, which passes the length check and is left for the
    // controller to judge.
    const CRtString text = Text(path);
    // The priority names one of the send queues; a longer path can name no resource.
    if (priority >= SDEMP_PRIORITY_COUNT || text.size() > SDEMP_MAX_PATH_LENGTH) {
      RT_LOG_ERROR("[Sdemp]" << "sdemp_conf_set_buffer_size, invalid param, confid=" << handle
                             << ", priority=" << priority << ", path length=" << text.size());
      return SDEMP_ERROR_INVALID_ARGUMENT;
    }
    return ctrl.conf_set_buffer_size(handle, priority, text, size);
  });
}

int32_t sdemp_conf_data_subscribe(uint32_t handle, const char* path, uint8_t on_off) {
  return WithCtrl("sdemp_conf_data_subscribe", RT_ERROR_FAILURE,
                  [&](CConferenceCtrl& ctrl) { return ctrl.conf_data_subscribe(handle, Text(path), on_off); });
}

int32_t sdemp_conf_action_log(uint32_t handle, const char* log_type, const char* action, const char* action_info) {
  return WithCtrl("sdemp_conf_action_log", RT_ERROR_FAILURE, [&](CConferenceCtrl& ctrl) {
    // The tests stop at the first text that is too long, so a refused call logs one line.
    if (TooLong(log_type, kMaxLogTypeLength, "log_type") || TooLong(action, kMaxActionLength, "action") ||
        TooLong(action_info, kMaxActionInfoLength, "action_info"))
      return SDEMP_ERROR_INVALID_ARGUMENT;
    return ctrl.conf_action_log(handle, Text(log_type), Text(action), Text(action_info));
  });
}

int32_t sdemp_conf_db_query(uint32_t handle, uint32_t query_id, const char* query) {
  return WithCtrl("sdemp_conf_db_query", RT_ERROR_FAILURE, [&](CConferenceCtrl& ctrl) {
    // A null query is refused here, while an empty one goes on to the controller.
    if (!query || std::strlen(query) > kMaxQueryLength) {
      RT_LOG_ERROR("[Sdemp]" << "sdemp_conf_db_query, invalid request, confid=" << handle);
      return SDEMP_ERROR_INVALID_ARGUMENT;
    }
    return ctrl.conf_db_query(handle, query_id, query);
  });
}

int32_t sdemp_conf_leave(uint32_t handle, int32_t reason) {
  return WithCtrl("sdemp_conf_leave", RT_ERROR_FAILURE,
                  [&](CConferenceCtrl& ctrl) { return ctrl.conf_leave(handle, reason); });
}

void sdemp_check_all_data() {
  // The 0 is there only because WithCtrl has to return something; it is dropped.
  WithCtrl("sdemp_check_all_data", 0, [&](CConferenceCtrl& ctrl) {
    ctrl.check_all_data();
    return 0;
  });
}

int32_t sdemp_conf_check_data(uint32_t handle, int32_t audio) {
  return WithCtrl("sdemp_conf_check_data", RT_ERROR_FAILURE, [&](CConferenceCtrl& ctrl) {
    // Fails without a log line, unlike join and rejoin, so an application that keeps polling after
    // shutdown does not fill the log.
    if (!g_start.load()) return RT_ERROR_FAILURE;
    return ctrl.check_data(handle, audio);
  });
}
