#pragma once

#include <string>

bool NDFCreateDirectory(const char* path);
// Creates the folder and every missing folder above it, owner-only (0700).
bool NDFCreateDirectoryTree(const char* path);
// Removes a file, or a folder with all its content. A folder named by keep is emptied and kept
// (the answer is then false). Symbolic links are removed, never followed.
bool NDFRemoveDirectory(const char* path, const char* keep);
// Removes a file, or everything inside a folder; the folder itself stays.
void NDFRemoveDirContents(const char* path);
bool NDFDeleteFile(const char* path);
bool NDFIsDirectory(const char* path);  // the path itself, links not followed
bool NDFIsFile(const char* path);
bool NDFIsDotEntry(const char* name);
std::string NDFJoinPath(const char* folder, const char* name);
// Splits "C:\dir\file.ext" or "/dir/file.ext" into drive, folder (with its trailing separator),
// name and extension (with its dot). Any output may be null.
void NDFSplitPath(const char* path, std::string* drive, std::string* folder, std::string* name,
                  std::string* ext);
