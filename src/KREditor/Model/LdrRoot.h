#pragma once
#include "Archive.h"
#include "Collections.h"
#include "CString.h"
#include "Framework.h"
#include "Geometry.h"
#include "Interface/LadderTypes.h"
#include "KREditor/KREditorExport.h"
#include "Menu.h"

class CContact;
class CContactMemZone;
class CKRMXDoc;
class CKRMXView;
class CDaoDatabase;

// The kind of a device-table row, as the monitoring operations report it.
enum OmKind : int;

// One conversion error: where it is and what to say.
class KREDITOR_API CError {
public:
    CError() = default;
    CError(int column, int row, int messageId, CString text)
            : m_Column(column), m_Row(row), m_MessageId(messageId), m_Text(std::move(text))
    { }
    void GetErrorInfo(int& column, int& row, int& messageId, CString& text) const
    {
        column = m_Column;
        row = m_Row;
        messageId = m_MessageId;
        text = m_Text;
    }

    int m_Column = 0;    // counted from 1
    int m_Row = 0;       // statement index from 0
    int m_MessageId = 0; // string id of the message
    CString m_Text;      // shown instead of the string when not empty
};

// The editor object as the main program and the plug-in see it: the
// operations they call by slot, and the accessors through which every editor
// operation reaches a document's or a view's statements and elements.
class KREDITOR_API CLdrRoot {
public:
    CLdrRoot();
    virtual ~CLdrRoot();
    CLdrRoot(const CLdrRoot&) = delete;
    CLdrRoot& operator=(const CLdrRoot&) = delete;

    virtual void InitLadder(CKRMXDoc* doc, int mode) = 0;
    virtual void InitPCChange(CKRMXDoc* doc) = 0;
    virtual int QueMemWrite(CKRMXDoc* doc) = 0;
    virtual CString LoadMessageString(UINT id) = 0;
    virtual HINSTANCE GetCustomResource() = 0;
    virtual CString PreAllocationOM(CString name) = 0;
    virtual int isVariLabel(CString text) = 0;
    virtual CString GetPLCName() = 0;
    virtual int LoadLadder(CKRMXDoc* doc, CArchive& ar) = 0;
    virtual int SaveLadder(CKRMXDoc* doc, CArchive& ar) = 0;
    virtual int QuerySaveDocument(CKRMXDoc* doc) = 0;
    virtual int LoadMonFile() = 0;
    virtual int RemoteMonEntry() = 0;
    virtual int OnKeyDown(CView* view, UINT key, UINT repeat, UINT flags) = 0;
    virtual void OnChar(CView* view, UINT ch, UINT repeat, UINT flags) = 0;
    virtual void CutBuffer(CView* view, int kind) = 0;
    virtual void SetDaoPointer(CDaoDatabase* db) = 0;
    virtual void OnLButtonDblClk(CView* view, UINT flags, CPoint point) = 0;
    virtual void DrawElement(CDC* dc, CView* view, CRect rect, int& column, CContact* element) = 0;
    virtual void DrawComment(CDC* dc, CView* view, CRect rect, CString key) = 0;
    virtual void DrawSearchOrder(CView* view, int kind) = 0;
    virtual int AnalyzeLadderBlock(CKRMXDoc* doc, int& first, int& last, int skipEmpty) = 0;
    virtual int GetRowFromStep(int step, CView* view) = 0;
    virtual int JumpToStep(int step, int mode) = 0;
    virtual int HasFuncToolBar() = 0;
    virtual int ConvertLadder(CView* view) = 0;
    virtual void OutputInsList(CView* view) = 0;
    virtual int GetAllViewCapacity(CView* view) = 0;
    virtual void RenumSteps(CView* view) = 0;
    virtual void UndoSteps(CView* view, int steps) = 0;
    virtual int GetSteps(CView* view) = 0;
    virtual int ConvertObject(CKRMXDoc* doc, CByteArray& code) = 0;
    virtual int QueryEditAllLdrConv() = 0;
    virtual int QueryDownloadingAfterConversion(CKRMXDoc* doc) = 0;
    virtual void SetMonitorDevices(CScrollView* view) = 0;
    virtual int RunMonitor(CView* view) = 0;
    virtual void UpdataMemTable() = 0;
    virtual int GetPlcStatus() = 0;
    virtual int SetReset(CString operand, int value) = 0;
    virtual int ChangeValue(CString operand, CString value, int kind) = 0;
    virtual int UpdateMonEntry(CView* view, CString operand, int index, int kind) = 0;
    virtual int ConvertOperand(CString operand) = 0;
    virtual OmKind GetDeviceKind(CString operand) = 0;
    virtual CString GetOperandFloatRoundingString(CString text) = 0;
    virtual int AddMonitor(CView* view, CString operand) = 0;
    virtual void DeleteMonitor(CView* view, int index) = 0;
    virtual int DblClickList(CView* view, int index) = 0;
    virtual CString GetMonitorValueString(CView* view, int index) = 0;
    virtual void UpdateMonitorStatus(CView* view) = 0;
    virtual int GetBreakStep(CView* view) = 0;
    virtual int GetProgramCapacity() = 0;
    virtual CMenu* GetPopupMenu(CView* view) = 0;
    virtual CString GetComment(CString key, int kind) = 0;
    virtual void SetComment(CString key, CString comment, int kind) = 0;
    virtual int IsCoveredByOtherWindow(HWND window) = 0;

    // Columns are counted from 1, rows from 0.
    CContactMemZoneArray* GetContactMemZoneArray(CKRMXDoc* doc);
    CContactMemZoneArray* GetContactMemZoneArray(CKRMXDoc* doc, int unused);
    // A view of kind 1 shows its own statements (the search order).
    CContactMemZoneArray* GetContactMemZoneArray(CKRMXDoc* doc, CView* view);
    CContactMemZoneArray* GetContactMemZoneArray(CKRMXDoc* doc, CView* view, int selector);
    int GetContactMemZoneSize(CKRMXDoc* doc);
    int GetContactMemZoneSize(CView* view);
    // None for a row outside the document's statements.
    CContactMemZone* GetContactMemZone(CKRMXDoc* doc, int row);
    // The view grows its statements until the row exists.
    CContactMemZone* GetContactMemZone(CView* view, int row);
    CContact* GetContact(CKRMXDoc* doc, int row, int column);
    CContact* GetContact(CView* view, int row, int column);
    int GetColumns(CKRMXDoc* doc);
    int GetColumns(CView* view);
    CArray<CError*, CError*>* GetConversionError() { return m_pConversionError; }
    // The top position of every statement of the view's document, from the
    // statement pitch and the comment blocks.
    void RecalcTopPosition(CView* view);

    // Working words of the plug-in's link code; the editor never reads them.
    int m_CommWords[4] = {0, 0, 0, 0};

protected:
    CArray<CError*, CError*>* m_pConversionError;
};

// The editor object a document returns, as the model classes see it.
KREDITOR_API CLdrRoot* AsLdrRoot(CTCoupler* coupler);
