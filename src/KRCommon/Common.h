#pragma once
#include "Archive.h"
#include "Collections.h"
#include "CString.h"

// Common helpers compiled into every deliverable. Paths use the Linux
// separator '/'.
long htol(const char* text);
// The value of a hexadecimal digit; -1 for any other character.
int HexDigitValue(char c);
int IsHexDigit(char c);
// Opens (open not 0) or closes the input method of a window and of the text
// fields in it; the window of a Qt widget is the widget. Nothing without a
// window layer.
void ImeOn(HWND window, int open);
int IsImeOn(HWND window);
void SplitPath(CString path, CString& folder, CString& name);
CString ExtractFileName(const CString path);
CString ExchangeExt(CString path, CString extension);
CString MakeTempFileName(CString path);
CString LoadResString(unsigned id);
// A whole number written in decimal.
CString DecimalText(long long value);
// The text without the white space at its ends: blanks, tabs, line ends,
// vertical tabs and form feeds (a caller that keeps line ends trims " \t").
inline CString Trimmed(CString text) { return text.Trim(); }
int PutString(char* text, CArchive& ar);
char* GetString(char* buffer, int size, CArchive& ar);
int ReadCsvRecord(CStringArray& fields, CArchive& ar);
int DeleteExistProject(CString path);
// Deletes the entries of the folder whose names match the pattern, folders
// with all they hold; the folder itself stays. 1 when every one went.
int DeleteFolderEntries(CString folder, CString pattern = "*");
// The entries (all, or those matching the pattern), then the folder; 1 when
// all of it went.
int DeleteFolder(CString folder);
int DeleteFolderSKind(CString pattern, CString folder);
int IsAppRunningAsAdminMode();
void SetAppRunningAsAdminMode();
