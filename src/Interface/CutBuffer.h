#pragma once
#include "CString.h"
#include "Framework.h"
#include "Interface/LadderTypes.h"

// The application's one buffer of copied ladder content: statements or
// elements with the header words of the copied block and the device comments
// that travel with them. It owns what it holds.
class CCutBuffer {
public:
    CCutBuffer() = default;
    CCutBuffer(const CCutBuffer&) = delete;
    CCutBuffer& operator=(const CCutBuffer&) = delete;

    virtual void RemoveAll()
    {
        for (CContactMemZone* s : m_Statements)
            DeleteLadderStatement(s);
        m_Statements.RemoveAll();
        for (CContact* c : m_Elements)
            DeleteLadderElement(c);
        m_Elements.RemoveAll();
        m_Empty = 1;
        m_CommentFlag = 0;
        m_pCommentDoc = nullptr;
        m_CommentProcess = 0;
        m_CommentSerial = 0;
        m_CommentDevices.RemoveAll();
        m_CommentTexts.RemoveAll();
    }
    virtual void AddContact(CContact* element)
    {
        m_Elements.Add(element);
        m_Empty = 0;
    }
    virtual void AddContactMemZone(CContactMemZone* statement)
    {
        m_Statements.Add(statement);
        m_Empty = 0;
    }
    virtual ~CCutBuffer() { RemoveAll(); }

    // 1 when added, 0 when the device is there already. A text goes in
    // only after its device went in, so that text n stays with device n.
    int AddCommentDevice(CString device)
    {
        for (const CString& d : m_CommentDevices)
            if (d == device)
                return 0;
        m_CommentDevices.Add(device);
        return 1;
    }
    void AddCommentText(CString text) { m_CommentTexts.Add(text); }
    int GetCommentCount() const { return m_CommentDevices.GetSize(); }
    CString GetCommentDevice(int n) const
    {
        return n >= 0 && n < m_CommentDevices.GetSize() ? m_CommentDevices[n] : CString();
    }
    CString GetCommentText(int n) const
    {
        return n >= 0 && n < m_CommentTexts.GetSize() ? m_CommentTexts[n] : CString();
    }
    int GetCommentFlag() const { return m_CommentFlag; }
    void SetCommentFlag(int flag) { m_CommentFlag = flag; }
    // The document of this process the comments came from; null when they
    // came from another process.
    CDocument* GetCommentDoc() const { return m_CommentProcess == GetCurrentProcessId() ? m_pCommentDoc : nullptr; }
    void SetCommentDoc(CDocument* doc)
    {
        m_pCommentDoc = doc;
        m_CommentProcess = doc ? GetCurrentProcessId() : 0;
        m_CommentSerial = doc ? doc->GetSerial() : 0;
    }
    // The source as a clipboard block carries it across processes.
    void SetCommentSource(DWORD process, DWORD serial)
    {
        m_pCommentDoc = nullptr;
        m_CommentProcess = process;
        m_CommentSerial = serial;
    }
    // Whether the comments came from this very document of this process.
    bool IsCommentSource(const CDocument* doc) const
    {
        return doc && m_CommentSerial != 0 && m_CommentProcess == GetCurrentProcessId() &&
            m_CommentSerial == doc->GetSerial();
    }

    int m_WholeStatements = 0; // header word 0
    int m_Width = 0;           // header word 1
    int m_Height = 0;          // header word 2
    CContactMemZoneArray m_Statements;
    CArray<CContact*, CContact*> m_Elements;
    int m_Empty = 1;           // header word 3
    int m_HasOutput = 0;       // header word 4
    int m_HasContinuation = 0; // header word 5
    int m_CommentFlag = 0;
    CDocument* m_pCommentDoc = nullptr;
    DWORD m_CommentProcess = 0;
    DWORD m_CommentSerial = 0;
    CStringArray m_CommentDevices;
    CStringArray m_CommentTexts;
};
