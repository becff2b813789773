#pragma once

// The conference folders and the process name; each is worked out once.

// "VORNAX_HOME" when set, else the home folder followed by "/Library/Caches/".
const char* RtGetCacheDir();
// The home folder followed by "/tmp".
const char* RtGetTmpDir();
// Called by the block cache when it clears its folder; nothing to do here.
void RtIgnorePath(const char* path);
// The last path component of the program, or "rt_log" when it cannot be read.
const char* RtGetProcessName();
