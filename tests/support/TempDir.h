#pragma once
#include <map>
#include <string>

#include "CString.h"

namespace krtest {

// A fresh folder removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const CString& Path() const { return m_path; }
    CString File(const char* name) const;
    std::string Utf8(const char* name) const;

private:
    CString m_path;
};

// Whole-file helpers for byte comparisons.
std::string ReadFileBytes(const CString& path);
void WriteFileBytes(const CString& path, const std::string& bytes);
// Every file below a folder (relative path -> bytes).
std::map<std::string, std::string> Snapshot(const CString& folder, const std::string& prefix = "");
// A copy of a folder with everything in it, to a place that is not there yet.
bool CopyTree(const CString& from, const CString& to);

} // namespace krtest
