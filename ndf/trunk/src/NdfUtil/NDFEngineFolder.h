#pragma once

#include <string>

// The folder from which the optional engines are loaded. Empty (the default) loads none; only an
// absolute folder is accepted, so an engine is never taken from the working folder.
bool SetNDFEngineFolder(const char* folder);
const std::string& GetNDFEngineFolder();
// The full path of an engine file in the engine folder, or empty when it must not be loaded.
std::string NDFEnginePath(const char* fileName);
