#pragma once
#include <vector>

#include "CString.h"
#include "Interface/ProjectParts.h"

// The project's archive, "<title>.qvdf2".
inline constexpr const char* kProjectArchiveExtension = ".qvdf2";
// The comment database's working copy while the project is open, and its
// engine's lock file, beside the comment file in the data folder.
inline constexpr const char* kCommentWorkingCopy = "LdrDb.~tmp";
inline constexpr const char* kCommentEngineLock = "LdrDb.ldb";

// One entry of the project's part-file list.
struct _projfile {
    CString Name;
    CString TYPE; // extension without the dot
    int DL = 1;   // 1: the part goes to the controller with a download

    friend bool operator==(const _projfile&, const _projfile&) = default;
};

// The part files every project has, in the order a project reset lists them.
inline std::vector<_projfile> DefaultProjFiles()
{
    std::vector<_projfile> files;
    for (const kr::parts::PartFile& part : kr::parts::kPartFiles)
        files.push_back({part.Title, part.Type, 1});
    return files;
}

// The function table of a legacy project holds this many tagFuncInfo entries.
constexpr int kFuncInfoCount = 16;

constexpr int kInterruptCount = 64;

// Interrupt parameters: the multiple-interrupt switch and the priority of
// interrupts 0 to 63.
struct InterruptParameter {
    int MultiInterruptSet = 0;
    int Priority[kInterruptCount];

    InterruptParameter()
    {
        for (int& p : Priority)
            p = 3;
    }
    friend bool operator==(const InterruptParameter&, const InterruptParameter&) = default;
};
