#pragma once

// The process-wide settings store over "./config.ini": sections of "key=value" lines. Read once,
// on the first get or write; section and key names are found ignoring ASCII case. A null section
// is the unnamed one, holding the keys before the first header.
//
// Results: 0, -1 not found (or the file cannot be written), -2 bad section line, -4 empty key
// name, -10 buffer too small. A file that did not read completely is never rewritten: writes then
// change only what this process sees and return the reading error.

int GetProfileString(const char* section, const char* key, char* buffer, int size);
int GetProfileInt(const char* section, const char* key, int defaultValue);
int WriteProfileString(const char* section, const char* key, const char* value);

// The store's steps, open to tests.
int LoadProfileFile();
int ParseProfileText(char* text);
int SaveProfileFile();
void FreeProfile();
// Trims white space at both ends in place and returns the text.
char* TrimWhiteSpace(char* text);
