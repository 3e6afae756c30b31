#pragma once
#include <algorithm>
#include <string_view>
#include <vector>

#include "CString.h"

struct tagOPERAND_INFO;
class CContactMemZone;

// Helpers shared by the editing sources of the editor object.
namespace kr::edit {

template <typename List> bool IsOneOf(const CString& text, const List& list)
{
    return std::find(std::begin(list), std::end(list), std::string_view(text.Std())) != std::end(list);
}

// Deletes the records and empties the list.
void DeleteOperands(std::vector<tagOPERAND_INFO*>& operands);

// The first cell of the element that the cell at x belongs to.
int ElementStart(const CContactMemZone* row, int x);

// Shows a message of the editor's string table; the box's answer.
int ShowMessage(UINT id, UINT type);

} // namespace kr::edit
