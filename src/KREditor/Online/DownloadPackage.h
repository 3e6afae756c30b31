#pragma once
#include <vector>

#include "CString.h"
#include "KREditor/KREditorExport.h"
#include "OnlineTextIds.h"

class CKRMXApp;
class CKRMXDoc;
class CCustomDLL;
class CLdrRoot;

// The download program selection without its window: the rows the list
// shows, the checks of OK and the download package it writes into the
// project's "Download" folder: a task file with the chosen programs, each
// program's object code (<ProgID>.i) and statement comments
// (<ProgID>.lcmt), and the integrity record "Security.Auth".
class KREDITOR_API CDownloadPackage {
public:
    // Columns of the list: check box, order, number, name, kind.
    struct Row {
        CString Order;
        CString Id;
        CString Name;
        CString Type;
    };
    // Format number of a program comment file.
    static constexpr int kCommentFileFormat = 1000;

    explicit CDownloadPackage(CKRMXApp* app);

    // One row per task of the project, in task order.
    std::vector<Row> Rows() const;
    // The name of a program kind (ProgType 0 to 4); empty for another.
    static CString ProgramTypeName(int progType);

    // OK with the rows checked in the list (by row, in task order) and the
    // state of the download-finish check box. In this order: the project
    // check and save; the choice (nothing chosen, or a chosen program
    // without object code, is refused before the controller is touched);
    // the controller stopped when it runs (after asking); the package
    // written. True when the dialog may end with OK; every refusal has
    // been shown.
    bool OnOK(const std::vector<int>& checkedRows, int finishOption);

    // The program part of the package for the chosen rows; false after a
    // message when a file of it could not be written.
    bool SaveDlProg(int packed, const std::vector<int>& rows);
    // The integrity record of the package; false when it was not written.
    bool SaveDlSecurity(int unused);
    CString MakeSecurAuth(const CString& partFolder, const CString& taskFile, const CString& projectFile);
    bool SaveSecur(const CString& path, int packed, const CString& integrity);
    // Copies the files of the folder that match the pattern into the
    // target folder, replacing the copies there.
    static void CopyMatchingFiles(const CString& source, const CString& pattern, const CString& target);
    // The program comment file of a document: every statement that carries
    // an inline comment or a note on its output.
    static bool SaveProgComment(CKRMXDoc* doc, int progId, const CString& progName, const CString& path);

    // The Download folder of the open project, with its separator.
    CString DownloadFolder() const;

private:
    CKRMXApp* m_pApp;
};
