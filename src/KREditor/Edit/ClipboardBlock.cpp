/*
 * Packs a cut buffer into one fixed-size byte block for the clipboard and rebuilds a buffer from
 * such a block. PutOnClipboard has WriteClipboardBlock check and serialize the buffer;
 * TakeFromClipboard fetches the bytes and has ReadClipboardBlock validate them before the caller's
 * buffer changes. CWriter and CReader turn words and texts into bytes at given offsets, so the
 * write and read functions for one record type must agree on every offset. PeekClipboard looks at
 * two header words only, without building a buffer.
 */
#include "ClipboardBlock.h"

#include <cstring>

#include "Clipboard.h"
#include "EditInternal.h"
#include "Interface/CutBuffer.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Model/ContactMemZone.h"
#include "Logger.h"
#include "MessageBox.h"
#include "Resources.h"

namespace kr::edit {

namespace {

constexpr const char* kTag = "EDR_Clipboard";

// Element record fields.
constexpr std::size_t kOperandSize = 16;
constexpr std::size_t kWordTextSize = 32;
// Statement record fields.
constexpr std::size_t kCommentSize = 256;

// Writes at absolute offsets into a block that the caller has already sized and zeroed; it checks
// no bounds itself. It keeps a reference, so the vector must outlive it.
class CWriter {
public:
    explicit CWriter(std::vector<BYTE>& block) : m_block(block) { }
    // Stores the low byte first whatever the machine's byte order: 0x12345678 becomes 78 56 34 12.
    void Word(std::size_t at, DWORD value)
    {
        for (int i = 0; i < 4; ++i)
            m_block[at + i] = static_cast<BYTE>(value >> (8 * i));
    }
    // The cast keeps the bit pattern, so -1 is stored as FF FF FF FF and CReader::Int turns it
    // back into -1.
    void Int(std::size_t at, int value) { Word(at, static_cast<DWORD>(value)); }
    // The text without its zero; the block's zeros end it. Checked to fit.
    void Text(std::size_t at, const CString& text)
    {
        std::memcpy(&m_block[at], text.GetString(), static_cast<std::size_t>(text.GetLength()));
    }

private:
    std::vector<BYTE>& m_block;
};

// The counterpart of CWriter. It does not check offsets either, so callers compare the block's
// size with the layout before they read.
class CReader {
public:
    explicit CReader(const std::vector<BYTE>& block) : m_block(block) { }
    DWORD Word(std::size_t at) const
    {
        DWORD v = 0;
        // Each byte is widened to DWORD before the shift; as a plain int, a top byte of 0x80 or
        // more would be shifted into the sign bit.
        for (int i = 0; i < 4; ++i)
            v |= static_cast<DWORD>(m_block[at + i]) << (8 * i);
        return v;
    }
    int Int(std::size_t at) const { return static_cast<int>(Word(at)); }
    // A text ends at its first zero, which must lie inside its field.
    bool Text(std::size_t at, std::size_t size, CString& text) const
    {
        // The search stops at the field's end, so an unterminated text is refused instead of
        // running on into the next field.
        const void* end = std::memchr(&m_block[at], 0, size);
        if (!end)
            return false;
        const std::size_t length = static_cast<const BYTE*>(end) - &m_block[at];
        text = CString(reinterpret_cast<const char*>(&m_block[at]), static_cast<int>(length));
        return true;
    }

private:
    const std::vector<BYTE>& m_block;
};

// Strictly less, because one byte must stay for the ending zero that CReader::Text looks for: a
// 16-byte operand field takes at most 15 bytes.
bool FitsField(const CString& text, std::size_t field) { return static_cast<std::size_t>(text.GetLength()) < field; }

std::size_t ElementAt(int i) { return kElementOffset + kElementSize * static_cast<std::size_t>(i); }
std::size_t StatementAt(int i) { return kStatementOffset + kStatementSize * static_cast<std::size_t>(i); }

// Lays one element out over the 204 bytes of kElementSize; the last word starts at 200. The
// monitor indexes begin at 140 and the note at 156, so the record has room for four slots, and a
// larger kMonitorSlots would overwrite the note. Any change of an offset here must be made in
// ReadElement too.
void WriteElement(CWriter& w, std::size_t at, const CContact& e)
{
    w.Word(at + 0, e.GetBranch());
    w.Int(at + 4, e.GetLadderSymbol());
    w.Word(at + 8, e.GetInstructionCode());
    w.Text(at + 12, e.GetOperand());
    w.Text(at + 28, e.GetOperandVL());
    w.Text(at + 60, e.GetSubString());
    w.Word(at + 92, e.GetMonitorCount());
    w.Word(at + 96, e.GetAdditionalInfo());
    w.Int(at + 100, e.IsContinueToLeft());
    w.Word(at + 104, e.GetMonitorValue());
    w.Word(at + 108, e.GetMonitorOldValue());
    w.Int(at + 112, e.GetFvalflag());
    const CRect r = e.GetMyRect();
    w.Int(at + 116, r.left);
    w.Int(at + 120, r.top);
    w.Int(at + 124, r.right);
    w.Int(at + 128, r.bottom);
    w.Word(at + 132, e.GetMonitorType());
    w.Word(at + 136, e.GetOldMonitorCount());
    for (int k = 0; k < CContact::kMonitorSlots; ++k)
        w.Int(at + 140 + 4 * k, e.GetMonitorIndex(k));
    w.Text(at + 156, e.GetNote());
    w.Word(at + 188, e.GetBackColor());
    w.Int(at + 192, e.GetSpare());
    w.Int(at + 196, e.GetDflag());
    w.Int(at + 200, e.GetUflag());
}

// Returns a new element that the caller must take over, or null when a text has no end or the
// symbol is out of range. Both checks come before the allocation, so a refusal has nothing to
// free.
CContact* ReadElement(const CReader& r, std::size_t at)
{
    CString operand, typed, second, note;
    if (!r.Text(at + 12, kOperandSize, operand) || !r.Text(at + 28, kWordTextSize, typed) ||
        !r.Text(at + 60, kWordTextSize, second) || !r.Text(at + 156, kWordTextSize, note))
        return nullptr;
    // The number is tested as an int before it is cast, so no value outside the enumeration's
    // range reaches the element.
    const int symbol = r.Int(at + 4);
    if (symbol < SymbolNone || symbol > SymbolOutBoxLast)
        return nullptr;
    auto* e = new CContact;
    e->SetBranch(r.Word(at + 0));
    e->SetLadderSymbol(static_cast<LadderSymbol>(symbol));
    e->SetInstructionCode(r.Word(at + 8));
    e->SetOperand(operand);
    e->SetOperandVL(typed);
    e->SetSubString(second);
    e->SetMonitorCount(r.Word(at + 92));
    e->SetAdditionalInfo(r.Word(at + 96));
    e->SetContinueToLeft(r.Int(at + 100));
    e->SetMonitorValue(r.Word(at + 104));
    e->SetMonitorOldValue(r.Word(at + 108));
    e->SetFvalflag(r.Int(at + 112));
    e->SetMyRect(CRect(r.Int(at + 116), r.Int(at + 120), r.Int(at + 124), r.Int(at + 128)));
    e->SetMonitorType(r.Word(at + 132));
    e->SetOldMonitorCount(r.Word(at + 136));
    for (int k = 0; k < CContact::kMonitorSlots; ++k)
        e->SetMonitorIndex(k, r.Int(at + 140 + 4 * k));
    e->SetNote(note);
    e->SetBackColor(r.Word(at + 188));
    e->SetSpare(r.Int(at + 192));
    e->SetDflag(r.Int(at + 196));
    e->SetUflag(r.Int(at + 200));
    return e;
}

// The comment field runs from 20 to 275 and the break point word fills 276 to 279, the end of the
// 280-byte record.
void WriteStatement(CWriter& w, std::size_t at, const CContactMemZone& s)
{
    w.Int(at + 0, s.GetStep());
    w.Word(at + 4, s.GetTopPosition());
    w.Int(at + 8, s.IsModified());
    w.Int(at + 12, s.IsConvertError());
    w.Int(at + 16, s.GetOccupation());
    w.Text(at + 20, s.GetInlineComment());
    w.Int(at + 276, s.IsBreakPoint());
}

// As with ReadElement, the text is checked before the statement is allocated, and the caller takes
// over the result.
CContactMemZone* ReadStatement(const CReader& r, std::size_t at)
{
    CString comment;
    if (!r.Text(at + 20, kCommentSize, comment))
        return nullptr;
    auto* s = new CContactMemZone;
    s->SetBreakPoint(r.Int(at + 276));
    s->m_Step = r.Int(at + 0);
    s->SetTopPosition(r.Word(at + 4));
    s->m_Modified = r.Int(at + 8);
    s->SetConvertError(r.Int(at + 12));
    s->SetInlineComment(comment);
    return s;
}

// The kind of element of several cells a symbol belongs to, 0 for none.
int ElementKind(int s)
{
    if (IsBoxSymbol(s))
        return SymbolBox;
    if (IsCompareSymbol(s))
        return SymbolCompare;
    if (IsOutBoxSymbol(s))
        return SymbolOutBox;
    return 0;
}

// Whether a row of copied cells holds every element of several cells whole:
// a copy refuses an edge inside one, and the program it copies from keeps
// them whole.
bool WholeElements(const CArray<CContact*, CContact*>& cells, int from, int count)
{
    // The kind of the element still unfinished to the left of the current cell, 0 when there is
    // none. A box of head, middle and tail gives SymbolBox, SymbolBox, 0. A row that starts with
    // the middle fails at once, and one that ends after the head fails at the return.
    int open = 0;
    for (int i = from; i < from + count; ++i) {
        const int s = cells[i]->GetLadderSymbol();
        if (ContinuesElement(s) ? ElementKind(s) != open : open != 0)
            return false;
        open = ElementGoesOn(s) ? ElementKind(s) : 0;
    }
    return open == 0;
}

} // namespace

// Touches nothing, so it can run before any block exists. Null elements and statements are skipped
// here because WriteClipboardBlock leaves their records zero.
UINT CheckClipboardBlock(const CCutBuffer& buffer)
{
    if (buffer.GetCommentCount() > kCommentSlots || buffer.m_Elements.GetSize() > kMaxElements ||
        buffer.m_Statements.GetSize() > kStatementSlots)
        return kBlockTooLarge;
    for (int i = 0; i < buffer.GetCommentCount(); ++i)
        if (!FitsField(buffer.GetCommentDevice(i), kDeviceSize) || !FitsField(buffer.GetCommentText(i), kTextSize))
            return kBlockTooLarge;
    for (const CContact* e : buffer.m_Elements)
        if (e &&
            (!FitsField(e->GetOperand(), kOperandSize) || !FitsField(e->GetOperandVL(), kWordTextSize) ||
             !FitsField(e->GetSubString(), kWordTextSize) || !FitsField(e->GetNote(), kWordTextSize)))
            return kBlockTooLarge;
    for (const CContactMemZone* s : buffer.m_Statements)
        if (s && !FitsField(s->GetInlineComment(), kCommentSize))
            return kBlockTooLarge;
    return 0;
}

UINT WriteClipboardBlock(const CCutBuffer& buffer, std::vector<BYTE>& block)
{
    // Every later write relies on this check, since the writer would otherwise run past a field or
    // region. On refusal the caller's vector is still as it came.
    if (UINT id = CheckClipboardBlock(buffer))
        return id;
    // The zeros matter: they end every text, fill the records of missing entries and leave unused
    // slots blank.
    block.assign(kBlockSize, 0);
    CWriter w(block);
    w.Int(0, buffer.m_WholeStatements);
    w.Int(4, buffer.m_Width);
    w.Int(8, buffer.m_Height);
    w.Int(12, buffer.m_Empty);
    w.Int(16, buffer.m_HasOutput);
    w.Int(20, buffer.m_HasContinuation);
    w.Int(24, buffer.GetCommentFlag());
    w.Word(28, buffer.m_CommentSerial);
    w.Int(32, buffer.GetCommentCount());
    w.Int(36, buffer.m_Elements.GetSize());
    w.Int(40, buffer.m_Statements.GetSize());
    // The process is written only with a nonzero serial; otherwise its word stays zero.
    if (buffer.m_CommentSerial != 0)
        w.Word(kProcessOffset, buffer.m_CommentProcess);
    for (int i = 0; i < buffer.GetCommentCount(); ++i) {
        w.Text(kDeviceOffset + kDeviceSize * i, buffer.GetCommentDevice(i));
        w.Text(kTextOffset + kTextSize * i, buffer.GetCommentText(i));
    }
    // A missing element keeps its record empty.
    for (int i = 0; i < buffer.m_Elements.GetSize(); ++i)
        if (const CContact* e = buffer.m_Elements[i])
            WriteElement(w, ElementAt(i), *e);
    for (int i = 0; i < buffer.m_Statements.GetSize(); ++i)
        if (const CContactMemZone* s = buffer.m_Statements[i])
            WriteStatement(w, StatementAt(i), *s);
    return 0;
}

// Works in three stages: header counts, then all records into a local buffer, then the transfer to
// the caller's buffer. Any new check belongs before the RemoveAll that starts the last stage, or a
// refused block would cost the caller the old content.
bool ReadClipboardBlock(const std::vector<BYTE>& block, CCutBuffer& buffer)
{
    if (block.size() != kBlockSize)
        return false;
    const CReader r(block);
    const int whole = r.Int(0);
    const int width = r.Int(4);
    const int height = r.Int(8);
    const int comments = r.Int(32);
    const int elements = r.Int(36);
    const int statements = r.Int(40);
    // The counts must fit their regions, and the elements must be exactly
    // the copied rectangle, which has cells unless nothing was copied: a
    // paste walks width x height of them, the reader every row.
    if (comments < 0 || comments > kCommentSlots || elements < 0 || elements > kMaxElements || statements < 0 ||
        statements > kStatementSlots || width < 0 || height < 0 || (whole != 0 && whole != 1))
        return false;
    // The product is taken in 64 bits because both factors come from the block: 65536 x 65536
    // would wrap to 0 in 32 bits and match an element count of 0. The second test refuses a
    // rectangle such as 0 x 5, whose product is also 0.
    if (static_cast<long long>(width) * height != elements || (width == 0) != (height == 0))
        return false;
    // A copy of whole statements carries one statement record for each row and has at least one
    // row; any other copy carries none.
    if (whole == 1 ? statements != height || height == 0 : statements != 0)
        return false;

    CCutBuffer read;
    for (int i = 0; i < comments; ++i) {
        CString device, text;
        if (!r.Text(kDeviceOffset + kDeviceSize * i, kDeviceSize, device) ||
            !r.Text(kTextOffset + kTextSize * i, kTextSize, text))
            return false;
        // The text is added only when its device was accepted, so that the two lists stay paired
        // by index.
        if (read.AddCommentDevice(device))
            read.AddCommentText(text);
    }
    // The words a copy sets from the cells it took: a paste lets a block
    // whose flags deny its coils put them anywhere in a row.
    bool output = false;
    bool continuation = false;
    for (int i = 0; i < elements; ++i) {
        CContact* e = ReadElement(r, ElementAt(i));
        if (!e)
            return false;
        read.AddContact(e);
        output = output || MarksOutput(e->GetLadderSymbol());
        continuation = continuation || e->GetLadderSymbol() == SymbolContinue;
    }
    // The header flags are compared with what the cells show, not adopted, and must be exactly 0
    // or 1.
    if (r.Int(16) != (output ? 1 : 0) || r.Int(20) != (continuation ? 1 : 0))
        return false;
    for (int row = 0; row < height; ++row)
        if (!WholeElements(read.m_Elements, row * width, width))
            return false;
    // The empty mark may be 1 only without elements, but a block without elements need not carry
    // it.
    const int empty = r.Int(12);
    if (empty != 0 && (empty != 1 || elements != 0))
        return false;
    for (int i = 0; i < statements; ++i) {
        CContactMemZone* s = ReadStatement(r, StatementAt(i));
        if (!s)
            return false;
        read.AddContactMemZone(s);
    }

    // Nothing can be refused from here on, so the old content may go.
    buffer.RemoveAll();
    buffer.m_WholeStatements = whole;
    buffer.m_Width = width;
    buffer.m_Height = height;
    buffer.m_HasOutput = output ? 1 : 0;
    buffer.m_HasContinuation = continuation ? 1 : 0;
    buffer.SetCommentFlag(r.Int(24));
    buffer.SetCommentSource(r.Word(kProcessOffset), r.Word(28));
    for (int i = 0; i < read.GetCommentCount(); ++i) {
        buffer.AddCommentDevice(read.GetCommentDevice(i));
        buffer.AddCommentText(read.GetCommentText(i));
    }
    // Elements and statements move as pointers; clearing the local arrays afterwards leaves each
    // object in one buffer only.
    buffer.m_Elements.Append(read.m_Elements);
    read.m_Elements.RemoveAll();
    buffer.m_Statements.Append(read.m_Statements);
    read.m_Statements.RemoveAll();
    buffer.m_Empty = empty;
    return true;
}

bool PutOnClipboard(CCutBuffer& buffer)
{
    KR_TRACE(kTag);
    std::vector<BYTE> block;
    const UINT refused = WriteClipboardBlock(buffer, block);
    if (refused) {
        ShowMessage(refused, MB_ICONERROR);
        buffer.RemoveAll();
        // A refused write returns before sizing the block, so it is sized here. The zero block has
        // consistent counts of 0, so ReadClipboardBlock accepts it and a paste gets no cells.
        block.assign(kBlockSize, 0);
    }
    IClipboard& clipboard = GetClipboard();
    // The block is set only once the clipboard has been emptied; if that fails, nothing is put
    // there, and the result still speaks only of the fit.
    if (clipboard.Empty())
        clipboard.SetData(kClipboardFormat, block);
    return refused == 0;
}

int TakeFromClipboard(CCutBuffer& buffer)
{
    KR_TRACE(kTag);
    std::vector<BYTE> block;
    if (!GetClipboard().GetData(kClipboardFormat, block))
        return 0;
    // Only a block that was found but refused gives a message; a clipboard without this format
    // returns 0 silently.
    if (!ReadClipboardBlock(block, buffer)) {
        KR_LOG_INFO(kTag, "a clipboard block of " << block.size() << " bytes was not read");
        ShowMessage(kBlockDamaged, MB_ICONERROR);
        return -1;
    }
    return 1;
}

// Needs just the 44 header bytes and reports the two words unchecked, so they serve as a hint;
// ReadClipboardBlock decides whether the content is usable. Both outputs are 0 when it returns
// false.
bool PeekClipboard(int& empty, int& elements)
{
    empty = 0;
    elements = 0;
    std::vector<BYTE> block;
    if (!GetClipboard().GetData(kClipboardFormat, block) || block.size() < kHeaderSize)
        return false;
    const CReader r(block);
    empty = r.Int(12);
    elements = r.Int(36);
    return true;
}

} // namespace kr::edit
