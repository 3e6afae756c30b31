#include <memory>
#include <vector>

#include "Interface/KRMXDoc.h"
#include "KREditor/Binding/CustomDLL.h"
#include "Logger.h"
#include "TCoupler.h"

namespace {

constexpr const char* kTag = "EDR_File";
constexpr int kFileVersion = 0x104;
constexpr int kVersionDigest = 0x104;
constexpr const char* kFileTag = "TLD";
// More columns than any ladder view shows: a count beyond it is damage. A
// grid needs a cell between the rail and the coil column, and the wrapping
// of wide rows and the placing of compare contacts count on it.
constexpr int kMinColumns = 3;
constexpr int kMaxColumns = 1024;

[[noreturn]] void RefuseArchive(CArchive& ar)
{
    CString file = ar.GetFile() ? ar.GetFile()->GetFilePath() : CString();
    throw CArchiveException(CArchiveException::badSchema, file);
}

// The header items of a program file, kept apart until the whole file has
// been read.
struct ProgramHeader {
    int version = 0;
    bool hasDigest = false;
    CString digest;
    int columns = 0;
    int continuationCount = 0;
    int nextContinuation = 0;
    int stepCount = 0;
};

} // namespace

int CTCoupler::SaveLadder(CKRMXDoc* doc, CArchive& ar) { return SaveLadderProgram(doc, ar); }

int CTCoupler::LoadLadder(CKRMXDoc* doc, CArchive& ar) { return LoadLadderProgram(doc, ar); }

int CTCoupler::SaveLadderProgram(CKRMXDoc* doc, CArchive& ar)
{
    KR_TRACE(kTag);
    CContactMemZoneArray* statements = GetContactMemZoneArray(doc);
    int count = statements ? statements->GetSize() : 0;
    ar << kFileVersion;
    ar << doc->GetPwdMd5();
    ar << CString(kFileTag);
    ar << GetPLCName();
    ar << doc->m_Columns << doc->m_ContinuationCount << doc->m_NextContinuation << doc->m_StepCount;
    ar << count;
    for (int i = 0; i < count; ++i)
        statements->GetAt(i)->WriteArchive(ar);
    return 0;
}

// A damaged file (wrong tag, impossible counts, data that ends early) is
// refused with the archive's exception and leaves the document as it was.
int CTCoupler::LoadLadderProgram(CKRMXDoc* doc, CArchive& ar)
{
    KR_TRACE(kTag);
    Binding().ResetDownloadingAfterConversion(doc);

    ProgramHeader h;
    ar >> h.version;
    if (h.version >= kVersionDigest) {
        ar >> h.digest;
        h.hasDigest = true;
    }
    CString tag, programName;
    ar >> tag;
    if (tag != kFileTag)
        RefuseArchive(ar);
    ar >> programName;
    ar >> h.columns >> h.continuationCount >> h.nextContinuation >> h.stepCount;
    if (h.columns < kMinColumns || h.columns > kMaxColumns)
        RefuseArchive(ar);
    int count;
    ar >> count;
    if (count < 0 || static_cast<ULONGLONG>(count) > ar.Remaining() / CContactMemZone::MinRecordSize(h.version))
        RefuseArchive(ar);

    std::vector<std::unique_ptr<CContactMemZone>> read;
    read.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        auto statement = std::make_unique<CContactMemZone>();
        statement->SetDocument(doc);
        statement->ReadArchive(ar, h.version, h.columns);
        read.push_back(std::move(statement));
    }

    if (h.hasDigest)
        doc->SetPwdMd5(h.digest);
    doc->m_Columns = h.columns;
    doc->m_ContinuationCount = h.continuationCount;
    doc->m_NextContinuation = h.nextContinuation;
    doc->m_StepCount = h.stepCount;
    if (!doc->m_pContactMemZoneArray)
        doc->m_pContactMemZoneArray = new CContactMemZoneArray;
    CContactMemZoneArray& statements = *doc->m_pContactMemZoneArray;
    while (statements.GetSize() > 0) {
        delete statements[0];
        statements.RemoveAt(0);
    }
    doc->m_ProgramCode.RemoveAll();
    for (auto& s : read) {
        doc->m_ProgramCode.Append(*s->GetCode());
        statements.Add(s.release());
    }
    // The code as it was saved is the code last converted: a change made
    // while the controller runs is checked against it, as after a
    // conversion, and a controller that holds anything else refuses it.
    SetLadderCheckSum(doc);
    InitInsTable();
    RenumContinuationNumber(doc);
    return 0;
}

int CTCoupler::LoadOldLadder(CKRMXDoc*, CString) { return 0; }

int CTCoupler::LoadOldComment(CKRMXDoc*, CString) { return 0; }

int CTCoupler::LoadOldParameter(CKRMXDoc*, CString) { return 0; }
