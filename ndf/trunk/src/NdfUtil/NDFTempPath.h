#pragma once

#include <string>

// The library's temporary folder and the "PPTemp" folders below it. Kinds: 0 the PPTemp folder
// itself, 1 one folder per conversion named after the cache stamp, 2 kind 1 plus a further level.
// Another folder than the current one forgets the paths built below the current one.
bool SetNDFTempPath(const char* path);
const std::string& GetNDFTempPath();
void ResetPPTempPathCache();
bool GetPPTempPathCache(std::string* szTmpPath, int kind);
bool BuildPPTempPath(std::string* out, int kind);
// Creates the kind's folder below a PPTemp folder that belongs to this user alone.
bool CreateNDFTempPath(int kind);
bool RemoveNDFTempPath(int kind);
