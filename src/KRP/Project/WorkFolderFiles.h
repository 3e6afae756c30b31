#pragma once
#include <set>
#include <vector>

#include "CString.h"

// What of a project's work folder the program put there, and what of it the
// archive lacks. A folder goes without a question only when it holds
// nothing the archive lacks and nothing someone else put there. The
// program's own files are:
//
//   - in the work root: the lock file and the folders a save stages in
//     (".save…", ".kept…");
//   - in a work project folder "~$N": the project file "N.KRProj" and the
//     program's hidden temporaries;
//   - in its data folder "~$N/N": the parts, the memory and initial-value
//     files, the monitor entries, the variable tables (every "*.vri" is a
//     table of the project), the programs of the project's task list, the
//     comment database with its working copy and its engine's files, what a
//     write leaves beside one of these ("PLC.dev.bak", "DeviceMemory.dm.…",
//     hidden temporaries), the download folder, the instruction lists and
//     the backup copies the open makes (copies of files the archive held);
//   - and any file the archive beside the work root holds with the same
//     bytes: what an open unpacked or a save packed, including what projects
//     stored by earlier versions hold that the list above does not name.
//
// Anything else (an archive, a copy someone made there, a program that is
// no program of the project) was put there by someone else.
//
// Whether deleting the folder loses anything is read off the folder and the
// archive alone, never off what a write remembered to note: the folder holds
// nothing the archive lacks when every file in it is a file the archive
// holds (its size and CRC-32 in the archive's directory), and every file the
// archive holds is there. A backup copy may hold the bytes of any file of
// the archive, and the comment database's working copy those the comment
// file beside it unpacks to. What the program keeps there for itself alone
// (KeptForItself) is no part of that comparison.
namespace kr::workfolder {

// What the program keeps in a work folder for itself alone, by its path
// below the work root: the lock file, and the files of a project's download
// package (in "~$N/N/Download"), which every download makes anew from the
// project it has just saved. Deleting it loses nothing of the project.
bool KeptForItself(const CString& relative);

struct Listing {
    // The files the program did not put there, by their paths below the
    // work root ("~$Demo/Demo/Main - copy.tld"), in order.
    std::vector<CString> foreign;
    // The program's own files whose bytes the archive lacks, in order.
    std::vector<CString> unsaved;
    // The files the archive holds that are no longer in the folder, in order.
    std::vector<CString> gone;
    // The work project folders that hold a project ("~$N" with "N.KRProj"
    // and the data folder "N"): the names N.
    std::vector<CString> projects;

    // What the folder holds that the archive does not, as a message names
    // it: the unsaved files, and the gone ones marked as gone, in order.
    // Empty: deleting the folder loses nothing the archive does not hold,
    // but the foreign files.
    std::vector<CString> ArchiveLacks() const;
};

// Reads the work root. programs: the titles of the project's programs, of
// every work project folder.
Listing ReadWorkRoot(const CString& workRoot, const CString& archive, const std::set<CString>& programs);

// The gone files that the project N of the work root would miss, opened
// from the folder as it stands: the files of its data folder "~$N/N" that
// the archive holds and the folder lost. Not among them: a program its task
// list no longer names (programs), which the project has given up, and
// either half of the comment database while the other is there, as the
// open makes the one from the other.
std::vector<CString> LostToProject(const CString& workRoot, const Listing& listing, const CString& project,
                                   const std::set<CString>& programs);

// The files, one a line, as a message shows them: the first few, then how
// many more there are.
CString FileLines(const std::vector<CString>& files);

// The project's work folder around a folder: the outermost folder on the way
// up (the folder itself included) that is a work root, a "~$T" holding the
// lock file or beside the archive "T.qvdf2"; empty when there is none.
CString EnclosingWorkRoot(const CString& folder);

// The archive a work root "L/~$T" belongs to: "L/T.qvdf2".
CString ArchiveBeside(const CString& workRoot);

} // namespace kr::workfolder
