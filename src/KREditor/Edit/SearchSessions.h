#pragma once
#include "CString.h"
#include "KREditor/Edit/LadderSearch.h"
#include "KREditor/KREditorExport.h"

class CContact;
class CKRMXDoc;
class CKRMXView;
class CTCoupler;

// What the operand search decides press by press; the dialog only shows the
// fields. Views and documents are held by identity and looked up among the
// open programs at every press: a window closed between two presses ends
// the search with its end message, never a use of the closed window.
class KREDITOR_API COperandSearch {
public:
    static constexpr UINT kEmpty = 59398;
    static constexpr UINT kBadStep = 1024;
    static constexpr UINT kStepNotDigits = 1130;
    static constexpr UINT kExactNotInMode = 59400;
    static constexpr UINT kNotADevice = 59402;
    static constexpr UINT kNegativeStep = 59404;
    static constexpr UINT kNoMore = 59453;
    static constexpr UINT kNotFound = 2105;
    static constexpr UINT kCaptionAny = 59481;
    static constexpr UINT kCaptionContact = 59482;
    static constexpr UINT kCaptionDestination = 59483;
    static constexpr int kTextLimit = 20;
    static constexpr int kStepLimit = 6;
    static constexpr int kHighestStep = 32767;

    enum Mode {
        kAny = 2082,
        kContact = 2083,
        kDestination = 2084
    };

    // Takes the view and the opening command; the text preset from the
    // element at the cursor.
    void SearchMain(CKRMXView* view, int mode);
    // The fields as they are at a press.
    struct Fields {
        CString text;
        bool fromStep = false;
        CString stepText = "0";
        bool allPrograms = false;
        bool exact = false;
    };
    // One press of Search: 0 after a hit was shown, else the message shown.
    UINT OnCmdSearch(const Fields& fields);
    // Editing the text, leaving the step field or switching the step option.
    void Restart() { m_Restart = 1; }
    UINT Caption() const;

    CString m_strText;
    int m_Mode = kAny;
    CKRMXView* m_pView = nullptr;
    int m_StartStep = 0;
    int m_Column = 0;
    int m_Row = 0;
    int m_Exact = 0;
    int m_Found = 0;
    int m_Restart = 1;
    int m_SweepStart = 1;
    // The view that shows the last hit: the searched one, or in a sweep of
    // all programs the program's that holds it.
    CKRMXView* m_pHitView = nullptr;

private:
    // 0 nothing to search, -1 a bad step suffix, else the text's length.
    int GetSearchType(CString& text, const Fields& fields);
    UINT CurViewCmdSearch(CString text, const Fields& fields);
    UINT AllViewCmdSearch(CString text, const Fields& fields);
    // Checks the text, makes it canonical and sets the start row; 0 or the message.
    UINT Begin(CKRMXView* view, CString& text, const Fields& fields);
    bool Accepts(CKRMXView* view, CContact* element, int column, int row) const;
    void ShowHit(CKRMXView* view, bool activate);
    UINT Stop(UINT id, UINT icon);
    CKRMXView* LiveView(CKRMXView* view) const;
    void ReSearchInit();

    CKRMXDoc* m_pSweepDoc = nullptr;
};

// What the instruction search decides press by press.
class KREDITOR_API CInstructionSearch {
public:
    static constexpr UINT kStepNotDigits = 1130;
    static constexpr UINT kBadText = 59446;
    static constexpr UINT kNotAnInstruction = 59403;
    // Neither a whole instruction nor an instruction with a device and a start step.
    static constexpr UINT kTextForm = 4719;
    static constexpr UINT kNotADevice = 59402;
    static constexpr UINT kNegativeStep = 59404;
    static constexpr UINT kNoMore = 59453;
    static constexpr UINT kNotFound = 2106;
    static constexpr UINT kCaption = 59484;
    static constexpr int kTextLimit = 20;
    static constexpr int kStepLimit = 6;

    // Takes the view; the text preset from the element at the cursor.
    void SearchMain(CKRMXView* view);
    // One press: 0 after a hit was shown, else the message shown.
    UINT OnCmdSearch(CString text, bool fromStep, const CString& stepText);
    // The text or the step option changed.
    void Changed() { m_Changed = 1; }
    // The step field lost the focus.
    void StepLeft() { m_Continuing = 0; }

    CString m_strText;
    CKRMXView* m_pView = nullptr;
    int m_Changed = 1;
    int m_Continuing = 0;
    int m_StartStep = 0;
    int m_OperandGiven = 0;
    CString m_strOperand;
    // The words of a whole instruction searched as it stands, in canonical
    // form; empty for the mnemonic with a device.
    CStringArray m_Whole;
    CInstructionListSearch m_Place;

private:
    // Splits the option words off the text; 0, or -1 after a message.
    int GetOptionSetting(CString& text, bool fromStep, int step);
    UINT Stop(UINT id, UINT icon);
};
