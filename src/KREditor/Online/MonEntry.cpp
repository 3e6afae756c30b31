// The monitor entries: the devices the engineer names in the monitor pane,
// at most 128, kept by the editor object and mirrored in the multi-monitor
// manager; and their file "LdrMon.MON" beside the programs.
#include <memory>

#include "Archive.h"
#include "Exceptions.h"
#include "File.h"
#include "FileSystem.h"
#include "Interface/ProjectParts.h"
#include "KREditor/Binding/EntryPoints.h"
#include "KREditor/Model/ContactMemZone.h"
#include "Logger.h"
#include "MessageBox.h"
#include "OnlineInternal.h"

namespace {

constexpr int kMaxEntries = 128;
// The file stores no version: SaveMonEntry begins with the count. LoadMonFile passes this number
// to ReadArchive, so it has to fit the layout that WriteArchive produces.
constexpr int kEntryFileVersion = 0x104;
constexpr const char* kEntryFile = kr::parts::kMonitorEntryFile;

CString FolderOf(const CString& path)
{
    // The separator is kept, so a file name can be appended directly: "/a/b.prg" gives "/a/", and
    // a bare "b.prg" gives an empty string.
    const int slash = path.ReverseFind('/');
    return slash < 0 ? CString() : path.Left(slash + 1);
}

} // namespace

// The element at a point of the view (document coordinates) names the
// operand; empty when there is none.
CString CTCoupler::GetCurrentMonitorOperand(CKRMXView* view, CPoint point)
{
    if (!view)
        return CString();
    const int width = view->GetColumnWidth();
    const int pitch = view->GetLineHeight(0);
    // Zero sizes would divide by zero below. Negative coordinates are refused because integer
    // division rounds them towards zero, into the first row or column.
    if (width <= 0 || pitch <= 0 || point.x < 0 || point.y < 0)
        return CString();
    CContactMemZoneArray* rows = GetContactMemZoneArray(view->GetDocument(), view);
    // Column 0 holds no element, so columns 1 to n stand for cells 0 to n - 1. With a width of 40
    // and a pitch of 20, the point (90, 45) is row 2, column 2 and therefore cell 1.
    const int row = point.y / pitch;
    const int column = point.x / width;
    if (!rows || row >= rows->GetSize() || column < 1 || column > rows->GetAt(row)->GetSize())
        return CString();
    CContact* element = rows->GetAt(row)->GetAt(column - 1);
    return element ? element->GetOperand() : CString();
}

// Refuses, with its message, an operand that names nothing to monitor;
// fills the parsed operand otherwise.
static bool Monitorable(CCustomDLL& binding, const CString& operand, tagOPERAND_INFO& info)
{
    using namespace kr::online;

    // True also promises that info.TableItem is set, which the callers rely on when they read its
    // kind. An operand that parses but has no table item is refused.
    bool parsed;
    {
        // The guard ends with this inner block, so it is no longer held while the message below
        // waits for the user.
        CDllResourceGuard guard;
        parsed = binding.AnalyseOperand(operand, &info, CString()) == 0 && info.TableItem;
    }
    if (parsed) {
        const int kind = info.TableItem->Kind;
        parsed =
            kind != MemKindConstant && kind != MemKindPointer && kind != MemKindNesting && kind != MemKindInterrupt;
    }
    if (!parsed)
        ShowMessage(kNotMonitorable, MB_ICONSTOP);
    return parsed;
}

// Adds the operand under the cursor. It does not touch the entry list itself but leaves that to
// the monitor pane. The result is -3 when there is no view or no operand.
int CTCoupler::AddMonEntry(CKRMXView* view)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    if (!view)
        return -3;
    view->ShowMonEntry(1);
    // The left upper corner of the cursor cell: dividing by the same width and pitch gives the
    // cursor's column and row back.
    const CPoint point(view->m_CursorColumn * view->GetColumnWidth(), view->m_CursorRow * view->GetLineHeight(0));
    // The address of this local string goes out with the message below. That works because
    // SendMessage returns only after the message has been handled; a posted message would find the
    // string gone.
    CString operand = GetCurrentMonitorOperand(view, point);
    if (operand.IsEmpty())
        return -3;
    // The view puts a row for the operand into the monitor pane, which then
    // adds the entry.
    view->SendMessage(WM_USER + 9, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&operand));
    if (CKRMXDoc* doc = view->GetDocument())
        doc->m_MonitorEntryChanged = 1;
    return 0;
}

// The result is 0 when added, -2 for an operand that cannot be monitored and -3 for a full list;
// both refusals have shown their message.
int CTCoupler::AddMonEntry(CKRMXView* view, CString operand)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    tagOPERAND_INFO info;
    if (!Monitorable(Binding(), operand, info))
        return -2;
    const CString canonical = Binding().GetCanonicalForm(operand);
    // Tested before the element is created, so a refusal has nothing to free.
    if (m_Online.m_MonitorEntries.GetSize() >= kMaxEntries) {
        ShowMessage(kMonitorListFull, MB_ICONSTOP);
        return -3;
    }
    // The entry list owns the element from EnterMonitorOperands on; RemoveMonEntry and
    // RemoteMonEntry delete it.
    auto* element = new CContact;
    element->SetOperand(canonical);
    element->SetMonitorType(info.TableItem->Kind == 3 ? 1 : 0);
    EnterMonitorOperands(view, element);
    if (CKRMXDoc* doc = view ? view->GetDocument() : nullptr)
        doc->m_MonitorEntryChanged = 1;
    return 0;
}

// The same pointer goes into the manager and into the list, so a removal has to take it out of
// both. The limit is not tested here; that is the caller's part. The flag makes the view's next
// ladder turn register the frames again.
void CTCoupler::EnterMonitorOperands(CKRMXView* view, CContact* element)
{
    if (CKRMXApp* app = GetKRMXApp())
        app->m_MultiMonitor.AddMonitorEntryOmGrid(element);
    m_Online.m_MonitorEntries.Add(element);
    if (view)
        view->SetMonitorEntryFlag(1);
}

// Works without a view too, but then no flag is raised and no document is marked as changed. The
// result is -1 for an index outside the list.
int CTCoupler::RemoveMonEntry(CKRMXView* view, int index)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    if (index < 0 || index >= m_Online.m_MonitorEntries.GetSize())
        return -1;
    // The pointer is kept before RemoveAt, since the list no longer gives it afterwards.
    CContact* entry = m_Online.m_MonitorEntries[index];
    m_Online.m_MonitorEntries.RemoveAt(index);
    // No list and no frame may read the entry once it is gone; the frames
    // are registered again without it.
    if (CKRMXApp* app = GetKRMXApp())
        app->m_MultiMonitor.ForgetElement(entry);
    delete entry;
    if (view) {
        view->SetMonitorEntryFlag(1);
        if (CKRMXDoc* doc = view->GetDocument())
            doc->m_MonitorEntryChanged = 1;
    }
    return 0;
}

void CTCoupler::RemoveAllMonEntry(CKRMXView* view)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    if (m_Online.m_MonitorEntries.GetSize() == 0)
        return;
    // The loop below takes the last entry each time, so nothing has to move up, and it ends
    // because a valid index shortens the list by one per call.
    if (ShowMessage(kClearMonitorList, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The list is emptied for good: the pane's rows, the manager's list and
    // the entries themselves, so that saving does not bring them back.
    while (m_Online.m_MonitorEntries.GetSize() > 0)
        RemoveMonEntry(view, m_Online.m_MonitorEntries.GetSize() - 1);
    if (CKRMXApp* app = GetKRMXApp()) {
        app->m_MultiMonitor.RemoveMonitorEntryOmGrid(nullptr);
        app->ClearMonitorGrid();
    }
}

// Replaces the entry at the index by removing it and inserting a new one. The operand is checked
// and brought into its canonical form first, so a refused one leaves the old entry in place.
int CTCoupler::UpdateMonEntry(CView* cview, CString operand, int index, int dflag)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    auto* view = static_cast<CKRMXView*>(cview);
    tagOPERAND_INFO info;
    if (!Monitorable(Binding(), operand, info))
        return -2;
    const CString canonical = Binding().GetCanonicalForm(operand);
    if (RemoveMonEntry(view, index) != 0)
        return -1;
    // A full list of 128 has 127 entries after the removal above, so the first one is given up
    // only when the list was longer than the limit.
    if (m_Online.m_MonitorEntries.GetSize() >= kMaxEntries)
        RemoveMonEntry(view, 0);
    auto* element = new CContact;
    element->SetOperand(canonical);
    element->SetMonitorType(info.TableItem->Kind == 3 ? 1 : 0);
    if (dflag == 1)
        element->SetDflag(1);
    if (CKRMXApp* app = GetKRMXApp())
        app->m_MultiMonitor.AddMonitorEntryOmGrid(element);
    // Inserted rather than appended, so the entry keeps its place; this is why
    // EnterMonitorOperands is not used. For the last of five entries, index 4 equals the size left
    // after the removal and the new one goes to the end.
    m_Online.m_MonitorEntries.InsertAt(std::min(index, m_Online.m_MonitorEntries.GetSize()), element);
    if (view) {
        view->SetMonitorEntryFlag(1);
        if (CKRMXDoc* doc = view->GetDocument())
            doc->m_MonitorEntryChanged = 1;
    }
    return 0;
}

// Deletes the entries without asking, without marking a document as changed and without raising a
// view's flag. The monitor file is not touched.
int CTCoupler::RemoteMonEntry()
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    CKRMXApp* app = GetKRMXApp();
    for (CContact* entry : m_Online.m_MonitorEntries) {
        // The manager lets go of the pointer before it is deleted. The list itself holds dead
        // pointers until RemoveAll below, so nothing may read it in between.
        if (app)
            app->m_MultiMonitor.ForgetElement(entry);
        delete entry;
    }
    m_Online.m_MonitorEntries.RemoveAll();
    return 0;
}

// Hands the entries already in memory to the manager and shows the pane; reading the file is the
// work of LoadMonFile.
int CTCoupler::LoadMonEntry(CKRMXView* view)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    if (CKRMXApp* app = GetKRMXApp())
        app->m_MultiMonitor.SetMonitorEntryOmGrid(m_Online.m_MonitorEntries);
    if (view)
        view->ShowMonEntry(1);
    return 0;
}

// Failures leave as exceptions, not as result codes, so a caller has to be ready to catch them.
// Without a document there is no folder to save into and nothing happens.
int CTCoupler::SaveMonEntry(CKRMXView* view)
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    if (!doc)
        return 0;
    const CString path = FolderOf(doc->m_ProgramPath) + kEntryFile;
    // An empty list removes the file; otherwise the entries saved earlier would come back with the
    // next load.
    if (m_Online.m_MonitorEntries.GetSize() == 0) {
        kr::RemoveFile(path);
        return 0;
    }
    // Written beside the old file and moved over it, so that a failure
    // leaves the entries saved before.
    const CString temporary = kr::CreateUniqueFile(FolderOf(path).IsEmpty() ? CString(".") : FolderOf(path), "LdrMon");
    if (temporary.IsEmpty())
        throw CFileException(CFileException::accessDenied, 0, path);
    try {
        CFile file;
        CFileException error;
        if (!file.Open(temporary, CFile::modeCreate | CFile::modeWrite, &error))
            throw error;
        CArchive ar(&file, CArchive::store);
        // The layout is the entry count, the entries, the batch monitor count and the first device
        // of each batch monitor. LoadMonFile depends on the first two parts.
        ar << static_cast<int>(m_Online.m_MonitorEntries.GetSize());
        for (CContact* entry : m_Online.m_MonitorEntries)
            entry->WriteArchive(ar);
        ar << static_cast<int>(view->m_BatchMonitors.GetSize());
        // A missing record is stored as an empty string, so that the number of strings matches the
        // count before them.
        for (tagBATCH_MONITOR_OM* record : view->m_BatchMonitors)
            ar << (record ? record->FirstOm : CString());
        // Archive first, then file, and both before the move: the buffered data has to be in the
        // temporary file when it takes the place of the old one.
        ar.Close();
        file.Close();
        if (!kr::MoveFileReplace(temporary, path))
            throw CFileException(CFileException::accessDenied, 0, path);
    } catch (...) {
        // Whatever failed, the temporary file goes and the exception travels on unchanged.
        kr::RemoveFile(temporary);
        throw;
    }
    return 0;
}

int CTCoupler::LoadMonFile()
{
    using namespace kr::online;

    KR_TRACE(kOnlineTag);
    CKRMXApp* app = GetKRMXApp();
    if (!app)
        return 0;
    const CString path = kr::JoinPath(app->GetProjectDataPath(), kEntryFile);
    CFile file;
    // A project without the file is the normal case of no saved entries, so no message is shown.
    if (!file.Open(path, CFile::modeRead))
        return 0;
    // A damaged file ends the reading where it is damaged; what was read
    // stays. The list never grows beyond its limit.
    try {
        CArchive ar(&file, CArchive::load);
        int count = 0;
        // A count of 0 or less reads nothing. The entries are added to those already in the list.
        ar >> count;
        for (int i = 0; i < count && m_Online.m_MonitorEntries.GetSize() < kMaxEntries; ++i) {
            // Held by a unique_ptr until it is read completely: when ReadArchive throws, the
            // half-read element is freed and never reaches the list.
            auto element = std::make_unique<CContact>();
            element->ReadArchive(ar, kEntryFileVersion);
            // Taken before release, after which the unique_ptr no longer points to the element.
            const CString operand = element->GetOperand();
            m_Online.m_MonitorEntries.Add(element.release());
            app->AddMonitorGridRow(operand);
        }
    } catch (const CException&) { }
    return 0;
}

// The result is 0 for a single bit, 1 for a value of up to 16 bits and 2 for a wider one. An
// operand that cannot be analysed counts as 1.
OmKind CTCoupler::GetDeviceKind(CString operand)
{
    tagOPERAND_INFO info;
    if (Binding().AnalyseOperand(operand, &info, CString()) != 0 || !info.TableItem)
        return static_cast<OmKind>(1);
    int kind = 1;
    switch (info.TableItem->Kind) {
    // A group of bits is sized by its length: 1 bit gives 0, 8 bits give 1 and 20 bits give 2.
    case MemKindBit: kind = info.Bits == 1 ? 0 : (info.Bits <= 16 ? 1 : 2); break;
    case MemKindWord:
    // A word or timer operand with a bit number stands for that one bit.
    case MemKindTimer: kind = info.BitNo >= 0 ? 0 : 1; break;
    case MemKindDoubleWord:
    case 3: kind = 2; break;
    // Counters and, below, index devices are 16 bits wide except for the one device name that is
    // tested.
    case MemKindCounter: kind = info.Device == "LC" ? 2 : 1; break;
    case MemKindIndex: kind = info.Device == "LZ" ? 2 : 1; break;
    default: kind = 1; break;
    }
    return static_cast<OmKind>(kind);
}

// Converts nothing: it tells with 1 or 0 whether the operand can be analysed. Unlike Monitorable
// it accepts an operand without a table item and shows no message.
int CTCoupler::ConvertOperand(CString operand)
{
    tagOPERAND_INFO info;
    return Binding().AnalyseOperand(operand, &info, CString()) == 0 ? 1 : 0;
}
