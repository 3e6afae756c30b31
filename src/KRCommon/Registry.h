#pragma once
#include "CString.h"

// Single values of the current user's settings, over the settings store.
DWORD ReadRegDword(HKEY root, const char* key, const char* name);
CString ReadRegString(HKEY root, const char* key, const char* name);
int WriteRegDword(HKEY root, const char* key, const char* name, DWORD value);
int WriteRegString(HKEY root, const char* key, const char* name, CString value);
// Seed a default: 0 when written, 1 when not (already set, or failure).
int InitRegDword(HKEY root, const char* key, const char* name, DWORD value);
int InitRegString(HKEY root, const char* key, const char* name, CString value);
