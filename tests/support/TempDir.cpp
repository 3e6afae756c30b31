/*
 * Gives tests a scratch folder that lives as long as its TempDir object, and byte-level helpers to
 * read, write, list and copy what lies in it.
 */
#include "TempDir.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "FileSystem.h"

namespace krtest {

TempDir::TempDir()
{
    m_path = kr::CreateUniqueFolder(kr::GetTempFolder(), "krtest-");
    // Throwing here means the destructor never runs, so it never sees an empty path.
    if (m_path.IsEmpty())
        throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(kr::ToOsPath(m_path), ec);
}

CString TempDir::File(const char* name) const { return kr::JoinPath(m_path, name); }

std::string TempDir::Utf8(const char* name) const { return kr::ToOsPath(File(name)); }

std::string ReadFileBytes(const CString& path)
{
    std::ifstream in(kr::ToOsPath(path), std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const CString& path, const std::string& bytes)
{
    std::ofstream out(kr::ToOsPath(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::map<std::string, std::string> Snapshot(const CString& folder, const std::string& prefix)
{
    std::map<std::string, std::string> files;
    for (const kr::DirEntry& e : kr::ListDirectory(folder)) {
        CString full = kr::JoinPath(folder, e.name);
        if (e.isDirectory) {
            // The prefix grows with each level: b.txt in subfolder a gets the key "a/b.txt". An
            // empty folder adds no entry.
            for (auto& [k, v] : Snapshot(full, prefix + e.name.Std() + "/"))
                files[k] = v;
        } else {
            files[prefix + e.name.Std()] = ReadFileBytes(full);
        }
    }
    return files;
}

bool CopyTree(const CString& from, const CString& to)
{
    std::error_code error;
    // Without an overwrite option, a file already at the target is an error.
    std::filesystem::copy(kr::ToOsPath(from), kr::ToOsPath(to), std::filesystem::copy_options::recursive, error);
    return !error;
}

} // namespace krtest
