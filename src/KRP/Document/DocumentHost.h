#pragma once
#include "Collections.h"
#include "CString.h"

class CKRMXApp;
class CPlugIn;
class CProjectContainer;

// What a program document needs of the application that holds it. The
// application implements it; the document reaches nothing of the
// application beyond it, so it is made and tested without windows.
class IDocumentHost {
public:
    // The application object the libraries share, and the open project.
    virtual CKRMXApp& GetAppRecord() = 0;
    virtual CProjectContainer& GetProject() = 0;
    // The module whose string table holds the program's texts; null before
    // the program started.
    virtual const char* GetResourceHandle() const = 0;
    virtual bool HasMainWindow() const = 0;
    virtual CPlugIn* GetEditorPlugIn() const = 0;
    virtual CPlugIn* GetPlugIn(CString name) = 0;
    // The folder of this process's unsaved programs, with a trailing separator.
    virtual const CString& GetTempFolder() const = 0;
    virtual int SearchOpenedFile(CString name) = 0;

    // ---- an upload rebuilding its programs --------------------------------
    // True once after the upload asked for the next program load to read
    // the uploaded object code: the request is spent by that load.
    virtual bool TakeUploadLoadRequest() = 0;
    // Whether the uploaded files are there, so that a save writes only the program.
    virtual bool HasUploadedFiles() const = 0;
    // The uploaded object code of the program of that title; null when the
    // upload holds none.
    virtual const CByteArray* FindUploadedCode(const CString& title) = 0;

    // ---- saving and closing --------------------------------------------------
    // 0, or not 0 after a message when the project's variables or counters
    // stop the save.
    virtual int AutoOMAllocation() = 0;
    virtual int CheckHighSpeedCounter() = 0;
    virtual void OnProjSave() = 0;
    virtual void OnProjSaveAs() = 0;
    virtual void HideActiveProgramWindow() = 0;

protected:
    ~IDocumentHost() = default;
};
