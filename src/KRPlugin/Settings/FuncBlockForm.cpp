/*
 * Moves the names and comments of FUNC entries between a raw block, the form's text rows and the
 * project's function table. Load decodes each record twice, into the editable rows and into a
 * reference copy that IsChanged compares against, and keeps a pointer to the caller's block.
 * Commit runs Check and then writes the normalised rows through that pointer, so the block has to
 * outlive the form. ToFuncBlock and FromFuncBlock share the record layout and the field helpers
 * with the form, and RegisterFunctionTable runs them on either side of the registration window.
 */
#include "FuncBlockForm.h"

#include <algorithm>
#include <cstring>

#include "Common.h"
#include "Gbk.h"
#include "Interface/KRMXDoc.h"
#include "KREditor/Ui/EditorUi.h"
#include "Logger.h"
#include "Resources.h"
#include "SettingsSupport.h"

namespace {

constexpr const char* kTag = "PLI_FuncBlock";

// A zero-padded text field: up to its first zero byte, and never ending in
// half of a double-byte character.
CString Field(const BYTE* bytes, int width)
{
    const auto* text = reinterpret_cast<const char*>(bytes);
    // With no zero byte in the field, find returns text + width, so a name that fills all 15 bytes
    // needs no terminator.
    const int length = static_cast<int>(std::find(text, text + width, '\0') - text);
    // Walk the characters: a last byte that starts one has lost its trail.
    int at = 0;
    while (at < length - 1)
        at += kr::IsGbkLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
    // For the three bytes lead, trail, lead the walk goes from 0 to 2 and stops; the lead byte at
    // 2 has no partner, so only two bytes are kept. After a complete last character the walk ends
    // at length instead, and nothing is dropped.
    const bool dangling = at == length - 1 && kr::IsGbkLeadByte(static_cast<unsigned char>(text[at]));
    return CString(text, dangling ? at : length);
}

void PutField(BYTE* bytes, int width, const CString& text)
{
    // The copy below takes its size from the cut text, so the cut is what keeps it inside the
    // field. Clearing the whole width first removes the tail of a longer old text.
    const CString fitted = kr::plugin::LimitGbkBytes(text, width);
    std::memset(bytes, 0, static_cast<size_t>(width));
    std::memcpy(bytes, fitted.GetString(), static_cast<size_t>(fitted.GetLength()));
}

} // namespace

// An empty text answers 1, which lets unused rows through Check.
short CFuncBlockForm::CheckAsc(const char* text, short length)
{
    for (short i = 0; i < length; ++i) {
        const char c = text[i];
        const bool allowed = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        if (!allowed)
            return 0;
    }
    return 1;
}

bool CFuncBlockForm::Load(CByteArray* block)
{
    using namespace kr::settings;

    KR_TRACE(kTag);
    // A refused block is not kept: on a fresh form m_pBlock stays null, and Check and Commit then
    // fail.
    if (!block || block->GetSize() < kBlockBytes) {
        KR_LOG_INFO(kTag, "FUNC block of " << (block ? block->GetSize() : 0) << " bytes refused");
        kr::plugin::SettingsBox(IDS_SHORT_BLOCK, MB_OK | MB_ICONERROR);
        return false;
    }
    m_pBlock = block;
    const BYTE* bytes = block->GetData();
    for (int k = 0; k < kFuncs; ++k) {
        // Record 2 starts at 40 + 2 * 47 = 134, and its comment at 149.
        const BYTE* record = bytes + kHeaderBytes + k * kRecordBytes;
        m_Name[k] = m_LoadedName[k] = Field(record, kNameBytes);
        m_Comment[k] = m_LoadedComment[k] = Field(record + kNameBytes, kCommentBytes);
    }
    return true;
}

bool CFuncBlockForm::IsChanged() const
{
    for (int k = 0; k < kFuncs; ++k)
        if (m_Name[k] != m_LoadedName[k] || m_Comment[k] != m_LoadedComment[k])
            return true;
    return false;
}

void CFuncBlockForm::Stored(CString names[kFuncs], CString comments[kFuncs]) const
{
    // Names are trimmed but not cut, so that Check can refuse a long one; comments are shortened
    // without a message.
    for (int k = 0; k < kFuncs; ++k) {
        names[k] = Trimmed(m_Name[k]);
        // Cut before trimming: a blank the cut leaves at the end would be
        // stored, and trimmed away by the next OK as a change.
        comments[k] = Trimmed(kr::plugin::LimitGbkBytes(m_Comment[k], kCommentBytes));
    }
}

bool CFuncBlockForm::Check(int& focusControl) const
{
    using namespace kr::settings;

    KR_TRACE(kTag);
    // The size is tested again because the form holds only a pointer, and the array may have been
    // resized since Load.
    if (!m_pBlock || m_pBlock->GetSize() < kBlockBytes)
        return false;
    CString names[kFuncs];
    CString comments[kFuncs];
    // The checks run on the normalised rows, so they judge exactly what Commit writes.
    Stored(names, comments);
    for (int k = 0; k < kFuncs; ++k) {
        if (names[k].IsEmpty() && !comments[k].IsEmpty()) {
            focusControl = IDC_FIRST_NAME + 2 * k;
            kr::plugin::SettingsBox(IDS_COMMENT_ONLY, MB_OK | MB_ICONERROR);
            return false;
        }
    }
    for (int k = 0; k < kFuncs; ++k) {
        const CString& name = names[k];
        // The length test comes first, so a long name never reaches the narrowing to short.
        if (name.GetLength() > kNameBytes || !CheckAsc(name.GetString(), static_cast<short>(name.GetLength()))) {
            focusControl = IDC_FIRST_NAME + 2 * k;
            kr::plugin::SettingsBox(IDS_NAME_LETTERS, MB_OK | MB_ICONERROR);
            return false;
        }
    }
    // Programs find a FUNC by its name: a second entry of one name could
    // never be called.
    for (int k = 1; k < kFuncs; ++k) {
        // Empty names are skipped, so unused rows do not count as duplicates. The focus goes to
        // the later row of a pair.
        for (int j = 0; j < k && !names[k].IsEmpty(); ++j) {
            if (names[j] == names[k]) {
                focusControl = IDC_FIRST_NAME + 2 * k;
                kr::plugin::SettingsBox(IDS_FUNC_NAME_REPEATED, MB_OK | MB_ICONERROR, {names[k]});
                return false;
            }
        }
    }
    return true;
}

bool CFuncBlockForm::Commit(int& focusControl)
{
    KR_TRACE(kTag);
    if (!Check(focusControl))
        return false;
    CString names[kFuncs];
    CString comments[kFuncs];
    Stored(names, comments);
    BYTE* bytes = m_pBlock->GetData();
    for (int k = 0; k < kFuncs; ++k) {
        BYTE* record = bytes + kHeaderBytes + k * kRecordBytes;
        PutField(record, kNameBytes, names[k]);
        PutField(record + kNameBytes, kCommentBytes, comments[k]);
    }
    KR_LOG_INFO(kTag, "FUNC block written");
    return true;
}

bool CFuncBlockForm::OnFuncCansel()
{
    using namespace kr::settings;

    if (!IsChanged())
        return true;
    return kr::plugin::SettingsBox(IDS_DISCARD_CHANGES, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

// Records are placed by Number, not by position in the table. Numbers outside 0 to 15 are skipped,
// since they would write outside the records; of two entries with one number the later wins.
CByteArray ToFuncBlock(const CArray<tagFuncInfo>& table)
{
    CByteArray block;
    block.SetSize(CFuncBlockForm::kBlockBytes);
    std::memset(block.GetData(), 0, static_cast<size_t>(block.GetSize()));
    for (int i = 0; i < table.GetSize(); ++i) {
        const int k = table[i].Number;
        if (k < 0 || k >= CFuncBlockForm::kFuncs)
            continue;
        BYTE* record = block.GetData() + CFuncBlockForm::kHeaderBytes + k * CFuncBlockForm::kRecordBytes;
        PutField(record, CFuncBlockForm::kNameBytes, table[i].Name);
        PutField(record + CFuncBlockForm::kNameBytes, CFuncBlockForm::kCommentBytes, table[i].Comment);
    }
    return block;
}

bool FromFuncBlock(const CByteArray& block, CArray<tagFuncInfo>& table)
{
    // The table is left as it was here, and false reads as "no name changed".
    if (block.GetSize() < CFuncBlockForm::kBlockBytes)
        return false;
    // The old names are copied before the table is resized and overwritten. They are matched by
    // Number, and a number the old table lacked counts as an empty name, so naming an unused entry
    // is a rename too.
    CArray<tagFuncInfo> old;
    old.Copy(table);
    table.SetSize(CFuncBlockForm::kFuncs);
    bool renamed = false;
    for (int k = 0; k < CFuncBlockForm::kFuncs; ++k) {
        const BYTE* record = block.GetData() + CFuncBlockForm::kHeaderBytes + k * CFuncBlockForm::kRecordBytes;
        const CString name = Field(record, CFuncBlockForm::kNameBytes);
        CString before;
        for (int i = 0; i < old.GetSize(); ++i)
            if (old[i].Number == k)
                before = old[i].Name;
        renamed = renamed || name != before;
        table[k].Number = k;
        table[k].Name = name;
        table[k].Comment = Field(record + CFuncBlockForm::kNameBytes, CFuncBlockForm::kCommentBytes);
    }
    return renamed;
}

int RegisterFunctionTable(CArray<tagFuncInfo>& table, CKRMXDoc* doc)
{
    KR_TRACE(kTag);
    CByteArray block = ToFuncBlock(table);
    // The table is written only after IDOK. A change to comments alone marks the document modified
    // without requesting a conversion.
    if (kr::GetEditorUi().RunFuncRegistration(&block) != IDOK)
        return IDCANCEL;
    const bool renamed = FromFuncBlock(block, table);
    if (renamed)
        kr::plugin::RequestWholeProjectConversion(doc);
    if (doc)
        doc->SetModifiedFlag(TRUE);
    return IDOK;
}
