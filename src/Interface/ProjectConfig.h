#pragma once
#include "CString.h"

// The paths of the open project that the program download reads, kept by
// the application and reached through the settings block. Folders end with
// a separator.
struct ProjectConfigInfo {
    CString ProjectFile;      // the project's ".KRProj" file
    CString DownloadTaskFile; // "Task.Info" of the programs chosen for download
    CString DataFolder;       // the project's part files
    CString DownloadFolder;   // "Download/" under the data folder
};
