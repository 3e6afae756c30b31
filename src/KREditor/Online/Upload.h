#pragma once
#include <memory>

#include "Collections.h"
#include "CString.h"
#include "KREditor/KREditorExport.h"
#include "OnlineTextIds.h"

class CDocument;
class CKRMXDoc;
class CLdrRoot;
class CTCoupler;
class CProgressSink;
class CTransfer;
struct UploadData;

// Reading a project back from the controller: the checks of the upload
// dialog, its transfer, and the comment block of a program.
namespace kr {

// The new project's folder and name: 0 to go on; -1 for a name that cannot
// name the project's files (blank, one of " & ' * / : < > ? \ |, a control
// byte, empty, "." or "..") or an existing project the user keeps; -2 when
// the folder is not there. Each refusal is shown.
KREDITOR_API int UploadPathCheck(CString folder, CString name);

// The link opened, the plug-in's upload into the record, the link closed:
// 0 when the files are in the record; -1 without a binding or when the link
// did not open (reported); else the plug-in's failure code (20, 30, 40).
KREDITOR_API int UploadTransfer(CTCoupler* coupler, UploadData* data, CProgressSink* progress);

// A comment block of the controller, in the record layout the plug-in
// describes: the character size (2: UTF-16 texts), the text limits of the
// four sections (device comments, label comments, inline comments, coil
// notes) in characters, the seven head field sizes and whether steps are
// 32 bits wide.
struct CommentLayout {
    int CharSize = 1;
    int Limit[4] = {0, 0, 0, 0};
    int Head[7] = {0, 0, 0, 0, 0, 0, 0};
    bool WideStep = false;
    // Head and record size of section kind 1 to 4; false for a section whose
    // layout is unusable (a text limit below 1 under a head).
    bool Sizes(int kind, long long& head, long long& record) const;
};
KREDITOR_API CommentLayout GetCommentLayout(CTCoupler* coupler);

// Each function cuts one section off the block or applies one; 1 done, 0
// failed.
KREDITOR_API int ExtractCommentData(CByteArray* block, CByteArray* section, int kind, const CommentLayout& layout);
KREDITOR_API int UploadOmComment(CByteArray* section, CTCoupler* coupler, const CommentLayout& layout);
KREDITOR_API int UploadLabelComment(CByteArray* section, CTCoupler* coupler, const CommentLayout& layout);
KREDITOR_API int UploadInlineComment(CByteArray* section, CKRMXDoc* doc, const CommentLayout& layout);
KREDITOR_API int UploadRemark(CByteArray* section, CKRMXDoc* doc, const CommentLayout& layout);
// LoadComment with a given layout.
KREDITOR_API int LoadCommentBlock(CByteArray* block, CKRMXDoc* doc, const CommentLayout& layout);
// The statement of a document that holds the step; -1 when none does.
KREDITOR_API int RowOfStep(CKRMXDoc* doc, long long step);

} // namespace kr

// One upload as the user makes it. The dialog shows the record's project
// name and folder; the user's OK hands them here, where they are checked
// and, when good, written into the record and the transfer started. The
// dialog then only watches the transfer.
class KREDITOR_API CUploadRun {
public:
    CUploadRun(CTCoupler* coupler, UploadData* record);
    ~CUploadRun();
    CUploadRun(const CUploadRun&) = delete;
    CUploadRun& operator=(const CUploadRun&) = delete;

    // What the dialog shows first; empty without a record.
    CString GetName() const;
    CString GetFolder() const;
    // The user's OK: false when the name or folder is refused (the refusal
    // has been shown; the record is as it was) or the transfer runs already.
    bool Accept(const CString& name, const CString& folder);
    // The transfer once accepted; null before.
    CTransfer* GetTransfer() const { return m_transfer.get(); }
    // The dialog, then the end of the transfer: its result (0 done, -1 or
    // the plug-in's failure code) after OK, 10 when the user cancelled, -1
    // for another end.
    int Run();

private:
    CTCoupler* m_coupler;
    UploadData* m_record;
    std::unique_ptr<CTransfer> m_transfer;
};

extern "C" {
// Reads the controller's project into the upload record through the upload
// dialog: 0, 10 cancelled, -1 or the transfer's failure code.
KREDITOR_API int KrUploadProgram(void* data);
// Rebuilds the comments of a program document from a controller comment
// block, which is consumed from the front; 1 when all four sections were
// applied, 0 at the first failure.
KREDITOR_API int LoadComment(CByteArray* block, CDocument* document);
KREDITOR_API int GetUploadFlagLadder(int index, CDocument* document);
}
