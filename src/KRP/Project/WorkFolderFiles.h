#pragma once
#include <set>
#include <vector>

#include "CString.h"

// What of a project's work folder the program put there. The program deletes
// the folder as its own only as far as it holds its own files:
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
//     the backup copies the open makes;
//   - and any file the archive beside the work root holds with the same
//     bytes: what an open unpacked or a save packed, including what projects
//     stored by earlier versions hold that the list above does not name.
//
// Anything else (an archive, a copy someone made there, a program that is
// no program of the project) was put there by someone else.
namespace kr::workfolder {

struct Listing {
    // The files the program did not put there, by their paths below the
    // work root ("~$Demo/Demo/Main - copy.tld"), in order.
    std::vector<CString> foreign;
    // The work project folders that hold a project ("~$N" with "N.KRProj"
    // and the data folder "N"): the names N.
    std::vector<CString> projects;
};

// Reads the work root. programs: the titles of the project's programs, of
// every work project folder.
Listing ReadWorkRoot(const CString& workRoot, const CString& archive, const std::set<CString>& programs);

// The files, one a line, as a message shows them: the first few, then how
// many more there are.
CString FileLines(const std::vector<CString>& files);

// The project's work folder around a folder: the outermost folder on the way
// up (the folder itself included) that is a work root, a "~$T" holding the
// lock file or beside the archive "T.qvdf2"; empty when there is none.
CString EnclosingWorkRoot(const CString& folder);

} // namespace kr::workfolder
