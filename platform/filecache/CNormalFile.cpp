/*
 * Creates a file relative to a folder descriptor and wraps it in a stdio stream, which is the
 * object's whole state: FSeek needs a successful Open before it, and Close makes a new Open
 * possible.
 */
#include "platform/filecache/CNormalFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/network/RtLog.h"

RtResult CNormalFile::Open(int aDirFd, const char* aName) {
  RT_ASSERTE_RETURN(NULL == pfile_, RT_ERROR_ALREADY_INITIALIZED);
  const int fd = ::openat(aDirFd, aName, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return RT_ERROR_FAILURE;
  ::flock(fd, LOCK_EX | LOCK_NB);
  // From here on fclose also closes the descriptor; only when fdopen fails must it be closed by
  // hand.
  pfile_ = ::fdopen(fd, "wb+");
  if (!pfile_) {
    ::close(fd);
    return RT_ERROR_FAILURE;
  }
  return RT_OK;
}

void CNormalFile::Close() {
  if (pfile_) ::fclose(pfile_);
  pfile_ = nullptr;
}

RtResult CNormalFile::FSeek(uint64_t aPosition) {
  if (!pfile_ || ::fseeko(pfile_, static_cast<off_t>(aPosition), SEEK_SET) != 0) {
    RT_LOG_ERROR("CNormalFile::FSeek, " << "seek Failed. Error Ret: " << (pfile_ ? ::ferror(pfile_) : -1)
                                        << " position=" << static_cast<unsigned long long>(aPosition)
                                        << " this=" << static_cast<void*>(this));
    // Clears the stream's error mark so that a later ferror does not report this failure again.
    if (pfile_) ::clearerr(pfile_);
    return RT_ERROR_OUT_OF_MEMORY;
  }
  return RT_OK;
}
