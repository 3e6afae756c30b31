#pragma once
#include "Contact.h"
#include "LdrRoot.h"

// One ladder statement: a row of elements (element 0 is column 1) with what
// conversion made of it, its display position, its flags and its inline
// comment. The statement owns its elements and its code.
class KREDITOR_API CContactMemZone : public CArray<CContact*, CContact*> {
public:
    CContactMemZone();
    // With a document, the row is filled with empty elements up to the
    // document's column count, the first on the left power rail.
    explicit CContactMemZone(CKRMXDoc* doc);
    virtual ~CContactMemZone();
    CContactMemZone(const CContactMemZone&) = delete;
    CContactMemZone& operator=(const CContactMemZone&) = delete;

    CString GetKeyString() const { return m_KeyString; }
    void SetKeyString(CString key)
    {
        m_KeyString = key;
        m_ConvertFacts = 0;
    }
    CByteArray* GetCode() const { return m_pCode; }
    CKRMXDoc* GetDocument() const { return m_pDocument; }
    void SetDocument(CKRMXDoc* doc) { m_pDocument = doc; }
    int GetStep() const { return m_Step; }
    void SetStep(int step) { m_Step = step; }
    DWORD GetTopPosition() const { return m_TopPosition; }
    void SetTopPosition(DWORD top) { m_TopPosition = top; }
    int IsModified() const { return m_Modified; }
    // Marking a statement modified drops its code, step and error mark.
    void SetModified(int flag);
    int IsConvertError() const { return m_ConvertError; }
    void SetConvertError(int flag) { m_ConvertError = flag; }
    CString GetInlineComment() const { return m_InlineComment; }
    void SetInlineComment(CString comment) { m_InlineComment = comment; }
    int IsBreakPoint() const { return m_BreakPoint; }
    void SetBreakPoint(int flag) { m_BreakPoint = flag; }

    // Steps of code the statement holds.
    int GetOccupation() const;
    int IsInlineCommentExist();
    // Appends empty elements until the row holds count of them.
    void GrowAt(int count);
    // Takes over the other row's element pointers (not copies).
    CContactMemZone& operator+=(CContactMemZone* other);
    // A deep copy; count 0..row length copies that many elements, anything
    // else the whole row.
    CContactMemZone* DupContactMemZone(int count) const;

    // Draws the statement with its top at y: on a page starting at the left
    // rail (first column 0) its comment block, step number, markers and
    // label, then cells first .. last - 1; the index equal to the column
    // count stands for the remark. Sets the top position to the element row.
    void DrawContactMemZone2(CDC* dc, CKRMXView* view, unsigned long y, int firstColumn, int lastColumn);
    // The older single-page form: the whole row, without the monitor values.
    void DrawContactMemZone(CDC* dc, CKRMXView* view, unsigned long y);
    // The grey block of the inline and label comments at y, moving y below it;
    // a last column of -1 means the whole row.
    void DrawInlineComment(CDC* dc, CString inlineComment, CString labelComment, int columnWidth, unsigned long& y,
                           CKRMXView* view, int lastColumn);
    // The height of the comment block above the element row; 0 when none is shown.
    int GetStatementHeight(CKRMXView* view);

    void WriteArchive(CArchive& ar) const;
    // Reads into a statement whose row is empty.
    void ReadArchive(CArchive& ar, int version);
    // The same for a stream whose rows are the given number of columns wide.
    void ReadArchive(CArchive& ar, int version, int columns);
    // Bytes of the smallest record a stream of the version can hold.
    static ULONGLONG MinRecordSize(int version);

    CString m_KeyString;
    CByteArray* m_pCode;
    CKRMXDoc* m_pDocument = nullptr;
    int m_Step = -1;
    DWORD m_TopPosition = 0xFFFFFFFFu;
    int m_Modified = 1;
    // What the conversion learnt of the elements of an unmodified statement,
    // so that it need not read them again (FactsKnown and the others below):
    // kept in memory only, never copied, dropped when the statement is
    // marked modified, its label changes or its row is joined with another.
    // Editing marks what it changes modified.
    int m_ConvertFacts = 0;
    int m_ConvertError = 0;
    int m_Reserved = 0;
    CString m_InlineComment;
    int m_BreakPoint = 0;

    enum : int {
        FactsKnown = 1,  // the facts below hold
        FactsBlank = 2,  // a blank statement
        FactsMarked = 4, // begins with an incoming or ends with an outgoing continuation mark
    };
};

// The lines of a text broken at each carriage return; the character after
// it is dropped, and an empty rest makes no last line.
KREDITOR_API void SepalateByLineFeed(CStringArray* lines, CString text);
// At most three segments of 16 bytes (17 where a double-byte character
// would be cut), the third taking the rest.
KREDITOR_API void SepalateByTwoLineFeed(CStringArray* segments, CString text);
