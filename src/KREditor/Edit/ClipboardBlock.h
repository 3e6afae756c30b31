#pragma once
#include <cstddef>
#include <vector>

#include "CString.h"
#include "Interface/InstructionTypes.h"
#include "KREditor/KREditorExport.h"

class CCutBuffer;

// The fixed-size block in which copied ladder content travels on the
// clipboard between views, documents and running programs: a header, the
// device comments, the element records and the statement records, each
// region at a fixed offset. The block comes from outside the process, so it
// is read only after every count and text has been checked against the
// layout.
namespace kr::edit {

inline constexpr const char* kClipboardFormat = "KR_CUSTOM_FMT";

inline constexpr std::size_t kBlockSize = 1300044;
inline constexpr std::size_t kHeaderSize = 44;
inline constexpr std::size_t kDeviceOffset = 44;
inline constexpr std::size_t kDeviceSize = 32;
inline constexpr std::size_t kTextOffset = 80044;
inline constexpr std::size_t kTextSize = 256;
inline constexpr std::size_t kElementOffset = 720044;
inline constexpr std::size_t kElementSize = 204;
inline constexpr std::size_t kStatementOffset = 1230044;
inline constexpr std::size_t kStatementSize = 280;

inline constexpr int kCommentSlots = 2500;
inline constexpr int kElementSlots = 2500;
inline constexpr int kStatementSlots = 250;
// The element region has room for more, but a copy takes at most this many.
inline constexpr int kMaxElements = 2400;
// The process that wrote the block, in the first element slot that a copy
// never fills: with the document serial of the header it names the
// comments' source document across running programs.
inline constexpr std::size_t kProcessOffset = kElementOffset + kElementSize * kMaxElements;

// Cells whose copy must end on the right rail when pasted: a copy sets the
// block's output flag when it takes one.
constexpr bool MarksOutput(int s)
{
    return (s >= SymbolOut && s <= SymbolBoxMiddle) || s == SymbolOutBox || s == SymbolOutBoxInner;
}

// A cell of an element of several cells (an instruction box, a compare
// contact, an output box) that the element goes on from to its right: a copy
// whose right edge is there would cut the element, as one whose left edge is
// on a cell that continues an element to its left.
constexpr bool ElementGoesOn(int s) { return IsElementHead(s) || (ContinuesElement(s) && !IsElementTail(s)); }

// Messages: the copy is too large for the block, the block on the clipboard
// is damaged.
inline constexpr UINT kBlockTooLarge = 4103;
inline constexpr UINT kBlockDamaged = 4104;

// 0 when the buffer fits the block; kBlockTooLarge when a count exceeds its
// region or a text its field.
KREDITOR_API UINT CheckClipboardBlock(const CCutBuffer& buffer);
// The block of the buffer; kBlockTooLarge (and no block) when it does not fit.
KREDITOR_API UINT WriteClipboardBlock(const CCutBuffer& buffer, std::vector<BYTE>& block);
// Replaces the buffer's content by the block's; false, with the buffer left
// as it was, for a block that breaks the layout or whose header words
// disagree with its cells as no copy leaves them.
KREDITOR_API bool ReadClipboardBlock(const std::vector<BYTE>& block, CCutBuffer& buffer);

// Puts the buffer on the clipboard as a block. A buffer that does not fit
// gives its message, is emptied and an all-zero block goes on the
// clipboard, so that no later paste takes the content of an earlier copy.
// false when the buffer did not fit.
KREDITOR_API bool PutOnClipboard(CCutBuffer& buffer);
// Reads the clipboard's block into the buffer: 1 read, 0 no block there
// (the buffer keeps its content), -1 a damaged block (after its message;
// the buffer keeps its content).
KREDITOR_API int TakeFromClipboard(CCutBuffer& buffer);
// The header words a paste command is enabled by: whether the block is
// marked empty and how many elements it holds; false without a block.
KREDITOR_API bool PeekClipboard(int& empty, int& elements);

} // namespace kr::edit
