#include "platform/network/RtLogFileList.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/network/RtLogFile.h"

// Registers the exit handler when the program loads, before any logger exists, so that it runs
// after the handlers of everything created later.
struct CRtLogFileListLoader {
  CRtLogFileListLoader() {
    CRtLogFileList::Instance();
    std::atexit(&CRtLogFileList::CloseAllAtExit);
  }
};
static CRtLogFileListLoader s_loader;

CRtLogFileList& CRtLogFileList::Instance() {
  // Never destroyed: exit-time code on other threads may still look files up.
  static CRtLogFileList* list = new CRtLogFileList;
  return *list;
}

CRtLogFile* CRtLogFileList::Find(const char* path) {
  for (CRtLogFile* file = m_head; file; file = file->m_pNext) {
    if (std::strcmp(file->GetPath(), path) == 0) return file;
  }
  return nullptr;
}

void CRtLogFileList::PushFront(CRtLogFile* file) {
  file->m_pNext = m_head;
  m_head = file;
  ++m_count;
}

void CRtLogFileList::Remove(CRtLogFile* file) {
  for (CRtLogFile** link = &m_head; *link; link = &(*link)->m_pNext) {
    if (*link == file) {
      *link = file->m_pNext;
      file->m_pNext = nullptr;
      --m_count;
      return;
    }
  }
}

void CRtLogFileList::CloseAllAtExit() {
  CRtLogFileList& list = Instance();
  if (!list.m_head) return;
  // Give threads still logging a moment to finish their lines.
  timespec pause{0, 200 * 1000 * 1000};
  ::nanosleep(&pause, nullptr);
  CRtMutexGuardT<CRtMutexThreadRecursive> guard(list.m_lock);
  for (CRtLogFile* file = list.m_head; file; file = file->m_pNext) file->Close();
}
