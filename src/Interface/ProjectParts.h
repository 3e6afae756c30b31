#pragma once
#include <cstddef>
#include <vector>

#include "CString.h"
#include "FileSystem.h"

// The names of a project's part files. The project container writes and
// reads them, its security part and the editor's download package hash
// them: a name spelt twice would let a project pass its own check and fail
// the controller's, so each is written here only.
namespace kr::parts {

struct PartFile {
    const char* Title;
    const char* Type; // extension without the dot
    const char* File; // Title.Type
};

// In the order a project reset lists them.
enum Part {
    Comment,
    CanNet,
    PlcDev,
    VariMem,
    Task,
    Modbus,
    Security,
    kPartCount
};

inline constexpr PartFile kPartFiles[kPartCount] = {
    {"LdrCmt", "tdb", "LdrCmt.tdb"},       {"cannet", "prot", "cannet.prot"}, {"PLC", "dev", "PLC.dev"},
    {"VariMem", "aoc", "VariMem.aoc"},     {"Task", "Info", "Task.Info"},     {"Modbus", "prot", "Modbus.prot"},
    {"Security", "Auth", "Security.Auth"},
};

constexpr bool JoinsTitleAndType(const PartFile& part)
{
    const char* file = part.File;
    for (const char* c = part.Title; *c; ++c, ++file)
        if (*file != *c)
            return false;
    if (*file++ != '.')
        return false;
    for (const char* c = part.Type; *c; ++c, ++file)
        if (*file != *c)
            return false;
    return *file == '\0';
}

constexpr bool AllJoinTitleAndType()
{
    for (const PartFile& part : kPartFiles)
        if (!JoinsTitleAndType(part))
            return false;
    return true;
}
static_assert(AllJoinTitleAndType(), "a part's file name is its title and type");

constexpr const char* FileName(Part part) { return kPartFiles[part].File; }

inline constexpr const char* kProjectExtension = ".KRProj";

// The monitor's entries, kept in the data folder beside the parts.
inline constexpr const char* kMonitorEntryFile = "LdrMon.MON";

// The integrity digest chains the project file and these parts, in this
// order; the digest of the last is taken but left out of the text.
inline constexpr Part kDigestParts[] = {PlcDev, VariMem, Task, Modbus};
inline constexpr std::size_t kDigestsInText = 4;

// The files the integrity digest chains. The task list comes from its own
// path: a download package hashes the list of the programs it sends, not
// the project's.
inline std::vector<CString> IntegrityFiles(const CString& projectFile, const CString& partFolder,
                                           const CString& taskFile)
{
    std::vector<CString> files = {projectFile};
    for (Part part : kDigestParts)
        files.push_back(part == Task ? taskFile : kr::JoinPath(partFolder, FileName(part)));
    return files;
}

} // namespace kr::parts
