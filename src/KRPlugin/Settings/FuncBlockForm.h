#pragma once
#include "Collections.h"
#include "CString.h"
#include "Interface/FuncInfo.h"
#include "KRPlugin/KRPluginExport.h"
#include "SettingsTextIds.h"

class CKRMXDoc;

// The names and comments of the 16 FUNC entries of a FUNC block, without the
// window. The block is a 40-byte header the form never touches, then one
// record per FUNC number: its name in 15 bytes and its comment in 32, each
// padded with zero bytes. OK writes those 752 bytes and nothing else.
//
// The names follow the rule of the project's function table, which this
// form edits through a block: letters, digits and "_", unique, at most 15
// bytes; comments at most 32 GBK bytes, cut before a double-byte character
// that would not fit whole.
class KRPLUGIN_CPP_API CFuncBlockForm {
public:
    enum : int {
        kFuncs = 16,
        kHeaderBytes = 40,
        kNameBytes = 15,
        kCommentBytes = 32,
        kRecordBytes = kNameBytes + kCommentBytes,
        kBlockBytes = kHeaderBytes + kFuncs * kRecordBytes, // 792
        IDC_FUNC_OK = 1004,
        IDC_FUNC_CANCEL = 1005,
        IDC_FIRST_NAME = 2771, // name k: 2771 + 2k, comment k: 2772 + 2k
    };

    // Takes the block's texts; false, with the user told, when the block is
    // too short to hold the 16 records (nothing is then shown or written).
    bool Load(CByteArray* block);
    // Checks the rows; false after the message, with focus on the offending
    // field.
    bool Check(int& focusControl) const;
    // Checks, then writes the records into the block in one step; false
    // leaves the block as it was.
    bool Commit(int& focusControl);
    // true when the dialog may close as cancelled: at once when nothing was
    // changed, else when the user agrees to drop the changes.
    bool OnFuncCansel();
    bool IsChanged() const;

    // 1 when each of the first length characters may stand in a FUNC name
    // (an ASCII letter, a digit or "_"), 0 at the first other one.
    static short CheckAsc(const char* text, short length);

    CString m_Name[kFuncs];
    CString m_Comment[kFuncs];

private:
    // The rows as they are stored: names trimmed, comments cut to fit.
    void Stored(CString names[kFuncs], CString comments[kFuncs]) const;

    CByteArray* m_pBlock = nullptr;
    CString m_LoadedName[kFuncs];
    CString m_LoadedComment[kFuncs];
};

// The project's function table as a FUNC block (a zero header, then the
// records), and back. FromFuncBlock answers whether a name changed, which
// programs calling FUNC blocks must then be converted again for.
KRPLUGIN_CPP_API CByteArray ToFuncBlock(const CArray<tagFuncInfo>& table);
KRPLUGIN_CPP_API bool FromFuncBlock(const CByteArray& block, CArray<tagFuncInfo>& table);

// The project's function table, which conversion and download read, edited
// in the FUNC registration window through a block made from it; IDOK when
// the user registered. A renamed function makes the next whole-project
// conversion convert every program again, since programs call FUNC blocks
// by name; the program is marked modified.
KRPLUGIN_CPP_API int RegisterFunctionTable(CArray<tagFuncInfo>& table, CKRMXDoc* doc);
