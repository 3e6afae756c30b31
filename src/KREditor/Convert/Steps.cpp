// Step numbers, program sizes and the two program checksums.
#include "ConvertHost.h"
#include "ConvertInternal.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Model/LdrRoot.h"
#include "LadderConverter.h"
#include "Logger.h"

namespace {

constexpr const char* kTag = "EDR_Convert";

DWORD LittleEndianWord(const BYTE* bytes)
{
    return static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) | (static_cast<DWORD>(bytes[2]) << 16) |
        (static_cast<DWORD>(bytes[3]) << 24);
}

} // namespace

DWORD kr::convert::WordSum(const CByteArray& bytes)
{
    const BYTE* data = bytes.GetData();
    DWORD sum = 0;
    for (int i = 0; i + 4 <= bytes.GetSize(); i += 4)
        sum += LittleEndianWord(data + i);
    return sum;
}

int CLadderConverter::GetCurrentCapacity(CKRMXView* view)
{
    CKRMXDoc* doc = view ? view->GetDocument() : nullptr;
    CContactMemZoneArray* rows = m_Editor.GetContactMemZoneArray(doc);
    if (!rows)
        return 0;
    int step = 0;
    for (CContactMemZone* s : *rows) {
        if (!s)
            continue;
        const int steps = s->GetOccupation();
        if (steps == 0 || s->IsModified()) {
            s->SetStep(-1);
            continue;
        }
        s->SetStep(step);
        step += steps;
    }
    return step;
}

void CLadderConverter::RenumSteps(CView* view)
{
    if (!view || !AsKRMXView(view)->GetDocument())
        return;
    AsKRMXView(view)->GetDocument()->m_StepCount = GetCurrentCapacity(AsKRMXView(view));
    AsKRMXView(view)->m_StatusRefresh = 1;
}

int CLadderConverter::GetSteps(CView* view)
{
    if (!view || !AsKRMXView(view)->GetDocument())
        return -1;
    return AsKRMXView(view)->GetDocument()->m_StepCount;
}

void CLadderConverter::UndoSteps(CView* view, int steps)
{
    if (!view || !AsKRMXView(view)->GetDocument())
        return;
    AsKRMXView(view)->GetDocument()->m_StepCount = steps;
    AsKRMXView(view)->m_StatusRefresh = 1;
}

int CLadderConverter::GetAllViewCapacity(CView* view)
{
    KR_TRACE_DETAIL(kTag);
    auto* app = GetKRMXApp();
    CArray<CKRMXDoc*, CKRMXDoc*> documents;
    if (app)
        app->GetProgramDocuments(documents);
    CKRMXDoc* own = view ? AsKRMXView(view)->GetDocument() : nullptr;
    bool ownCounted = false;
    int sum = 0;
    for (CKRMXDoc* doc : documents) {
        if (!doc)
            return -1;
        if (doc == own) {
            RenumSteps(view);
            ownCounted = true;
        } else if (CView* first = doc->GetFirstView()) {
            RenumSteps(first);
        }
        sum += doc->m_StepCount;
    }
    // The view's own program counts even where the host lists no documents.
    if (own && !ownCounted) {
        RenumSteps(view);
        sum += own->m_StepCount;
    }
    return sum;
}

int CLadderConverter::GetOtherViewCapacity(CKRMXView* view)
{
    auto* app = GetKRMXApp();
    CKRMXDoc* own = view ? view->GetDocument() : nullptr;
    CArray<CKRMXDoc*, CKRMXDoc*> documents;
    if (app)
        app->GetProgramDocuments(documents);
    int sum = 0;
    for (CKRMXDoc* doc : documents) {
        if (!doc)
            return -1;
        if (!own || doc->m_ProgramPath != own->m_ProgramPath)
            sum += doc->m_StepCount;
    }
    return sum;
}

DWORD CLadderConverter::CalcLadderCheckSum(CKRMXDoc* doc)
{
    if (!doc)
        return 0;
    DWORD sum = 0;
    const int n = doc->GetContactMemZoneSize();
    for (int i = 0; i < n; ++i)
        sum += kr::convert::WordSum(*doc->GetContactMemZone(i)->GetCode());
    return sum;
}

void CLadderConverter::SetLadderCheckSum(CKRMXDoc* doc)
{
    if (doc)
        doc->SetLadderCheckSum(CalcLadderCheckSum(doc));
}

void CLadderConverter::hash_makeCRC32table()
{
    for (DWORD n = 0; n < 256; ++n) {
        DWORD c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        m_CrcTable[n] = c;
    }
}

DWORD CLadderConverter::hash_CRC32(const BYTE* bytes, DWORD length)
{
    if (m_CrcTable[1] == 0)
        hash_makeCRC32table();
    // The register starts with the byte count and is not inverted at the
    // end: the controller computes it so.
    DWORD reg = length;
    for (DWORD i = 0; bytes && i < length; ++i)
        reg = (reg >> 8) ^ m_CrcTable[(reg ^ bytes[i]) & 0xFF];
    return reg;
}

DWORD CLadderConverter::BlockCheckSum(const CByteArray& bytes)
{
    // The CRC runs over the block's bytes as they stand, so a block of any
    // length is summed without a bounded copy.
    return kr::convert::WordSum(bytes) + hash_CRC32(bytes.GetData(), static_cast<DWORD>(bytes.GetSize()));
}

DWORD CLadderConverter::krCalcLadderCheckSum(DownloadInfo* settings, CString block)
{
    KR_TRACE(kTag);
    hash_makeCRC32table();
    if (!settings || !settings->ProjectMap)
        return 0;
    auto found = settings->ProjectMap->find(block);
    if (found == settings->ProjectMap->end())
        return 0;
    return BlockCheckSum(found->second);
}

DWORD CLadderConverter::CalcProgramCheckSum(CKRMXDoc* doc)
{
    KR_TRACE(kTag);
    if (!doc)
        return 0;
    // The statements' code in order, as a conversion of the program now
    // joins it into the block a download sends: a statement deleted, cut
    // or put back since the last conversion counts as it stands, though no
    // row is left waiting for a conversion.
    CByteArray program;
    const int n = doc->GetContactMemZoneSize();
    for (int i = 0; i < n; ++i)
        if (const CContactMemZone* statement = doc->GetContactMemZone(i))
            program.Append(*statement->GetCode());
    return BlockCheckSum(program);
}
