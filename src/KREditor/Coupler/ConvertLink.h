/*
 * Passes the converter's requests on to the editor object that owns both the converter and this
 * link. Arguments go through unchanged, and references still point at the converter's own line,
 * check result and position, so what the editor writes there reaches the converter directly.
 * Results come back as the editor gives them, and the link keeps no state beyond its reference to
 * the editor.
 */
#pragma once
// The editor object as its converter's host: what the converter asks of the
// editor goes to the editor object's own operations, so that a derived
// editor object answers it as it answers its other callers.
#include "KREditor/Convert/ConvertHost.h"
#include "TCoupler.h"

class CTCoupler::CConvertLink final : public IConvertHost {
public:
    // Only a reference is held: the editor creates the link and destroys it with itself, so the
    // link must not be used beyond the editor's lifetime.
    explicit CConvertLink(CTCoupler& editor) : m_editor(editor) { }

    // Binding is protected in CTCoupler; being nested in that class is what allows this call.
    CCustomDLL& Binding() override { return m_editor.Binding(); }
    CArray<tagFuncInfo>& GetFuncInfoList() override { return m_editor.GetFuncInfoList(); }
    int CheckInstructionLine(CString& line, CCheckedLine& checked) override
    {
        return m_editor.CheckInstructionLine(line, checked);
    }
    int IsBlankLine(CContactMemZone* row) override { return m_editor.IsBlankLine(row); }
    int HasContinuationLines(CContactMemZoneArray* rows, int first, int last) override
    {
        return m_editor.HasContinuationLines(rows, first, last);
    }
    int AddContinuationLines(CKRMXView* view, CKRMXDoc* doc, CContactMemZoneArray* rows, CPoint& position,
                             CStringArray* numbers, int rowAbove, int first, int last) override
    {
        return m_editor.AddContinuationLines(view, doc, rows, position, numbers, rowAbove, first, last);
    }
    int RemoveContinuationLines(CKRMXView* view, CKRMXDoc* doc, CContactMemZoneArray* rows, CPoint& position,
                                CStringArray* numbers, int rowAbove, int checkModified, int first, int last) override
    {
        return m_editor.RemoveContinuationLines(view, doc, rows, position, numbers, rowAbove, checkModified, first,
                                                last);
    }
    void ShiftCompareIns(CContactMemZoneArray* rows, int columns) override { m_editor.ShiftCompareIns(rows, columns); }
    void MoveOutputToNextRPR(CContactMemZoneArray* rows, int columns) override
    {
        m_editor.MoveOutputToNextRPR(rows, columns);
    }
    int GetNextBlockRow(int row, CView* view) override { return m_editor.GetNextBlockRow(row, view); }
    int DownloadDuringRun(CKRMXView* view, int first, int oldEnd, int newEnd, bool* written) override
    {
        return m_editor.DownloadDuringRun(view, first, oldEnd, newEnd, written);
    }

private:
    CTCoupler& m_editor;
};
