/*
 * Compares a work folder on disk with the project archive and sorts the differences for the caller
 * to act on. ReadWorkRoot loads the archive's names, sizes and checksums into a CWorkRootReader,
 * walks the folder with it, and then asks it for the archived files the walk did not meet. Each
 * file is first tested for being held by the archive; only one that is not held is listed, as the
 * program's own or as foreign, by its place and name. LostToProject narrows the resulting Listing
 * to one project, and the remaining functions turn lists into messages and find the way between a
 * work root and its archive.
 */
#include "WorkFolderFiles.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "Common.h"
#include "DeviceInitValFile.h"
#include "FileSystem.h"
#include "Interface/ProjectParts.h"
#include "KREditor/Lzw/XmlLzw.h"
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
    // The title is the name without its four-character ending: "Main.tld" counts only while
    // programs holds "Main", so "Main - copy.tld" does not.
    return EndsWith(name, ".tld") && programs.count(name.Left(name.GetLength() - 4)) != 0;
}

bool IsOwnDataEntry(const CString& name, bool isDirectory, const std::set<CString>& programs)
{
    // Other folders are not the program's, and neither are the files in them, unless the archive
    // holds the same bytes.
    if (isDirectory)
        return name == "Download" || name == "backup" || name == "ILIST";
    // The temporaries a write makes beside its file are hidden, but for the
    // monitor's; the comment database's engine keeps its journal beside the
    // working copy.
    const CString monitor(kr::parts::kMonitorEntryFile);
    if (BeginsWith(name, ".") || BeginsWith(name, monitor.Left(monitor.Find('.'))) ||
        BeginsWith(name, kCommentWorkingCopy))
        return true;
    // The search starts at index 1, so a leading dot never yields an empty name. Each further dot
    // gives a longer head: "Main.tld.bak" is tried as "Main", then as "Main.tld", which matches if
    // Main is a program.
    if (IsDataFileName(name, programs))
        return true;
    // What a write leaves beside its file: "PLC.dev.bak", "DeviceMemory.dm.x1Y2z3".
    for (int dot = name.Find('.', 1); dot > 0; dot = name.Find('.', dot + 1))
        if (IsDataFileName(name.Left(dot), programs))
            return true;
    return false;
}

// How deep the walk stands in the folder tree, which decides the names that count as the program's
// own there.
enum class Place {
    Root,
    WorkProject, // "~$N"
    Data,        // "~$N/N"
    Elsewhere
};

// The path's folders and file name.
std::vector<CString> Steps(const CString& relative)
{
    // There is always at least one step: "~$N/N/a.tld" gives three, a bare name gives one, and an
    // empty path gives one empty step.
    std::vector<CString> steps;
    for (int from = 0;;) {
        const int slash = relative.Find('/', from);
        steps.push_back(slash < 0 ? relative.Mid(from) : relative.Mid(from, slash - from));
        if (slash < 0)
            return steps;
        from = slash + 1;
    }
}

// One reader serves one walk: Read must have finished before FindGone, which relies on the paths
// Read collected.
class CWorkRootReader {
public:
    // Without an archive that can be listed, nothing counts as held: each file met is then unsaved
    // or foreign, and none is gone.
    CWorkRootReader(const CString& archive, const std::set<CString>& programs) : m_programs(programs)
    {
        std::vector<CZipImplement::HeldFile> held;
        CZipImplement zip;
        if (!archive.IsEmpty() && kr::IsFile(archive) && zip.Zip_ListFiles(archive, held))
            for (CZipImplement::HeldFile& file : held) {
                // Taken before the move below hands the entry over to m_held.
                m_sums.emplace(file.size, file.crc);
                m_held.emplace(file.name, std::move(file));
            }
    }

    // Everything below a folder of the program's own (ownFolder) is its own.
    void Read(const CString& folder, const CString& relative, Place place, const CString& project, bool ownFolder,
              kr::workfolder::Listing& listing)
    {
        for (const kr::DirEntry& e : kr::ListDirectory(folder)) {
            const CString path = kr::JoinPath(folder, e.name);
            const CString below = relative.IsEmpty() ? e.name : relative + "/" + e.name;
            // Skipped before sorting, so these files get into no list. The Download folder itself
            // is not skipped, as its path has only three steps, but each file directly in it is.
            if (kr::workfolder::KeptForItself(below))
                continue;
            Place next = Place::Elsewhere;
            CString nextProject;
            bool own = ownFolder;
            // Inside a folder of the program's own the names no longer matter: the Elsewhere case
            // leaves own as it was passed down, true.
            switch (ownFolder ? Place::Elsewhere : place) {
            case Place::Root:
                // A bare "~$" names no project and is treated like any other folder.
                if (e.isDirectory && BeginsWith(e.name, "~$") && e.name.GetLength() > 2) {
                    next = Place::WorkProject;
                    nextProject = e.name.Mid(2);
                    // Without both the project file and the data folder it is not listed as a
                    // project, but its contents are still judged as a work project's.
                    if (kr::IsFile(kr::JoinPath(path, nextProject + kr::parts::kProjectExtension)) &&
                        kr::IsDirectory(kr::JoinPath(path, nextProject)))
                        listing.projects.push_back(nextProject);
                } else {
                    own = e.isDirectory && (BeginsWith(e.name, ".save") || BeginsWith(e.name, ".kept"));
                }
                break;
            case Place::WorkProject:
                if (e.isDirectory && e.name == project) {
                    next = Place::Data;
                    nextProject = project;
                } else {
                    // A folder beside the data folder is never the program's own here, even a
                    // hidden one.
                    own =
                        !e.isDirectory && (e.name == project + kr::parts::kProjectExtension || BeginsWith(e.name, "."));
                }
                break;
            case Place::Data: own = IsOwnDataEntry(e.name, e.isDirectory, m_programs); break;
            case Place::Elsewhere: break;
            }
            if (e.isDirectory)
                Read(path, below, next, nextProject, own, listing);
            else
                Sort(path, below, own, listing);
        }
    }

    // The files the archive holds that the folder does not: what deleting
    // the folder would bring back.
    void FindGone(kr::workfolder::Listing& listing) const
    {
        for (const auto& [name, file] : m_held) {
            const CString relative = kr::FromOsPath(name);
            // The walk leaves files kept for itself out of m_seen, so without the second test an
            // archive holding such files would have them reported as gone.
            if (m_seen.count(name) == 0 && !kr::workfolder::KeptForItself(relative))
                listing.gone.push_back(relative);
        }
    }

private:
    void Sort(const CString& path, const CString& relative, bool own, kr::workfolder::Listing& listing)
    {
        // Noted before the bytes are compared: a file that was changed is still there, so it must
        // be unsaved or foreign and not gone as well.
        m_seen.insert(kr::ToOsPath(relative));
        if (IsHeld(path, relative))
            return;
        (own ? listing.unsaved : listing.foreign).push_back(relative);
    }

    // The archive holds the file's bytes: deleting it loses nothing.
    bool IsHeld(const CString& path, const CString& relative) const
    {
        // The same path with the same bytes is the plain case. The two cases below are for files
        // that the archive may hold under another name or in packed form.
        auto it = m_held.find(kr::ToOsPath(relative));
        if (it != m_held.end() && CZipImplement::HoldsBytesOf(path, it->second))
            return true;
        const std::vector<CString> steps = Steps(relative);
        // "~$N/N/backup/...": a copy the open made of a file the archive held.
        const bool backup = steps.size() > 3 && steps[0] == "~$" + steps[1] && steps[2] == "backup";
        // A copy's name need not lead to its source, so its size and CRC are looked up among those
        // of all the archive's files.
        if (backup) {
            CZipImplement::HeldFile sum;
            return CZipImplement::ChecksumOf(path, sum) && m_sums.count({sum.size, sum.crc}) != 0;
        }
        // "~$N/N/LdrDb.~tmp": the comment database as the open unpacked it.
        const bool workingCopy = steps.size() == 3 && steps[0] == "~$" + steps[1] && steps[2] == kCommentWorkingCopy;
        // The data folder is passed with its closing slash, so that a file name can be appended
        // directly.
        return workingCopy && WorkingCopyHeld(path, relative.Left(relative.ReverseFind('/') + 1));
    }

    // The working copy holds what the comment file beside it unpacks to, and
    // the archive holds that comment file.
    bool WorkingCopyHeld(const CString& path, const CString& dataFolder) const
    {
        auto it = m_held.find(kr::ToOsPath(dataFolder + kr::parts::FileName(kr::parts::Comment)));
        const CString commentPath = path.Left(path.ReverseFind('/') + 1) + kr::parts::FileName(kr::parts::Comment);
        // The size alone tells most files apart without reading them.
        if (it == m_held.end() || kr::StampOf(commentPath).size != it->second.size)
            return false;
        CZipImplement::HeldFile comment, working;
        std::vector<BYTE> packed, unpacked;
        // The order matters: the first checksum also fills packed, which the unpacking reads, and
        // the working copy's size must be known and within the limit before it bounds the unpacked
        // output.
        if (!CZipImplement::ChecksumOf(commentPath, comment, &packed) || comment.size != it->second.size ||
            comment.crc != it->second.crc || !CZipImplement::ChecksumOf(path, working) ||
            working.size > kr::kLzwMaxFileOutput ||
            kr::LzwUnpack(packed.data(), packed.size(), unpacked, static_cast<size_t>(working.size) + 1) !=
                kr::LzwResult::Done)
            return false;
        const CZipImplement::HeldFile sum = CZipImplement::ChecksumOfBytes(unpacked);
        return sum.size == working.size && sum.crc == working.crc;
    }

    // Only a reference: the caller's set must outlive the reader.
    const std::set<CString>& m_programs;
    // The archive's files by their names in it, which are in the system's path form; lookups
    // convert with ToOsPath first.
    std::map<std::string, CZipImplement::HeldFile> m_held;
    // Size and CRC of each archived file, without its name.
    std::set<std::pair<std::uint64_t, unsigned long>> m_sums;
    // The files the walk met, in the same path form as the keys of m_held.
    std::set<std::string> m_seen;
};

} // namespace

namespace kr::workfolder {

bool KeptForItself(const CString& relative)
{
    if (relative == CWorkFolderLock::kFileName)
        return true;
    const std::vector<CString> steps = Steps(relative);
    // Four steps or more means something below Download: "~$N/N/Download/x" matches, the folder
    // "~$N/N/Download" does not.
    return steps.size() > 3 && steps[0] == "~$" + steps[1] && steps[2] == "Download";
}

std::vector<CString> Listing::ArchiveLacks() const
{
    // The foreign files are left out; a caller that must not lose them has to look at that list
    // too.
    std::vector<CString> files = unsaved;
    for (const CString& relative : gone) {
        CString text;
        text.Format(LoadResString(IDS_FILE_GONE_FROM_FOLDER).GetString(), relative.GetString());
        files.push_back(text);
    }
    // Sorted after the gone files got their wording, so they take their place by the finished
    // text.
    std::sort(files.begin(), files.end());
    return files;
}

Listing ReadWorkRoot(const CString& workRoot, const CString& archive, const std::set<CString>& programs)
{
    KR_TRACE(kTag);
    Listing listing;
    CWorkRootReader reader(archive, programs);
    reader.Read(workRoot, CString(), Place::Root, CString(), false, listing);
    reader.FindGone(listing);
    // The walk goes folder by folder, so its own order would not be that of the whole paths.
    for (std::vector<CString>* files : {&listing.foreign, &listing.unsaved, &listing.gone, &listing.projects})
        std::sort(files->begin(), files->end());
    return listing;
}

std::vector<CString> LostToProject(const CString& workRoot, const Listing& listing, const CString& project,
                                   const std::set<CString>& programs)
{
    const CString data = "~$" + project + "/" + project;
    const CString comment = kr::parts::FileName(kr::parts::Comment);
    std::vector<CString> lost;
    for (const CString& relative : listing.gone) {
        const std::vector<CString> steps = Steps(relative);
        // Only files directly in the data folder count: "~$Demo/Demo/Main.tld" has three steps,
        // while a lost backup copy has four and is passed over.
        if (steps.size() != 3 || steps[0] + "/" + steps[1] != data)
            continue;
        const CString& name = steps[2];
        if (EndsWith(name, ".tld") && programs.count(name.Left(name.GetLength() - 4)) == 0)
            continue;
        // Names the other half of the comment database, or stays empty for a file that has no
        // counterpart.
        const CString other = name == comment ? CString(kCommentWorkingCopy)
            : name == kCommentWorkingCopy     ? comment
                                              : CString();
        // Looked up on disk, not in the listing. If both halves are missing, both are reported as
        // lost.
        if (!other.IsEmpty() && kr::IsFile(kr::JoinPath(kr::JoinPath(workRoot, data), other)))
            continue;
        lost.push_back(relative);
    }
    return lost;
}

CString FileLines(const std::vector<CString>& files)
{
    CString lines;
    // The line break goes between names, so one file gives a single line and an empty list an
    // empty text.
    for (size_t i = 0; i < files.size() && i < kFilesNamed; ++i)
        lines += (i > 0 ? "\n" : "") + files[i];
    if (files.size() > kFilesNamed) {
        CString more;
        more.Format(LoadResString(IDS_MORE_FILES).GetString(), static_cast<int>(files.size()));
        lines += "\n" + more;
    }
    return lines;
}

CString ArchiveBeside(const CString& workRoot)
{
    const int slash = workRoot.ReverseFind('/');
    // Cuts the slash and the two characters "~$" off the last name, which the caller must have
    // made sure are there: in "/home/~$Demo" the slash is at 5 and the title starts at 8. A work
    // root directly below "/" would leave an empty parent, hence the explicit "/".
    return kr::JoinPath(slash > 0 ? workRoot.Left(slash) : CString("/"),
                        workRoot.Mid(slash + 1 + 2) + kProjectArchiveExtension);
}

CString EnclosingWorkRoot(const CString& folder)
{
    CString found;
    // The walk goes on after a match, and a later one overwrites it. A work project folder inside
    // a work root is also named "~$N", so stopping at the first match could return the inner
    // folder.
    for (CString at = folder; at.GetLength() > 1;) {
        const int slash = at.ReverseFind('/');
        if (slash < 0)
            break;
        // For a folder directly below the root, one character is kept so that the parent is "/"
        // and not empty.
        const CString parent = at.Left(slash > 0 ? slash : 1);
        const CString name = at.Mid(slash + 1);
        // The name alone is not enough; either the lock file inside or the archive beside it must
        // confirm it.
        if (BeginsWith(name, "~$") && name.GetLength() > 2 &&
            (kr::IsFile(kr::JoinPath(at, CWorkFolderLock::kFileName)) ||
             kr::IsFile(kr::JoinPath(parent, name.Mid(2) + kProjectArchiveExtension))))
            found = at;
        at = slash > 0 ? at.Left(slash) : CString();
    }
    return found;
}

} // namespace kr::workfolder
