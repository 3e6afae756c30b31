// How a program document is made, read, written and closed, and the File
// commands of a program window: Save (every program, then the project),
// Save As (the project under a new archive name) and Close (hide the window).
#include <cstdio>
#include <set>

#include "Common.h"
#include "DialogService.h"
#include "DocTemplate.h"
#include "DocumentHost.h"
#include "DocumentResource.h"
#include "DocumentView.h"
#include "FileSystem.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXView.h"
#include "Interface/ProjectParts.h"
#include "Interface/UndoBuffer.h"
#include "KREditor/Edit/UndoScope.h"
#include "KREditor/Model/EditorObject.h"
#include "KRP/Project/ProjectContainer.h"
#include "KRP/Resources/AppResource.h"
#include "Logger.h"
#include "MainDoc.h"
#include "MessageBox.h"
#include "Resources.h"

namespace {

constexpr const char* kTag = "KRP_DocFile";
// The name the editor library's record answers to.
constexpr const char* kEditorName = "QVD";
// New titles are looked for among at most this many programs.
constexpr int kMaxTitleTries = 256;

struct PathParts {
    CString folder; // without the last separator
    CString title;  // file name without its extension
};

PathParts SplitDocPath(const CString& path)
{
    PathParts p;
    const int slash = path.ReverseFind('/');
    p.folder = slash >= 0 ? path.Left(slash) : CString();
    CString name = path.Mid(slash + 1);
    const int dot = name.ReverseFind('.');
    p.title = dot >= 0 ? name.Left(dot) : name;
    return p;
}

CString FormattedPath(UINT id, const CString& text)
{
    CString out;
    out.Format(LoadResString(id).GetString(), text.GetString());
    return out;
}

// Throws the failure of a load or a store that the framework reports.
[[noreturn]] void Fail(const CString& path) { throw CFileException(CFileException::none, -1, path); }

} // namespace

CString CKRMXMainDoc::NextTitle(const CString& title)
{
    int digits = title.GetLength();
    while (digits > 0 && title[digits - 1] >= '0' && title[digits - 1] <= '9')
        --digits;
    const CString number = title.Mid(digits);
    // Long runs of digits count up without overflowing an int.
    CString next = number;
    int i = next.GetLength() - 1;
    for (; i >= 0; --i) {
        if (next[i] != '9') {
            next.SetAt(i, static_cast<char>(next[i] + 1));
            break;
        }
        next.SetAt(i, '0');
    }
    if (i < 0)
        next = "1" + next;
    return title.Left(digits) + next;
}

// ---- paths -------------------------------------------------------------------

void CKRMXMainDoc::SetProgramPaths(const CString& path)
{
    m_ProgramPath = path;
    const PathParts p = SplitDocPath(path);
    const CString folder = p.folder.IsEmpty() ? CString() : p.folder + "/";
    m_ProgramFilePath = folder + p.title + kProgramExtension;
    m_CommentDbPath = folder + kr::parts::FileName(kr::parts::Comment);
    m_ProgramName = p.title;
}

// ---- reading and writing -----------------------------------------------------------

void CKRMXMainDoc::Serialize(CArchive& ar)
{
    KR_TRACE(kTag);
    const CString path =
        !m_SerializePath.IsEmpty() ? m_SerializePath : (ar.GetFile() ? ar.GetFile()->GetFilePath() : CString());
    SetProgramPaths(path);
    CEditorObject* coupler = AsEditorObject(GetCoupler());
    if (ar.IsStoring()) {
        if (!coupler || coupler->SaveLadder(this, ar) != 0)
            Fail(path);
        return;
    }
    // The request is spent by this load, whatever the rebuild gives.
    if (m_pHost && m_pHost->TakeUploadLoadRequest()) {
        if (SerializeBinary(ar) != 0)
            Fail(path);
        return;
    }
    if (!m_pHost || !m_pHost->GetPlugIn(kEditorName) || !coupler)
        Fail(path);
    coupler->LoadLadder(this, ar);
    // Every program ends with its END statement: a file without any
    // statement is no program.
    if (GetContactMemZoneSize() == 0)
        throw CArchiveException(CArchiveException::badSchema, path);
}

int CKRMXMainDoc::SerializeBinary(CArchive& ar)
{
    KR_TRACE(kTag);
    CEditorObject* coupler = AsEditorObject(GetCoupler());
    if (!m_pHost || !coupler)
        return -1;
    SetModifiedFlag(1);
    const CString path =
        !m_SerializePath.IsEmpty() ? m_SerializePath : (ar.GetFile() ? ar.GetFile()->GetFilePath() : CString());
    SetProgramPaths(path);
    coupler->InitLadder(this, 0);
    DeleteAllStatements();
    // Without the uploaded code of this program there is nothing to rebuild
    // it from: the load fails rather than open a program without END.
    const CByteArray* code = m_pHost->FindUploadedCode(SplitDocPath(path).title);
    if (!code)
        return -1;
    CByteArray bytes;
    bytes.Copy(*code);
    if (coupler->ConvertObject(this, bytes) != 0 || GetContactMemZoneSize() == 0)
        return -1;
    m_Parameter.RemoveAll();
    m_Parameter.Append(App().m_UploadParameter2);
    App().m_UploadParameter.RemoveAll();
    App().m_UploadParameter2.RemoveAll();
    return 0;
}

BOOL CKRMXMainDoc::OnOpenDocument(const CString& path)
{
    KR_TRACE(kTag);
    m_SerializePath = path;
    try {
        CFile file(path, CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        Serialize(ar);
        ar.Close();
    } catch (const CException& e) {
        m_SerializePath.Empty();
        ReportSaveLoadException(path, &e, FALSE, IDS_PROGRAM_OPEN_FAILED);
        return FALSE;
    }
    m_SerializePath.Empty();
    SetModifiedFlag(0);
    return GetCoupler() ? TRUE : FALSE;
}

BOOL CKRMXMainDoc::OnSaveDocument(const CString& path)
{
    KR_TRACE(kTag);
    m_Saved = 1;
    m_NewProgram = 0;
    // Written beside the program file and renamed over it: a failed write
    // leaves the file as it was.
    const PathParts p = SplitDocPath(path);
    const CString temp = p.folder.IsEmpty()
        ? CString()
        : kr::CreateUniqueFile(p.folder, "." + path.Mid(path.ReverseFind('/') + 1) + ".");
    if (temp.IsEmpty()) {
        ReportSaveLoadException(path, nullptr, TRUE, IDS_PROGRAM_SAVE_FAILED);
        return FALSE;
    }
    m_SerializePath = path;
    bool written = false;
    try {
        CFile file(temp, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        Serialize(ar);
        ar.Close();
        file.Close();
        written = true;
    } catch (const CException&) { }
    m_SerializePath.Empty();
    if (!written || !kr::MoveFileReplace(temp, path)) {
        kr::RemoveFile(temp);
        ReportSaveLoadException(path, nullptr, TRUE, IDS_PROGRAM_SAVE_FAILED);
        return FALSE;
    }
    SetModifiedFlag(0);
    // The plug-in's settings files follow the program, not before it.
    return FlushTempFiles() ? TRUE : FALSE;
}

BOOL CKRMXMainDoc::DoFileSave()
{
    KR_TRACE(kTag);
    if (m_strPathName.IsEmpty()) {
        AfxMessageBox(FormattedPath(IDS_PROGRAM_NOT_IN_PROJECT, GetTitle()), MB_ICONERROR);
        return FALSE;
    }
    return OnSaveDocument(m_strPathName);
}

void CKRMXMainDoc::ReportSaveLoadException(const CString& path, const CException*, BOOL saving, UINT)
{
    KR_TRACE(kTag);
    // The registered settings files stay after a failed save: the next
    // save, or closing without one, decides about them.
    kr::CResourceModuleGuard guard(m_pHost && m_pHost->GetResourceHandle() ? m_pHost->GetResourceHandle() : "KRP");
    AfxMessageBox(FormattedPath(saving ? IDS_PROGRAM_SAVE_FAILED : IDS_PROGRAM_OPEN_FAILED, path), MB_ICONERROR);
}

// ---- new programs --------------------------------------------------------------------

void CKRMXMainDoc::MakeTitleUnique()
{
    // A title another open program's file already has is counted on until
    // no other program has it.
    CString title = GetTitle();
    for (int tries = 0; tries < kMaxTitleTries; ++tries) {
        bool taken = false;
        for (CKRMXMainDoc* other : m_pTemplate->GetDocuments())
            if (other != this && SplitDocPath(other->m_ProgramPath).title == title)
                taken = true;
        if (!taken)
            break;
        title = NextTitle(title);
    }
    SetTitle(title);
}

BOOL CKRMXMainDoc::OnNewDocument()
{
    KR_TRACE(kTag);
    CEditorObject* coupler = AsEditorObject(GetCoupler());
    if (!m_pHost || !m_pHost->GetPlugIn(kEditorName) || !coupler)
        return FALSE;
    m_strPathName.Empty();
    if (m_pTemplate)
        MakeTitleUnique();
    SetProgramPaths(m_pHost->GetTempFolder() + GetTitle() + kNewProgramExtension);
    m_NewProgram = 1;
    m_Modified = 0;
    coupler->InitLadder(this, 0);
    return TRUE;
}

int CKRMXMainDoc::NewSaveFunc(CString path)
{
    KR_TRACE(kTag);
    if (!OnSaveDocument(path)) {
        m_NewProgram = 1;
        return 0;
    }
    SetPathName(path);
    m_NewSave = 1;
    return 1;
}

int CKRMXMainDoc::SaveNewProgram()
{
    // A program is kept in the project's data folder under its title, as
    // the program dialogs save new programs.
    const CString title = GetTitle();
    if (!m_pHost || Project().m_ProjTitle.IsEmpty() || !kr::IsPlainFileName(title)) {
        AfxMessageBox(FormattedPath(IDS_PROGRAM_NOT_IN_PROJECT, title), MB_ICONERROR);
        return 0;
    }
    return NewSaveFunc(kr::JoinPath(App().GetProjectDataPath(), title + kProgramExtension));
}

// ---- closing ------------------------------------------------------------------------

int CKRMXMainDoc::AskToSave(UINT icon)
{
    if (!IsModified())
        return 0;
    CEditorObject* coupler = AsEditorObject(GetCoupler());
    if (coupler && coupler->GetCurrentStatus() == 1 && coupler->QueMemWrite(this) == 0)
        return 0;
    kr::CResourceModuleGuard guard(m_pHost && m_pHost->GetResourceHandle() ? m_pHost->GetResourceHandle() : "KRP");
    return AfxMessageBox(FormattedPath(IDS_SAVE_QUESTION, GetTitle()), MB_YESNOCANCEL | icon, IDS_SAVE_QUESTION);
}

BOOL CKRMXMainDoc::SaveModified()
{
    KR_TRACE(kTag);
    const int answer = AskToSave(MB_ICONQUESTION);
    if (answer == 0)
        return TRUE;
    if (answer == IDCANCEL)
        return FALSE;
    if (answer != IDYES)
        return TRUE;
    m_NewSave = 0;
    if (m_NewProgram == 1)
        return SaveNewProgram() ? TRUE : FALSE;
    // Whatever keeps the program from being saved keeps it open: closing it
    // would lose the changes.
    const CString title = GetTitle();
    m_ReadOnlyResult = ReadOnlyCheck(m_strPathName);
    if (m_ReadOnlyResult == -1) {
        AfxMessageBox(IDS_PROGRAM_READ_ONLY, MB_ICONERROR);
        return FALSE;
    }
    const BOOL saved = DoFileSave();
    SetTitle(title);
    return saved;
}

void CKRMXMainDoc::OnCloseDocument()
{
    KR_TRACE(kTag);
    // Settings files written for a save that never came are dropped.
    DeleteTempFiles();
    // The program's windows close with it; each takes its view along.
    for (CView* v : std::vector<CView*>(m_Views))
        if (auto* view = dynamic_cast<IDocumentView*>(v))
            view->OnDocumentClosed();
    m_Views.clear();
    if (m_pTemplate)
        m_pTemplate->RemoveDocument(this);
}

int CKRMXMainDoc::ReadOnlyCheck(CString path)
{
    KR_TRACE(kTag);
    const CString base = path.Left(path.GetLength() > 4 ? path.GetLength() - 4 : 0);
    for (const CString& file : {base + ".tld", base + ".tdb", base}) {
        if (kr::PathExists(file))
            return kr::IsReadWritable(file) ? 0 : -1;
    }
    return 0;
}

// ---- the plug-in's settings files -------------------------------------------------------

int CKRMXMainDoc::DeleteTempFiles()
{
    KR_TRACE(kTag);
    for (const CString& path : m_TempFiles) {
        const CString temp = MakeTempFileName(path);
        if (kr::IsFile(temp))
            kr::RemoveFile(temp);
    }
    m_TempFiles.RemoveAll();
    return 0;
}

int CKRMXMainDoc::FlushTempFiles()
{
    KR_TRACE(kTag);
    kr::CResourceModuleGuard guard(m_pHost && m_pHost->GetResourceHandle() ? m_pHost->GetResourceHandle() : "KRP");
    // A target that cannot be replaced stops the flush before any file moved.
    for (const CString& path : m_TempFiles) {
        if (kr::PathExists(path) && !kr::IsReadWritable(path)) {
            AfxMessageBox(FormattedPath(IDS_PROGRAM_SAVE_FAILED, path), MB_ICONERROR);
            return 0;
        }
    }
    CStringArray failed;
    std::set<CString> moved;
    for (const CString& path : m_TempFiles) {
        if (moved.count(path))
            continue;
        const CString temp = MakeTempFileName(path);
        if (!kr::IsFile(temp))
            continue;
        if (kr::MoveFileReplace(temp, path)) {
            moved.insert(path);
            continue;
        }
        failed.Add(path);
        AfxMessageBox(FormattedPath(IDS_PROGRAM_SAVE_FAILED, path), MB_ICONERROR);
    }
    m_TempFiles.RemoveAll();
    m_TempFiles.Append(failed);
    return failed.GetSize() == 0 ? 1 : 0;
}

// ---- the File commands ------------------------------------------------------------------

void CKRMXMainDoc::ConvertBeforeSave()
{
    CView* view = GetFirstView();
    CEditorObject* coupler = AsEditorObject(GetCoupler());
    if (!view || !coupler)
        return;
    // As every conversion the user starts, the conversion can be undone; a
    // conversion that changes nothing takes its record back itself.
    CUndoScope undo(this, coupler);
    if (undo && undo->SetReplacingLadder(view))
        undo.Commit();
    coupler->ConvertLadder(view);
}

int CKRMXMainDoc::SaveProgramFile()
{
    const CString title = GetTitle();
    if (m_NewProgram == 1)
        return SaveNewProgram();
    m_ReadOnlyResult = ReadOnlyCheck(m_strPathName);
    if (m_ReadOnlyResult == -1) {
        AfxMessageBox(IDS_PROGRAM_READ_ONLY, MB_ICONERROR);
        return 0;
    }
    const BOOL saved = DoFileSave();
    SetTitle(title);
    return saved ? 1 : 0;
}

CKRMXMainDoc::SaveState CKRMXMainDoc::KeepSaveState() const
{
    SaveState state;
    state.modified = m_Modified;
    state.newProgram = m_NewProgram;
    state.saved = m_Saved;
    state.newSave = m_NewSave;
    state.pathName = m_strPathName;
    state.title = GetTitle();
    state.programPath = m_ProgramPath;
    state.programFilePath = m_ProgramFilePath;
    state.commentDbPath = m_CommentDbPath;
    state.programName = m_ProgramName;
    state.tempFiles.Copy(m_TempFiles);
    return state;
}

void CKRMXMainDoc::RestoreSaveState(const SaveState& state)
{
    m_NewProgram = state.newProgram;
    m_Saved = state.saved;
    m_NewSave = state.newSave;
    m_strPathName = state.pathName;
    m_ProgramPath = state.programPath;
    m_ProgramFilePath = state.programFilePath;
    m_CommentDbPath = state.commentDbPath;
    m_ProgramName = state.programName;
    m_TempFiles.Copy(state.tempFiles);
    if (GetTitle() != state.title)
        SetTitle(state.title);
    SetModifiedFlag(state.modified);
}

int CKRMXMainDoc::OnFileSave()
{
    KR_TRACE(kTag);
    if (!m_pHost)
        return 0;
    if (m_pHost->HasUploadedFiles()) {
        ConvertBeforeSave();
        return SaveProgramFile();
    }
    if (m_pHost->AutoOMAllocation() != 0 || m_pHost->CheckHighSpeedCounter() != 0)
        return 0;
    ConvertBeforeSave();
    if (!SaveProgramFile())
        return 0;
    return App().SaveProjXmlFile();
}

void CKRMXMainDoc::OnProjSave()
{
    KR_TRACE(kTag);
    if (m_pHost)
        m_pHost->OnProjSave();
}

void CKRMXMainDoc::OnFileClose()
{
    KR_TRACE(kTag);
    if (m_pHost && App().GetActiveView())
        m_pHost->HideActiveProgramWindow();
}

void CKRMXMainDoc::OnFileSaveAs()
{
    KR_TRACE(kTag);
    if (m_pHost)
        m_pHost->OnProjSaveAs();
}
