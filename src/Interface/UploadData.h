#pragma once
#include <vector>

#include "Collections.h"
#include "CString.h"
#include "Interface/TaskInfo.h"

// One file read back from the controller.
struct UploadFileInfo {
    DWORD FileId = 0;     // set only by the listing by file id
    DWORD ListedSize = 0; // likewise
    CString Name;         // the controller's name with its extension
    DWORD Size = 0;       // bytes, from the controller's list
    std::vector<BYTE> Data;
};

// The project files an upload reads back, and what the application makes of
// them when it rebuilds the project. The plug-in fills the file list; every
// other field belongs to the application and the upload dialog.
struct UploadData {
    void* DocRegistry = nullptr; // the message-document registry
    std::vector<UploadFileInfo> Files;
    std::vector<TaskInfo> Tasks;
    CString UploadFolder;
    CString ProjectFolder;
    CString ProjectFilePath;
    int FileVer = 0;
    CString ProjId;
    CString ProjName = "PROJECT";
    CString ProjType1;
    int ProjType2 = 0;
    CString ProjVerify;
};
