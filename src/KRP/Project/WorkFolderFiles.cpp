#include "WorkFolderFiles.h"

#include <algorithm>
#include <map>
#include <string>

#include "Common.h"
#include "DeviceInitValFile.h"
#include "FileSystem.h"
#include "Interface/ProjectParts.h"
#include "KRP/Zip/ZipImplement.h"
#include "Logger.h"
#include "ProjectFiles.h"
#include "ProjectResource.h"
#include "WorkFolderLock.h"

namespace {

constexpr const char* kTag = "KRP_WorkFolder";
// A message names this many files and counts the rest.
constexpr size_t kFilesNamed = 10;

bool BeginsWith(const CString& text, const CString& head)
{
    return text.GetLength() >= head.GetLength() && text.Left(head.GetLength()) == head;
}

bool EndsWith(const CString& text, const char* suffix)
{
    const CString tail(suffix);
    return text.GetLength() >= tail.GetLength() && text.Right(tail.GetLength()) == tail;
}

// A file name of a data folder that the program gives a file of its own.
bool IsDataFileName(const CString& name, const std::set<CString>& programs)
{
    for (const kr::parts::PartFile& part : kr::parts::kPartFiles)
        if (name == part.File)
            return true;
    for (const char* fixed :
         {kr::initval::kFileName, kr::parts::kMonitorEntryFile, kCommentWorkingCopy, kCommentEngineLock})
        if (name == fixed)
            return true;
    if (name == kr::initval::kMemoryFileEntry.Name + "." + kr::initval::kMemoryFileEntry.TYPE)
        return true;
    if (EndsWith(name, ".vri"))
        return true;
    return EndsWith(name, ".tld") && programs.count(name.Left(name.GetLength() - 4)) != 0;
}

bool IsOwnDataEntry(const CString& name, bool isDirectory, const std::set<CString>& programs)
{
    if (isDirectory)
        return name == "Download" || name == "backup" || name == "ILIST";
    // The temporaries a write makes beside its file are hidden, but for the
    // monitor's; the comment database's engine keeps its journal beside the
    // working copy.
    const CString monitor(kr::parts::kMonitorEntryFile);
    if (BeginsWith(name, ".") || BeginsWith(name, monitor.Left(monitor.Find('.'))) ||
        BeginsWith(name, kCommentWorkingCopy))
        return true;
    if (IsDataFileName(name, programs))
        return true;
    // What a write leaves beside its file: "PLC.dev.bak", "DeviceMemory.dm.x1Y2z3".
    for (int dot = name.Find('.', 1); dot > 0; dot = name.Find('.', dot + 1))
        if (IsDataFileName(name.Left(dot), programs))
            return true;
    return false;
}

enum class Place {
    Root,
    WorkProject, // "~$N"
    Data,        // "~$N/N"
    Elsewhere
};

class CWorkRootReader {
public:
    CWorkRootReader(const CString& archive, const std::set<CString>& programs) : m_programs(programs)
    {
        std::vector<CZipImplement::HeldFile> held;
        CZipImplement zip;
        if (!archive.IsEmpty() && kr::IsFile(archive) && zip.Zip_ListFiles(archive, held))
            for (CZipImplement::HeldFile& file : held)
                m_held.emplace(file.name, std::move(file));
    }

    void Read(const CString& folder, const CString& relative, Place place, const CString& project,
              kr::workfolder::Listing& listing) const
    {
        for (const kr::DirEntry& e : kr::ListDirectory(folder)) {
            const CString path = kr::JoinPath(folder, e.name);
            const CString below = relative.IsEmpty() ? e.name : relative + "/" + e.name;
            Place next = Place::Elsewhere;
            CString nextProject;
            bool own = false;
            switch (place) {
            case Place::Root:
                if (e.isDirectory && BeginsWith(e.name, "~$") && e.name.GetLength() > 2) {
                    next = Place::WorkProject;
                    nextProject = e.name.Mid(2);
                    if (kr::IsFile(kr::JoinPath(path, nextProject + kr::parts::kProjectExtension)) &&
                        kr::IsDirectory(kr::JoinPath(path, nextProject)))
                        listing.projects.push_back(nextProject);
                } else {
                    own = e.isDirectory ? BeginsWith(e.name, ".save") || BeginsWith(e.name, ".kept")
                                        : e.name == CWorkFolderLock::kFileName;
                }
                break;
            case Place::WorkProject:
                if (e.isDirectory && e.name == project) {
                    next = Place::Data;
                    nextProject = project;
                } else {
                    own =
                        !e.isDirectory && (e.name == project + kr::parts::kProjectExtension || BeginsWith(e.name, "."));
                }
                break;
            case Place::Data: own = IsOwnDataEntry(e.name, e.isDirectory, m_programs); break;
            case Place::Elsewhere: break;
            }
            if (own)
                continue;
            if (e.isDirectory)
                Read(path, below, next, nextProject, listing);
            else if (!IsHeld(path, below))
                listing.foreign.push_back(below);
        }
    }

private:
    // The archive holds the file, byte for byte: deleting it loses nothing.
    bool IsHeld(const CString& path, const CString& relative) const
    {
        auto it = m_held.find(kr::ToOsPath(relative));
        return it != m_held.end() && CZipImplement::HoldsBytesOf(path, it->second);
    }

    const std::set<CString>& m_programs;
    std::map<std::string, CZipImplement::HeldFile> m_held;
};

} // namespace

namespace kr::workfolder {

Listing ReadWorkRoot(const CString& workRoot, const CString& archive, const std::set<CString>& programs)
{
    KR_TRACE(kTag);
    Listing listing;
    CWorkRootReader(archive, programs).Read(workRoot, CString(), Place::Root, CString(), listing);
    std::sort(listing.foreign.begin(), listing.foreign.end());
    std::sort(listing.projects.begin(), listing.projects.end());
    return listing;
}

CString FileLines(const std::vector<CString>& files)
{
    CString lines;
    for (size_t i = 0; i < files.size() && i < kFilesNamed; ++i)
        lines += (i > 0 ? "\n" : "") + files[i];
    if (files.size() > kFilesNamed) {
        CString more;
        more.Format(LoadResString(IDS_MORE_FILES).GetString(), static_cast<int>(files.size()));
        lines += "\n" + more;
    }
    return lines;
}

CString EnclosingWorkRoot(const CString& folder)
{
    CString found;
    for (CString at = folder; at.GetLength() > 1;) {
        const int slash = at.ReverseFind('/');
        if (slash < 0)
            break;
        const CString parent = at.Left(slash > 0 ? slash : 1);
        const CString name = at.Mid(slash + 1);
        if (BeginsWith(name, "~$") && name.GetLength() > 2 &&
            (kr::IsFile(kr::JoinPath(at, CWorkFolderLock::kFileName)) ||
             kr::IsFile(kr::JoinPath(parent, name.Mid(2) + kProjectArchiveExtension))))
            found = at;
        at = slash > 0 ? at.Left(slash) : CString();
    }
    return found;
}

} // namespace kr::workfolder
