// One participant of a conference in a process of its own, driven by a test through its standard
// input and reporting on its standard output. It uses the data exchange only through the sdemp
// functions, as the conference engine does: the library runs on the network thread, the
// notifications are collected on the main thread.
//
// Commands, one a line (fields separated by single spaces, "-" for an empty text):
//   init MODE | join SERVERS SITE CONF UID KEY | register PATH | subscribe PATH SWITCH
//   modify TYPE ACTION ATTRIB PATH VALUE | send PATH FLAGS TEXT | rejoin | leave REASON
//   checkpath PATH | shutdown | exit
// Each answers "result COMMAND VALUE". Notifications are reported as
//   msg TYPE VALUE1 VALUE2 THREAD PATH ACTION VALUE
// with THREAD "main" or "worker". After "shutdown" come "threads N" (threads of the process) and
// "cachefiles N" (cache files left in the block cache's folders).

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/network/RtEventQueue.h"
#include "platform/network/RtThread.h"
#include "platform/network/RtThreadManager.h"
#include "platform/network/tests/RuntimeThreads.h"
#include "platform/sdemp/tests/NetworkPump.h"
#include "platform/sdemp/sdemp.h"
#include "testing/participant/StdinCommandLoop.h"

namespace {

std::mutex g_outputMutex;
CRtThread* g_network = nullptr;
uint32_t g_handle = 0;

void Say(const std::string& aLine) {
  std::lock_guard<std::mutex> guard(g_outputMutex);
  std::cout << aLine << std::endl;
}

std::string Field(const std::string& aText) { return aText == "-" ? std::string() : aText; }
std::string Shown(const std::string& aText) { return aText.empty() ? "-" : aText; }

const char* ThreadName() {
  return CRtThreadManager::IsEqualCurrentThread(g_network->GetThreadId()) ? "worker" : "main";
}

// Every notification, conference-wide or of a registered path. Messages that come on the
// worker call back into the library from there, as an application may.
int32_t OnMessage(void*, uint32_t aHandle, int16_t aType, uint32_t aValue1, uint32_t aValue2, void* aData) {
  std::string path = "-", value = "-";
  int action = 0;
  if (aType == SDEMP_MSG_TYPE_RESOURCE_UPDATE && aData) {
    const auto* record = static_cast<const sdemp_update_record*>(aData);
    path = Shown(record->path ? record->path : "");
    action = record->action;
    if (record->param_bs.len) value.assign(record->param_bs.data, record->param_bs.len);
  } else if (aType == SDEMP_MSG_TYPE_PEER_MESSAGE && aData) {
    const auto* buffer = static_cast<const sdemp_buffer*>(aData);
    value.assign(buffer->data, buffer->len);
  }
  std::ostringstream line;
  line << "msg " << aType << " " << aValue1 << " " << aValue2 << " " << ThreadName() << " " << path << " " << action
       << " " << Shown(value);
  Say(line.str());
  if (aType == SDEMP_MSG_TYPE_JOINED || aType == SDEMP_MSG_TYPE_LEFT || aType == SDEMP_MSG_TYPE_PEER_DISCONNECTED) {
    uint32_t clock = 0;
    std::ostringstream reentry;
    reentry << "reentry " << aType << " " << ThreadName() << " " << sdemp_conf_check_path(aHandle, "/") << " "
            << sdemp_get_option(aHandle, 4, &clock, nullptr);
    Say(reentry.str());
  }
  return 0;
}

size_t CountThreads() {
  size_t count = 0;
  if (DIR* tasks = ::opendir("/proc/self/task")) {
    while (dirent* entry = ::readdir(tasks))
      if (entry->d_name[0] != '.') ++count;
    ::closedir(tasks);
  }
  return count;
}

size_t CountCacheFiles() {
  size_t count = 0;
  std::error_code error;
  const std::filesystem::path home = std::getenv("HOME");
  for (auto it = std::filesystem::recursive_directory_iterator(home, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->path().filename().string().find(".cache") != std::string::npos) ++count;
  }
  return count;
}

// Answers one command; false for "exit".
bool Run(const std::string& aLine) {
  std::istringstream in(aLine);
  std::string command;
  in >> command;
  int32_t result = 0;
  if (command == "init") {
    int mode = 0;
    in >> mode;
    RunOn(g_network, [&] { result = sdemp_init("", "", 0, 0, mode); });
  } else if (command == "join") {
    std::string servers, key;
    uint32_t site = 0, conf = 0, uid = 0;
    in >> servers >> site >> conf >> uid >> key;
    g_handle = sdemp_conf_join(servers.c_str(), &OnMessage, nullptr, site, "loopback", conf, uid, "", key.c_str(),
                               nullptr);
    result = static_cast<int32_t>(g_handle);
  } else if (command == "register") {
    std::string path;
    in >> path;
    result = sdemp_conf_register(g_handle, path.c_str(), &OnMessage, nullptr);
  } else if (command == "subscribe") {
    std::string path;
    int on = 0;
    in >> path >> on;
    result = sdemp_conf_data_subscribe(g_handle, path.c_str(), static_cast<uint8_t>(on));
  } else if (command == "modify") {
    int type = 0, action = 0, attrib = 0;
    std::string path, value;
    in >> type >> action >> attrib >> path >> value;
    value = Field(value);
    sdemp_update_record record;
    record.data_type = static_cast<uint8_t>(type);
    record.action = static_cast<uint8_t>(action);
    record.attrib = static_cast<uint8_t>(attrib);
    record.path = path.c_str();
    record.param_dw2 = 0xFFFFFFFF;
    record.param_bs.len = static_cast<uint32_t>(value.size());
    record.param_bs.data = value.empty() ? nullptr : value.data();
    result = sdemp_conf_modify(g_handle, 1, &record);
  } else if (command == "send") {
    std::string path, text;
    uint32_t flags = 0;
    in >> path >> flags >> text;
    const sdemp_buffer buffer{static_cast<uint16_t>(text.size()), text.data()};
    result = sdemp_send_to_peer(g_handle, path.c_str(), flags, &buffer);
  } else if (command == "rejoin") {
    result = sdemp_conf_rejoin(g_handle);
  } else if (command == "leave") {
    int reason = 0;
    in >> reason;
    result = sdemp_conf_leave(g_handle, reason);
  } else if (command == "checkpath") {
    std::string path;
    in >> path;
    result = sdemp_conf_check_path(g_handle, path.c_str());
  } else if (command == "shutdown") {
    result = sdemp_shutdown(0);
    // What the library's release left for the network thread to finish: reliable-UDP
    // connections close on the flow control's ticks, after their shutdown has been sent.
    PumpUntilReliableUdpClosed(g_network, nullptr);
    RunDeferredDeletions({g_network});
  } else if (command == "exit") {
    return false;
  } else {
    result = -1;
  }
  Say("result " + command + " " + std::to_string(result));
  if (command == "shutdown") {
    Say("threads " + std::to_string(CountThreads()));
    Say("cachefiles " + std::to_string(CountCacheFiles()));
  }
  return true;
}

}  // namespace

int main() {
  g_network = CRtThreadManager::Instance()->GetDefaultNetworkThread();
  Say("threads " + std::to_string(CountThreads()));
  RunStdinCommands(Run, [] { sdemp_check_all_data(); });
  return 0;
}
