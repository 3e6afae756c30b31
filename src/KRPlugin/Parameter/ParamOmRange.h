#pragma once
#include "CString.h"
#include "Interface/DeviceCapacity.h"
#include "KRPlugin/KRPluginExport.h"
#include "ParameterTextIds.h"

class IProjectParams;

// What the device range dialog does, without its widgets: how many devices
// of each of the twenty kinds the project allocates, which numbers of nine
// of them are latched, and how much of the controller's memory that takes.
// It works on its own copy of the values; the project's records and the
// device table change only when Commit accepts them, in one hand-over.
//
// The dialog reads its boxes into the values (SetOmText, SetLockTexts), calls
// the operation of the box or slider the user left or moved, and shows the
// values again. An operation that refuses answers the message to show after
// the boxes were refreshed; Check and Commit also name the box to focus.
class KRPLUGIN_CPP_API CParamOmRange {
public:
    // Control ids: the allocation box and the slider of kind k are these plus
    // k; latch group g has its end, start and count boxes at IDC_LOCK_END +
    // 3g, + 1, + 2.
    enum : UINT {
        IDC_OM_EDIT = 1080,
        IDC_LOCK_END = 1100,
        IDC_OM_SLIDER = 1160,
    };
    // The capacity groups, in the order of their records.
    enum Group : int {
        GroupLatch = 0,
        GroupHighSpeed,
        GroupStandard,
        GroupIndex,
        GroupSystem,
        GroupCount
    };
    static constexpr int kKindCount = kr::devcap::kKindCount;
    static constexpr int kLockCount = ::kLockCount;

    struct OmEntry {
        DWORD num = 0;
        bool blank = false; // the box was emptied
    };
    struct LockEntry {
        DWORD start = 0;
        DWORD end = 0;
        DWORD count = 0;
        bool blank = false; // the start or the end box was emptied
    };
    struct UsedInfo {
        DWORD max = 0;
        kr::devcap::Words used = 0;
        CString maxText;
        CString usedText;
        UINT maxId = 0;
        UINT usedId = 0;
    };
    struct SliderItem {
        DWORD low = 0;
        DWORD high = 0;
        DWORD pos = 0;
        DWORD last = 0; // the last value that fitted the capacities
        DWORD step = 1;
    };

    explicit CParamOmRange(IProjectParams* host) : m_pHost(host) { }

    // Loads the values from the project's records and the sliders from
    // them and the device table. false when the
    // dialog cannot open (no project records, or a kind missing from the
    // table; message 4049 then says so); otherwise message is 4049 when the
    // loaded values are over a capacity (the dialog opens all the same) or 0.
    bool OnInitDialog(UINT& message);

    // The boxes as typed: digits only, an empty box stands apart.
    void SetOmText(int kind, const CString& text);
    void SetLockTexts(int lock, const CString& start, const CString& end);
    CString OmText(int kind) const;
    CString LockStartText(int lock) const;
    CString LockEndText(int lock) const;
    CString LockCountText(int lock) const;

    // The allocation box of a kind lost the focus: 0, or 4048 when its value
    // was over a capacity and the value the dialog opened with came back.
    UINT OnEnKillfocusOmEdit(int kind);
    // The text of message 4048 after a kind's typed value was refused: it
    // goes on to name the kind and the numbers its box takes as the others
    // stand.
    CString RestoredText(int kind);
    // A latch group's start or end box lost the focus.
    void OnEnKillfocusLockEdit(int lock);
    // A slider was moved (by the mouse or the keyboard) to a position: the
    // allocation follows in the slider's steps while it fits the capacities.
    void LbuttonMoveProcessing(int kind, int position);
    // 0 when every value can be handed over; else the message to show, with
    // focus the box to put the focus on (0: none). Brings the latched counts
    // up to date with their boxes first: a box confirmed with Enter has not
    // lost the focus.
    UINT Check(UINT* focus = nullptr);
    // Checks, then hands the values to the project in one step; the message
    // of Check, with nothing handed over, when it refuses.
    UINT Commit(UINT* focus = nullptr);

    // The totals and their texts; 0 when every group fits, -1 otherwise.
    int OnCalcUsedSize();

    static bool IsFixed(int kind) { return kr::devcap::kKinds[kind].fixed; }
    static kr::devcap::OmType getParamOmType(int kind) { return kr::devcap::kKinds[kind].type; }
    // The message that asks for a multiple; 0 for a multiple without one.
    static UINT MultipleMessage(DWORD multiple);

    OmEntry m_Om[kKindCount];
    LockEntry m_Lock[kLockCount];
    UsedInfo m_Used[GroupCount];
    SliderItem m_Slider[kKindCount];

private:
    void RestSliderInfo();
    void SetOmRangeUser();
    void BackupOmInfo();
    void UpdateLockCount(int lock);
    void MoveSlider(int kind, DWORD value);
    // The records as they go to the project, starting from its own so
    // that the words this dialog does not own keep their values.
    void GetParamOmNumInfo(ParamOmNumInfo& num, ParamLockOmNumInfo& lockNum, ParamLockOmStartInfo& lockStart) const;

    IProjectParams* m_pHost;
    const tagMEMORY_TABLE* m_pRows[kKindCount] = {};
    OmEntry m_BackupOm[kKindCount];
    LockEntry m_BackupLock[kLockCount];
};
