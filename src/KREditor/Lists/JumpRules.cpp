/*
 * Judges device texts by letting the binding parse them and then checking the fields of the parsed
 * record. For pointers, the record of P0 supplies the top number that bounds the row list, and a
 * jump searches the document's rows for the label text. For the operand selection,
 * SelectableDevices builds the entries and SelectOperand looks the typed entry up among them
 * before parsing, so both have to work from the same list. A refusal comes back as a message id
 * and leaves the caller's number or operand as it was.
 */
#include "JumpRules.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <map>

#include "Interface/DownloadInfo.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Comment/DaoDatabase.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KREditor/Model/ContactMemZone.h"
#include "NameLists.h"
#include "Resources.h"

namespace kr::lists {

namespace {

// Besides a clean parse, the record must name device P and carry no index (-1). The callers read
// MaxNumber from info only after this returned true.
bool ParsePointer(CCustomDLL& binding, int number, tagOPERAND_INFO& info)
{
    CString text;
    text.Format("P%d", number);
    return binding.AnalyseOperand(text, &info, "") == 0 && info.Device == "P" && info.Index == -1;
}

} // namespace

int HighestPointer(CCustomDLL& binding)
{
    tagOPERAND_INFO info;
    // P0 is parsed merely to reach its record: MaxNumber belongs to the device, not to the number
    // asked for.
    return ParsePointer(binding, 0, info) ? static_cast<int>(info.MaxNumber) : -1;
}

std::vector<PointerRow> PointerRows(CTCoupler& coupler)
{
    std::vector<PointerRow> rows;
    CCustomDLL* binding = coupler.GetCustomDLL();
    const int high = binding ? HighestPointer(*binding) : -1;
    if (high < 0)
        return rows;
    // The device comments of all pointers in one read, not one per row.
    std::map<CString, CString> deviceComments;
    CArray<tagOmComment> comments;
    coupler.GetAllComment("P", &comments);
    for (int i = 0; i < comments.GetSize(); ++i)
        deviceComments[comments[i].DevOM] = comments[i].Cmt;
    // The highest pointer is included, so a top number of 7 gives eight rows, P0 to P7.
    rows.reserve(static_cast<size_t>(high) + 1);
    for (int i = 0; i <= high; ++i) {
        PointerRow row;
        row.label.Format("P%d", i);
        row.labelComment = coupler.GetComment(row.label, 0);
        const auto found = deviceComments.find(row.label);
        if (found != deviceComments.end())
            row.deviceComment = found->second;
        rows.push_back(row);
    }
    return rows;
}

UINT JumpToPointer(CKRMXView* view, int number)
{
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    CTCoupler* coupler = doc ? doc->GetCoupler() : nullptr;
    CCustomDLL* binding = coupler ? coupler->GetCustomDLL() : nullptr;
    if (!binding)
        return kPointerOutOfRange;
    // The parse comes first: an unparsed record says nothing about the range.
    tagOPERAND_INFO info;
    // The sign is tested before the cast, because -1 as a DWORD would become 4294967295.
    if (!ParsePointer(*binding, number, info) || number < 0 || static_cast<DWORD>(number) > info.MaxNumber)
        return kPointerOutOfRange;
    // The highest pointer is not searched for as a label: the coupler moves the cursor to the end
    // itself, and only the column is set here.
    if (static_cast<DWORD>(number) == info.MaxNumber) {
        coupler->MoveCursorToEnd(view);
        view->m_CursorColumn = 0;
        view->OnChangeWindowTop();
        view->Invalidate();
        return 0;
    }
    CString label;
    label.Format("P%d", number);
    const int rows = doc->GetContactMemZoneSize();
    for (int row = 0; row < rows; ++row) {
        // The whole key text is compared, so P1 does not stop at a row labelled P10. The first
        // matching row wins.
        if (doc->GetContactMemZone(row)->GetKeyString() == label) {
            view->m_CursorColumn = 0;
            // The cursor has to be set before the scrollbar call, which follows the cursor's
            // position.
            view->m_CursorRow = row;
            coupler->MoveScrollbarWithCursor(view);
            view->OnChangeWindowTop();
            view->Invalidate();
            return 0;
        }
    }
    return kNoSuchLabel;
}

void SplitOperand(CCustomDLL& binding, const tagOPERAND_INFO& operand, CString& device, CString& number)
{
    // The table's own name is preferred, since its length decides where the operand text is cut
    // below.
    device = operand.TableItem && operand.TableItem->OmName ? CString(operand.TableItem->OmName) : operand.Device;
    tagOPERAND_INFO copy = operand;
    const CString text = binding.GetOperandString(&copy);
    // With device D, the text D100.5 leaves 100.5; a text no longer than the name leaves an empty
    // number.
    number = text.GetLength() > device.GetLength() ? text.Mid(device.GetLength()) : CString();
}

UINT BatchJumpNumber(CCustomDLL& binding, const CString& device, const CString& number, int& result)
{
    CString typed = number;
    typed.Trim();
    // A point would name a bit inside a word, which the single integer in result could not
    // express.
    if (typed.IsEmpty() || typed.Find('.') >= 0)
        return kBadOperand;
    tagOPERAND_INFO info;
    // Indexed operands and those covering several bits are refused too, as result holds one plain
    // number.
    if (binding.AnalyseOperand(device + typed, &info, "") != 0 || info.Index != -1 || info.Bits != 1)
        return kBadOperand;
    result = info.Number;
    return 0;
}

std::vector<DeviceEntry> SelectableDevices(CCustomDLL& binding)
{
    std::vector<DeviceEntry> entries;
    const tagMEMORY_TABLE* table = binding.GetOperandTable(nullptr);
    // The table ends at the row without a name.
    for (const tagMEMORY_TABLE* row = table; row && row->OmName; ++row) {
        const char* name = row->OmName;
        // The bare timer and counter names are left out here; their contact, coil and value rows
        // are listed instead.
        if (IsOneOf(name, {"T", "C", "TP", "CP", "ST", "LC", "STP", "LCP", "HCS", "HCC", "HCV", "HCP"}) ||
            row->Kind == MemKindPointer || row->Kind == MemKindNesting || row->Kind == MemKindInterrupt)
            continue;
        DeviceEntry entry;
        entry.device = name;
        if (IsOneOf(name, {"TS", "CS", "STS", "LCS"}))
            entry.text = entry.device + " " + kr::EditorString(kContactPart);
        else if (IsOneOf(name, {"TC", "CC", "STC", "LCC"}))
            entry.text = entry.device + " " + kr::EditorString(kCoilPart);
        else if (IsOneOf(name, {"TV", "CV", "STV", "LCV"})) {
            // The current value is monitored under the timer's or counter's
            // own name.
            entry.device = entry.device.Left(entry.device.GetLength() - 1);
            entry.text = entry.device + " " + kr::EditorString(kValuePart);
        } else
            entry.text = entry.device;
        entries.push_back(entry);
    }
    return entries;
}

UINT SelectOperand(CCustomDLL& binding, const std::vector<DeviceEntry>& entries, CString entry, CString number,
                   tagOPERAND_INFO& operand)
{
    entry.Trim();
    entry.MakeUpper();
    if (entry.IsEmpty())
        return kBadOperand;
    const DeviceEntry* chosen = nullptr;
    // The comparison ignores case and uses the listed text, not the device name. If two entries
    // had the same text, the later one would be chosen.
    for (const DeviceEntry& e : entries) {
        CString listed = e.text;
        listed.MakeUpper();
        if (listed == entry)
            chosen = &e;
    }
    if (!chosen)
        return kBadOperand;
    number.Trim();
    // An empty number is replaced by the one GetOMMin supplies for the device.
    if (number.IsEmpty())
        binding.GetOMMin(chosen->device, &number);
    number.MakeUpper();
    // Any one of these characters anywhere refuses the number; upper-casing first means a small w
    // or l is caught as well.
    if (number.FindOneOf(".:WL") >= 0)
        return kBadOperand;
    // Parsing into a local keeps the caller's operand unchanged when the text is refused.
    tagOPERAND_INFO parsed;
    switch (binding.AnalyseOperand(chosen->device + number, &parsed, "")) {
    case 0: operand = parsed; return 0;
    case -2: return kNumberOutOfRange;
    case -3: return kValueOutOfRange;
    default: return kBadOperand;
    }
}

} // namespace kr::lists
