#pragma once
// What the fuzzing harnesses share: a folder of their own for the files the
// parsers read, and a process without message boxes or log files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "CString.h"
#include "FileSystem.h"
#include "MessageBox.h"

namespace krfuzz {

// A folder for the process's files, removed when the process ends.
class Folder {
public:
    Folder() : m_path(kr::CreateUniqueFolder(kr::GetTempFolder(), "krfuzz-")) { }
    ~Folder()
    {
        std::error_code ec;
        std::filesystem::remove_all(kr::ToOsPath(m_path), ec);
    }
    CString File(const char* name) const { return kr::JoinPath(m_path, name); }
    const CString& Path() const { return m_path; }

private:
    CString m_path;
};

inline Folder& TheFolder()
{
    static Folder folder;
    return folder;
}

// Writes the bytes as the whole file.
void WriteFile(const CString& path, const uint8_t* data, size_t size);

// Parsers report damage to the user; here every box gets its default answer
// without a word on the console.
class UnseenBoxes : public kr::IMessageBoxService {
public:
    int Show(const kr::MessageBoxRequest& request) override { return kr::DefaultAnswer(request.type); }
};

// Message boxes answered unseen, and the entry traces, which would write a
// log line for every call, switched off.
void Quiet();

} // namespace krfuzz
