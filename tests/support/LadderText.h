#pragma once
// Ladder statements written as text, for building rows in tests and reading
// them back for comparison.
//
// A row is its cells from left to right, one token per cell, separated by
// blanks; a box or a compare contact is one token for all of its cells:
//
//   .              empty cell               -              horizontal line
//   [X0]  [/X0]    contact, closed contact
//   [+X0] [+/X0]   rising-edge contact, inverted
//   [-X0] [-/X0]   falling-edge contact, inverted
//   (Y0)           coil; (T0 K100) a coil with its set value
//   {MOV K10 D0}   instruction box, one cell per word ({MOV} a box cut off
//                  before its last cell)
//   ?{LD= D0 K10}  compare contact, one cell per word
//   #{END}         one-cell instruction: the cell holds the whole text
//   >5  <5         continuation mark with its number: at the end of a row,
//                  in the first column
//   @Name:X0/K10   any cell by the name of its symbol (@Inv, @OutH:T0/K10,
//                  @RowContinue, @BoxMiddle:D0 ...), with operand and set value
//   ~              when building a row of a given width: horizontal lines up
//                  to the width
//
// In front of a token, the vertical lines at the cell's left edge: u (up to
// the row above), d (down to the row below), b (both); | is the left rail,
// both lines, and is how the first cell's rail reads back. Behind a token, !
// marks a cell whose continues-left flag is not the one its symbol implies
// (the cells after the first of a box or compare contact continue it), and
// ^n vertical bits other than the two lines. A row may start with its label:
// "P10: [X0] (Y0)".
//
// Reading back writes every cell, so the row's width shows, and gives the
// text a row is built from, with ~ spelled out.
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "KREditor/Model/ContactMemZone.h"

class CKRMXDoc;

namespace krtest {

// The cells of a text, padded with empty cells to width; the caller owns them.
std::vector<CContact*> ParseCells(const std::string& text, int width = 0);
// A statement of the cells of a text. With a document the statement belongs
// to it and its first cell carries the left rail, as the document makes them.
CContactMemZone* MakeRow(const std::string& text, int width = 0, CKRMXDoc* doc = nullptr);

// The text of a statement, and of each statement of a block.
std::string RowText(const CContactMemZone* row);
std::vector<std::string> BlockText(const CContactMemZoneArray* rows);

void DeleteRows(CContactMemZoneArray& rows);

// A block that owns its statements.
struct Rows : CContactMemZoneArray {
    Rows() = default;
    Rows(std::initializer_list<CContactMemZone*> rows)
    {
        for (CContactMemZone* r : rows)
            Add(r);
    }
    ~Rows() { DeleteRows(*this); }
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;
};

// A block of one statement per text, each as wide as its cells.
std::unique_ptr<Rows> MakeBlock(std::initializer_list<std::string> rows);

} // namespace krtest
