#pragma once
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

} // namespace krtest
