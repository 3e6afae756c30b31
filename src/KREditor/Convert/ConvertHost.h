#pragma once
#include "Collections.h"
#include "CString.h"
#include "Interface/FuncInfo.h"
#include "Interface/InstructionTypes.h"
#include "KREditor/KREditorExport.h"
#include "KREditor/Model/ContactMemZone.h"

class CCustomDLL;
class CKRMXDoc;
class CKRMXView;

// A line as the instruction check read it: the words of the upper-cased
// line, the instruction row and the parsed operands, which it owns.
struct KREDITOR_API CCheckedLine {
    CCheckedLine() = default;
    ~CCheckedLine();
    CCheckedLine(const CCheckedLine&) = delete;
    CCheckedLine& operator=(const CCheckedLine&) = delete;
    CStringArray Words;
    tagINSTRUCTION_TABLE Row{};
    CArray<tagOPERAND_INFO*> Operands;
};

// What the converter asks of the editor it works for, beyond the editor
// interface: the plug-in binding and the function list, the editor's check
// of an instruction line, the editing's own layout of statements over
// continuation rows, and the download of changed steps to a running
// controller.
class IConvertHost {
public:
    virtual ~IConvertHost() = default;

    // The binding, or an unbound one that answers every call with its default.
    virtual CCustomDLL& Binding() = 0;
    virtual CArray<tagFuncInfo>& GetFuncInfoList() = 0;

    // 0 with the line upper-cased and what the check read kept, else a
    // message id or a model-limit code.
    virtual int CheckInstructionLine(CString& line, CCheckedLine& checked) = 0;

    virtual int IsBlankLine(CContactMemZone* row) = 0;
    virtual int HasContinuationLines(CContactMemZoneArray* rows, int first, int last) = 0;
    virtual int AddContinuationLines(CKRMXView* view, CKRMXDoc* doc, CContactMemZoneArray* rows, CPoint& position,
                                     CStringArray* numbers, int rowAbove, int first, int last) = 0;
    virtual int RemoveContinuationLines(CKRMXView* view, CKRMXDoc* doc, CContactMemZoneArray* rows, CPoint& position,
                                        CStringArray* numbers, int rowAbove, int checkModified, int first,
                                        int last) = 0;
    virtual void ShiftCompareIns(CContactMemZoneArray* rows, int columns) = 0;
    virtual void MoveOutputToNextRPR(CContactMemZoneArray* rows, int columns) = 0;
    // The first row of the block after the given row's block; -1 after the last.
    virtual int GetNextBlockRow(int row, CView* view) = 0;

    // Sends the changed steps to the running controller after asking; see
    // the editor object's operation of that name.
    virtual int DownloadDuringRun(CKRMXView* view, int first, int oldEnd, int newEnd, bool* written) = 0;
};
