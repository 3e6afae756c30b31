// Comments of a program read back from the controller: device and label
// comments into the comment database, inline comments and coil notes into
// the program's statements.
#include <algorithm>
#include <string>

#include "Gbk.h"
#include "Interface/KRMXApp.h"
#include "Interface/KRMXDoc.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Coupler/TCoupler.h"
#include "Logger.h"
#include "Registry.h"
#include "Upload.h"

namespace {

constexpr const char* kTag = "EDR_UploadComment";
// Bit 3 of the conversion options: save after conversion.
constexpr DWORD kSaveAfterConversion = 8;
// A device's comment list is one text per number; no device area is larger.
constexpr DWORD kMaxDeviceNumbers = 0x100000;

// Little-endian unsigned number of at most n bytes at p.
unsigned long long Number(const BYTE* p, long long n, long long width)
{
    unsigned long long v = 0;
    // Stops at the smaller of field size and width, ignoring higher bytes. The bytes 34 12 (hex)
    // give 0x1234 with width 2 but 0x34 with width 1.
    for (long long i = 0; i < n && i < width; ++i)
        v |= static_cast<unsigned long long>(p[i]) << (8 * i);
    return v;
}

// A zero-padded name field.
CString NameField(const BYTE* p, long long size)
{
    std::string text;
    // A name that fills its whole field has no terminating zero, so the size ends it.
    for (long long i = 0; i < size && p[i] != 0; ++i)
        text.push_back(static_cast<char>(p[i]));
    return CString(text.c_str());
}

// The text field of a record: bytes, or UTF-16 units converted to GBK
// whole, so that no double-byte character is cut.
CString TextField(const BYTE* p, int limit, int charSize)
{
    // The limit counts characters, not bytes: a limit of 16 covers 32 bytes here, each unit low
    // byte first.
    if (charSize == 2) {
        std::u16string units;
        for (int i = 0; i < limit; ++i) {
            char16_t u = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
            if (u == 0)
                break;
            units.push_back(u);
        }
        return CString(kr::Utf16ToGbk(units).c_str());
    }
    std::string text;
    for (int i = 0; i < limit && p[i] != 0; ++i)
        text.push_back(static_cast<char>(p[i]));
    return CString(text.c_str());
}

void DropFront(CByteArray* bytes, long long n)
{
    auto& v = bytes->Std();
    // The count is clamped to the array's size, so asking for more than is left empties it.
    v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min<long long>(n, bytes->GetSize())));
}

} // namespace

namespace kr {

// A record is its head fields followed by a text of fixed length. With head fields 4 and 2, a
// limit of 16 and a character size of 2, the head is 6 and the record 38 bytes.
bool CommentLayout::Sizes(int kind, long long& head, long long& record) const
{
    // Indexes into Head for each kind; -1 marks kind 3, whose head is a single field.
    static constexpr int kHeads[4][2] = {{0, 1}, {2, 3}, {4, -1}, {5, 6}};
    if (kind < 1 || kind > 4)
        return false;
    const int* h = kHeads[kind - 1];
    head = Head[h[0]] + (h[1] >= 0 ? Head[h[1]] : 0);
    const int limit = Limit[kind - 1];
    // A head of 0 passes even with a limit of 0, because it marks a section the controller does
    // not send.
    if (head < 0 || (head > 0 && limit < 1))
        return false;
    record = static_cast<long long>(limit) * CharSize + head;
    return true;
}

CommentLayout GetCommentLayout(CTCoupler* coupler)
{
    CommentLayout layout;
    CCustomDLL* binding = coupler ? coupler->GetCustomDLL() : nullptr;
    // The default layout has only zero heads, so ExtractCommentData takes every section as absent.
    if (!binding)
        return layout;
    layout.CharSize = binding->IsUniCode() ? 2 : 1;
    int* l = layout.Limit;
    binding->GetCommentStringLimit(&l[0], &l[1], &l[2], &l[3]);
    int* v = layout.Head;
    binding->GetCommentHeadSize(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
    layout.WideStep = binding->GetCommentFlag(0) == 1;
    return layout;
}

int ExtractCommentData(CByteArray* block, CByteArray* section, int kind, const CommentLayout& layout)
{
    long long head = 0, record = 0;
    if (!block || !section || !layout.Sizes(kind, head, record))
        return 0;
    // An absent section has no record count in the block either, so nothing is consumed and the
    // call succeeds.
    if (head == 0)
        return 1;
    if (block->GetSize() < 2)
        return 0;
    // The section starts with its record count, low byte first: the bytes 2 and 1 mean 258
    // records. The 64-bit type keeps the product with the record size from overflowing an int.
    const long long count = block->GetAt(0) + 256LL * block->GetAt(1);
    const long long size = record * count;
    // Tested before anything is copied or cut, so a block that is too short is left unchanged.
    if (block->GetSize() < size + 2)
        return 0;
    section->Std().insert(section->Std().end(), block->Std().begin() + 2,
                          block->Std().begin() + 2 + static_cast<std::ptrdiff_t>(size));
    // Removing the count and the records brings the next section's count to the front, so the
    // kinds must be extracted in ascending order.
    DropFront(block, size + 2);
    return 1;
}

int UploadOmComment(CByteArray* section, CTCoupler* coupler, const CommentLayout& layout)
{
    KR_TRACE(kTag);
    long long head = 0, record = 0;
    CCustomDLL* binding = coupler ? coupler->GetCustomDLL() : nullptr;
    if (!section || !binding || !layout.Sizes(1, head, record))
        return 0;
    const long long nameSize = layout.Head[0];
    const long long numberSize = layout.Head[1];
    while (section->GetSize() > 0) {
        // A remainder shorter than one record is a failure here, while the other three sections
        // ignore it. The test on the record size also keeps the loop from running without
        // consuming anything.
        if (section->GetSize() < record || record <= 0)
            return 0;
        const CString name = NameField(section->GetData(), nameSize);
        if (name.IsEmpty())
            return 0;
        CString lowest;
        binding->GetOMMin(name, &lowest);
        tagOPERAND_INFO info;
        // The name with its lowest number forms a complete operand for the plug-in to analyse. The
        // answer's MaxNumber sizes the list below, so it is bounded before memory is taken for it.
        if (binding->AnalyseOperand(name + lowest, &info, CString()) != 0 || info.MaxNumber >= kMaxDeviceNumbers)
            return 0;
        CStringArray comments;
        // One entry per number from 0 to MaxNumber; numbers without a record stay empty and are
        // handed over that way.
        comments.SetSize(static_cast<int>(info.MaxNumber) + 1);
        // The records of one device follow each other; a device is known by
        // its whole name field.
        const std::vector<BYTE> nameBytes(section->GetData(), section->GetData() + nameSize);
        // The name is compared with a copy because DropFront shifts the section's bytes after each
        // record.
        while (section->GetSize() >= record && std::equal(nameBytes.begin(), nameBytes.end(), section->GetData())) {
            const BYTE* r = section->GetData();
            const unsigned long long number = Number(r + nameSize, numberSize, 2);
            // Keeps the index within the list. The device being read is then not stored, but
            // devices handed over in earlier rounds keep their new comments.
            if (number > info.MaxNumber)
                return 0;
            comments[static_cast<int>(number)] = TextField(r + head, layout.Limit[0], layout.CharSize);
            DropFront(section, record);
        }
        coupler->SetAllComment(name, &comments);
    }
    return 1;
}

int UploadLabelComment(CByteArray* section, CTCoupler* coupler, const CommentLayout& layout)
{
    KR_TRACE(kTag);
    long long head = 0, record = 0;
    CCustomDLL* binding = coupler ? coupler->GetCustomDLL() : nullptr;
    if (!section || !binding || !layout.Sizes(2, head, record))
        return 0;
    const long long nameSize = layout.Head[2];
    while (record > 0 && section->GetSize() >= record) {
        const BYTE* r = section->GetData();
        CString name = NameField(r, nameSize);
        if (name.IsEmpty()) {
            // The pointer device of the plug-in's table.
            const tagMEMORY_TABLE* row = binding->GetOperandTable(nullptr);
            // The table ends at a row without a name, so the search stops there when it has no
            // pointer device.
            while (row && row->OmName && row->Kind != MemKindPointer)
                ++row;
            if (!row || !row->OmName)
                return 0;
            name = row->OmName;
        }
        CString label;
        // At most one byte of the number field is used, so label numbers run from 0 to 255. Name P
        // with byte 12 gives P12.
        label.Format("%s%u", name.GetString(), static_cast<unsigned>(Number(r + nameSize, layout.Head[3], 1)));
        coupler->SetComment(label, TextField(r + head, layout.Limit[1], layout.CharSize), 0);
        DropFront(section, record);
    }
    return 1;
}

// Finds the first statement whose range of steps holds the given one. A statement at step 10 with
// occupation 3 holds 10, 11 and 12; with occupation 0 it still holds 10. Statements with a
// negative step are passed over.
int RowOfStep(CKRMXDoc* doc, long long step)
{
    if (!doc || !doc->m_pContactMemZoneArray || step < 0)
        return -1;
    CContactMemZoneArray& rows = *doc->m_pContactMemZoneArray;
    for (int i = 0; i < rows.GetSize(); ++i) {
        const int first = rows[i]->GetStep();
        const int occupation = rows[i]->GetOccupation();
        if (first >= 0 && step >= first && step < static_cast<long long>(first) + std::max(occupation, 1))
            return i;
    }
    return -1;
}

int UploadInlineComment(CByteArray* section, CKRMXDoc* doc, const CommentLayout& layout)
{
    KR_TRACE(kTag);
    long long head = 0, record = 0;
    if (!section || !doc || !layout.Sizes(3, head, record))
        return 0;
    // Upper bound on the step bytes read; a smaller head field still limits them further.
    const int width = layout.WideStep ? 4 : 2;
    while (record > 0 && section->GetSize() >= record) {
        const BYTE* r = section->GetData();
        // A record for a step outside the program has no statement to go to.
        const int row = RowOfStep(doc, static_cast<long long>(Number(r, layout.Head[4], width)));
        if (row >= 0)
            doc->GetContactMemZone(row)->SetInlineComment(TextField(r + head, layout.Limit[2], layout.CharSize));
        DropFront(section, record);
    }
    return 1;
}

int UploadRemark(CByteArray* section, CKRMXDoc* doc, const CommentLayout& layout)
{
    KR_TRACE(kTag);
    long long head = 0, record = 0;
    if (!section || !doc || !layout.Sizes(4, head, record))
        return 0;
    const int width = layout.WideStep ? 4 : 2;
    while (record > 0 && section->GetSize() >= record) {
        const BYTE* r = section->GetData();
        const int row = RowOfStep(doc, static_cast<long long>(Number(r, layout.Head[5], width)));
        if (row >= 0) {
            // The second head field counts rows down from the statement that holds the step: a
            // step in row 5 with offset 2 puts the note on row 7.
            const long long target = row + static_cast<long long>(Number(r + layout.Head[5], layout.Head[6], width));
            CContact* output = target < doc->GetContactMemZoneSize()
                ? doc->GetContact(doc->GetColumns(), static_cast<int>(target))
                : nullptr;
            // A target past the last row, or without a contact in the output column, fails the
            // section, whereas a step outside the program only skips its record.
            if (!output)
                return 0;
            output->SetNote(TextField(r + head, layout.Limit[3], layout.CharSize));
        }
        DropFront(section, record);
    }
    return 1;
}

int LoadCommentBlock(CByteArray* block, CKRMXDoc* doc, const CommentLayout& layout)
{
    KR_TRACE(kTag);
    CTCoupler* coupler = doc ? doc->GetCoupler() : nullptr;
    CKRMXView* view = doc ? dynamic_cast<CKRMXView*>(doc->GetFirstView()) : nullptr;
    if (!block || !coupler || !view)
        return 0;
    // The program is converted without being saved, so that its statements
    // carry their steps; the user's option is as it was afterwards.
    const CString key = EditorString(130) + EditorString(132);
    const DWORD options = ReadRegDword(HKEY_CURRENT_USER, key.GetString(), "Conversion");
    // Clears bit 3 alone and keeps the other options: 13 becomes 5 for the conversion.
    WriteRegDword(HKEY_CURRENT_USER, key.GetString(), "Conversion", options & ~kSaveAfterConversion);
    // Must come before the sections are applied, because RowOfStep finds statements by the steps
    // set here.
    coupler->ConvertLadder(view);
    WriteRegDword(HKEY_CURRENT_USER, key.GetString(), "Conversion", options);

    CByteArray sections[4];
    // All four sections are cut before the first is applied, so a malformed block changes no
    // comment, although the sections already cut are gone from it.
    for (int kind = 1; kind <= 4; ++kind)
        if (!ExtractCommentData(block, &sections[kind - 1], kind, layout))
            return 0;
    // Stops at the first section that fails; what earlier sections applied is not taken back.
    if (!UploadOmComment(&sections[0], coupler, layout) || !UploadLabelComment(&sections[1], coupler, layout) ||
        !UploadInlineComment(&sections[2], doc, layout) || !UploadRemark(&sections[3], doc, layout))
        return 0;
    CCustomDLL* binding = coupler->GetCustomDLL();
    if (binding && binding->GetUploadFlag(0) == 1) {
        doc->SetStatusBar(0);
        view->m_StatusRefresh = 0;
    } else {
        // Marks every statement but the last as modified, so a document with a single statement
        // marks none.
        for (int i = 0; i + 1 < doc->GetContactMemZoneSize(); ++i)
            doc->GetContactMemZone(i)->SetModified(1);
    }
    return 1;
}

} // namespace kr

int LoadComment(CByteArray* block, CDocument* document)
{
    KR_TRACE(kTag);
    // A null document or one of another class gives null here and ends in 0.
    auto* doc = dynamic_cast<CKRMXDoc*>(document);
    CTCoupler* coupler = doc ? doc->GetCoupler() : nullptr;
    return coupler ? kr::LoadCommentBlock(block, doc, kr::GetCommentLayout(coupler)) : 0;
}

int GetUploadFlagLadder(int index, CDocument* document)
{
    auto* doc = dynamic_cast<CKRMXDoc*>(document);
    CTCoupler* coupler = doc ? doc->GetCoupler() : nullptr;
    CCustomDLL* binding = coupler ? coupler->GetCustomDLL() : nullptr;
    // A 0 can also mean that there is no binding, so it does not prove that the plug-in answered.
    return binding ? binding->GetUploadFlag(index) : 0;
}
