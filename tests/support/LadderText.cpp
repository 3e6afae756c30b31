/*
 * Turns a short text notation into rows of ladder cells and back, so that tests can state and
 * compare programs as strings. MakeRow splits off a leading label and has Parser read the rest:
 * branch marks, a token, then suffixes. RowText walks a row the other way, with a short token
 * where the cell's texts fit one and the generic @ form elsewhere. Both sides share the symbol
 * table and take ContinuesElement as the normal left flag, so a change to the notation has to be
 * made in both.
 */
#include "LadderText.h"

#include <cstring>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace krtest {

namespace {

// The names of the symbols, in the order of their values.
const char* const kSymbolNames[] = {
    "None",          "Contact",     "ContactNot", "Rising",        "RisingNot",     "Falling",
    "FallingNot",    "Inv",         "Mep",        "Mef",           "Out",           "OutH",
    "OutHS",         "OneCell",     "Box",        "BoxMiddle",     "BoxLast",       "Reserved17",
    "Line",          "Reserved19",  "Continue",   "ContinueFirst", "RowContinue",   "Compare",
    "CompareMiddle", "CompareLast", "OutBox",     "OutBoxInner",   "OutBoxClosing", "OutBoxLast",
};
// Values from this count up have no name; Generic writes them as numbers and the @ token reads
// such numbers back.
constexpr int kSymbolCount = static_cast<int>(std::size(kSymbolNames));

// The caller owns the cell. Its left flag starts at the symbol's normal value, which is why the
// text marks just the exceptions, with '!'.
CContact* NewCell(LadderSymbol symbol, const std::string& operand = std::string())
{
    auto* c = new CContact;
    c->SetLadderSymbol(symbol);
    c->SetOperand(CString(operand));
    c->SetContinueToLeft(ContinuesElement(symbol) ? 1 : 0);
    return c;
}

std::vector<std::string> SplitWords(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

[[noreturn]] void Bad(const std::string& text, size_t at)
{
    throw std::invalid_argument("bad ladder text at " + std::to_string(at) + ": " + text);
}

// Reads its text once from front to back; the text is held by reference and has to outlive the
// parser.
class Parser {
public:
    explicit Parser(const std::string& text) : m_text(text) { }

    // The cells belong to the caller. The width is a minimum: shorter rows are filled up, longer
    // ones are not cut.
    std::vector<CContact*> Cells(int width)
    {
        std::vector<CContact*> cells;
        try {
            Read(cells);
        } catch (...) {
            // Until Cells returns, nothing else holds these cells, so they are freed before the
            // error goes on.
            for (CContact* c : cells)
                delete c;
            throw;
        }
        // With width 5, "[X0] ~ (Y0)" gives two cells and a fill position of 1; three line cells
        // go in there, leaving the coil in the last column. Of several '~' the last one counts.
        if (m_fillAt != std::string::npos) {
            std::vector<CContact*> lines;
            while (static_cast<int>(cells.size() + lines.size()) < width)
                lines.push_back(NewCell(SymbolLine));
            cells.insert(cells.begin() + static_cast<long>(m_fillAt), lines.begin(), lines.end());
        }
        while (static_cast<int>(cells.size()) < width)
            cells.push_back(NewCell(SymbolNone));
        return cells;
    }

private:
    bool AtEnd() const { return m_i >= m_text.size(); }
    char Peek() const { return AtEnd() ? '\0' : m_text[m_i]; }
    bool Take(char c)
    {
        if (Peek() != c)
            return false;
        ++m_i;
        return true;
    }
    // The text up to the closing character, which is passed over.
    std::string Until(char close)
    {
        const size_t end = m_text.find(close, m_i);
        if (end == std::string::npos)
            Bad(m_text, m_i);
        std::string inner = m_text.substr(m_i, end - m_i);
        m_i = end + 1;
        return inner;
    }
    // The text up to a blank, a suffix or one of stops.
    std::string Word(const char* stops = "")
    {
        // The ending character is left unread, and the word may be empty: a bare '>' makes a cell
        // without an operand.
        const size_t start = m_i;
        while (!AtEnd() && Peek() != ' ' && Peek() != '!' && Peek() != '^' && !std::strchr(stops, Peek()))
            ++m_i;
        return m_text.substr(start, m_i - start);
    }

    void Read(std::vector<CContact*>& cells)
    {
        while (!AtEnd()) {
            if (Take(' '))
                continue;
            UINT bits = 0;
            // No token begins with one of these letters or '|', so they can stand directly before
            // it. 'b' and '|' set the same bits; RowText writes '|' on the first cell and 'b'
            // later.
            for (char c = Peek(); c == 'u' || c == 'd' || c == 'b' || c == '|'; c = Peek()) {
                bits |= c == 'u' ? kLineUp : c == 'd' ? kLineDown : kLeftRail;
                ++m_i;
            }
            const size_t first = cells.size();
            const size_t at = m_i;
            if (Take('~')) {
                m_fillAt = cells.size();
                continue;
            }
            Token(cells);
            // An unknown character, marks with no token after them and an empty {} add no cell,
            // and must be refused before cells[first] is read.
            if (cells.size() == first)
                Bad(m_text, at);
            // Marks and suffixes belong to the token's first cell: in "u{MOV D0 D1}" just the MOV
            // cell gets kLineUp.
            CContact* head = cells[first];
            head->SetBranch(bits);
            if (Take('!'))
                head->SetContinueToLeft(head->IsContinueToLeft() ? 0 : 1);
            // '^' adds further branch bits, as a decimal number, to those of the marks, and has to
            // follow '!' when both are used.
            if (Take('^'))
                head->SetBranch(bits | static_cast<UINT>(std::stoul(Word())));
            if (!AtEnd() && Peek() != ' ')
                Bad(m_text, m_i);
        }
    }

    void Token(std::vector<CContact*>& cells)
    {
        if (Take('.')) {
            cells.push_back(NewCell(SymbolNone));
        } else if (Take('-')) {
            cells.push_back(NewCell(SymbolLine));
        } else if (Take('[')) {
            std::string inner = Until(']');
            // The edge sign comes off before the slash is looked for, so "[+/X0]" gives
            // SymbolRisingNot with operand X0, while "[/+X0]" gives SymbolContactNot with operand
            // +X0.
            const char edge = inner.empty() ? '\0' : inner[0];
            if (edge == '+' || edge == '-')
                inner.erase(0, 1);
            const bool inverted = !inner.empty() && inner[0] == '/';
            if (inverted)
                inner.erase(0, 1);
            LadderSymbol s = edge == '+' ? (inverted ? SymbolRisingNot : SymbolRising)
                : edge == '-'            ? (inverted ? SymbolFallingNot : SymbolFalling)
                                         : (inverted ? SymbolContactNot : SymbolContact);
            cells.push_back(NewCell(s, inner));
        } else if (Take('(')) {
            std::vector<std::string> w = SplitWords(Until(')'));
            if (w.empty() || w.size() > 2)
                Bad(m_text, m_i);
            CContact* coil = NewCell(SymbolOut, w[0]);
            if (w.size() > 1)
                coil->SetSubString(CString(w[1]));
            cells.push_back(coil);
        } else if (Take('#')) {
            if (!Take('{'))
                Bad(m_text, m_i);
            cells.push_back(NewCell(SymbolOneCell, Until('}')));
        } else if (Peek() == '{' || Peek() == '?') {
            const bool compare = Take('?');
            if (!Take('{'))
                Bad(m_text, m_i);
            std::vector<std::string> w = SplitWords(Until('}'));
            // "{MOV D0 D1}" becomes SymbolBox, SymbolBoxMiddle and SymbolBoxLast; a single word is
            // a head alone, as k == 0 is tested first.
            for (size_t k = 0; k < w.size(); ++k) {
                LadderSymbol s = k == 0 ? (compare ? SymbolCompare : SymbolBox)
                    : k + 1 == w.size() ? (compare ? SymbolCompareLast : SymbolBoxLast)
                                        : (compare ? SymbolCompareMiddle : SymbolBoxMiddle);
                cells.push_back(NewCell(s, w[k]));
            }
        } else if (Take('>')) {
            cells.push_back(NewCell(SymbolContinue, Word()));
        } else if (Take('<')) {
            cells.push_back(NewCell(SymbolContinueFirst, Word()));
        } else if (Take('@')) {
            const std::string name = Word(":/");
            int symbol = -1;
            for (int s = 0; s < kSymbolCount; ++s)
                if (name == kSymbolNames[s])
                    symbol = s;
            if (symbol < 0 && !name.empty() && name.find_first_not_of("0123456789") == std::string::npos)
                symbol = std::stoi(name);
            if (symbol < 0)
                Bad(m_text, m_i);
            CContact* c = NewCell(static_cast<LadderSymbol>(symbol), Take(':') ? Word("/") : std::string());
            if (Take('/'))
                c->SetSubString(CString(Word()));
            cells.push_back(c);
        }
    }

    const std::string& m_text;
    size_t m_i = 0;
    size_t m_fillAt = std::string::npos;
};

// A word that reads back as one: no blank and none of the notation's marks.
bool Plain(const std::string& word, const char* marks = "")
{
    return !word.empty() && word.find_first_of(std::string(" !^{}") + marks) == std::string::npos;
}

std::string Generic(const CContact* c)
{
    const int s = c->GetLadderSymbol();
    std::string out = "@" + (s >= 0 && s < kSymbolCount ? std::string(kSymbolNames[s]) : std::to_string(s));
    const std::string op = c->GetOperand().Std();
    const std::string sub = c->GetSubString().Std();
    // The ':' is written even before an empty operand when a substring follows, as in "@Out:/K5".
    if (!op.empty() || !sub.empty())
        out += ":" + op;
    if (!sub.empty())
        out += "/" + sub;
    return out;
}

// The cells from `at` that make up one box or compare contact token, or 0.
int GroupLength(const CContactMemZone* row, int at, LadderSymbol middle, LadderSymbol last)
{
    int n = 1;
    for (; at + n < row->GetSize(); ++n) {
        const CContact* c = row->GetAt(at + n);
        const LadderSymbol s = c->GetLadderSymbol();
        if (s != middle && s != last)
            break;
        // A group's text has marks for its head only, so a later cell with anything more to say
        // ends the group and the head is written alone.
        if (c->GetBranch() != 0 || !c->IsContinueToLeft() || !c->GetSubString().IsEmpty() ||
            !Plain(c->GetOperand().Std()))
            break;
        if (s == last)
            return n + 1;
    }
    // Middle cells without a last one do not make a token: the head stands alone.
    return 1;
}

// The token of the cells from `at`; `used` takes how many it covers.
std::string Token(const CContactMemZone* row, int at, int& used)
{
    const CContact* c = row->GetAt(at);
    const std::string op = c->GetOperand().Std();
    const bool noSub = c->GetSubString().IsEmpty();
    used = 1;
    // A short form is returned when it can hold the cell's texts; each break leads on to Generic.
    switch (c->GetLadderSymbol()) {
    case SymbolNone:
        if (op.empty() && noSub)
            return ".";
        break;
    case SymbolLine:
        if (op.empty() && noSub)
            return "-";
        break;
    case SymbolContact:
    case SymbolContactNot:
    case SymbolRising:
    case SymbolRisingNot:
    case SymbolFalling:
    case SymbolFallingNot: {
        // A leading '+', '-' or '/' would be read back as an edge or inversion mark. Plain also
        // rejects an empty operand, so op[0] is there to look at.
        if (!noSub || !Plain(op, "[]") || op[0] == '+' || op[0] == '-' || op[0] == '/')
            break;
        const LadderSymbol s = c->GetLadderSymbol();
        const std::string edge = s == SymbolRising || s == SymbolRisingNot ? "+"
            : s == SymbolFalling || s == SymbolFallingNot                  ? "-"
                                                                           : "";
        const bool inverted = s == SymbolContactNot || s == SymbolRisingNot || s == SymbolFallingNot;
        return "[" + edge + (inverted ? "/" : "") + op + "]";
    }
    case SymbolOut: {
        const std::string sub = c->GetSubString().Std();
        if (Plain(op, "()") && (noSub || Plain(sub, "()")))
            return "(" + op + (noSub ? "" : " " + sub) + ")";
        break;
    }
    case SymbolOneCell:
        if (noSub && op.find('}') == std::string::npos)
            return "#{" + op + "}";
        break;
    case SymbolBox:
    case SymbolCompare: {
        if (!noSub || !Plain(op))
            break;
        const bool compare = c->GetLadderSymbol() == SymbolCompare;
        // used lets RowText step over the whole group; without a complete one it is 1 and the
        // cells after the head are written one by one.
        used = compare ? GroupLength(row, at, SymbolCompareMiddle, SymbolCompareLast)
                       : GroupLength(row, at, SymbolBoxMiddle, SymbolBoxLast);
        std::string out = compare ? "?{" : "{";
        for (int k = 0; k < used; ++k)
            out += (k ? " " : "") + row->GetAt(at + k)->GetOperand().Std();
        return out + "}";
    }
    case SymbolContinue:
    case SymbolContinueFirst:
        if (noSub && (op.empty() || Plain(op)))
            return (c->GetLadderSymbol() == SymbolContinue ? ">" : "<") + op;
        break;
    default: break;
    }
    return Generic(c);
}

} // namespace

std::vector<CContact*> ParseCells(const std::string& text, int width) { return Parser(text).Cells(width); }

CContactMemZone* MakeRow(const std::string& text, int width, CKRMXDoc* doc)
{
    std::string cells = text;
    std::string label;
    const size_t start = text.find_first_not_of(' ');
    const size_t end = text.find(' ', start);
    const std::string first = start == std::string::npos ? std::string() : text.substr(start, end - start);
    // "P1: [X0]" gives label P1. A word that starts with '@' is a cell, such as "@Out:", and a
    // lone ':' is no label.
    if (first.size() > 1 && first.back() == ':' && first[0] != '@') {
        label = first.substr(0, first.size() - 1);
        cells = end == std::string::npos ? std::string() : text.substr(end);
    }
    auto* row = new CContactMemZone;
    row->SetDocument(doc);
    row->SetKeyString(CString(label));
    for (CContact* c : ParseCells(cells, width))
        row->Add(c);
    // Only with a document is the left rail added; otherwise the first cell has just the bits its
    // text asks for.
    if (doc && row->GetSize() > 0)
        row->GetAt(0)->SetBranch(row->GetAt(0)->GetBranch() | kLeftRail);
    return row;
}

std::string RowText(const CContactMemZone* row)
{
    std::string out = row->GetKeyString().IsEmpty() ? "" : row->GetKeyString().Std() + ":";
    for (int i = 0; i < row->GetSize();) {
        const CContact* c = row->GetAt(i);
        if (!out.empty())
            out += ' ';
        const UINT bits = c->GetBranch();
        const UINT lines = bits & kLeftRail;
        if (i == 0 && lines == kLeftRail)
            out += '|';
        else
            out += lines == kLineUp ? "u" : lines == kLineDown ? "d" : lines == kLeftRail ? "b" : "";
        int used = 1;
        out += Token(row, i, used);
        // '!' marks a left flag that differs from the symbol's normal one; Read restores it by
        // flipping the flag.
        if ((c->IsContinueToLeft() != 0) != ContinuesElement(c->GetLadderSymbol()))
            out += '!';
        // Bits outside kLeftRail have no letter, so they go out in decimal after '^', where Read
        // adds them back.
        if (bits & ~kLeftRail)
            out += "^" + std::to_string(bits & ~kLeftRail);
        i += used;
    }
    return out;
}

std::vector<std::string> BlockText(const CContactMemZoneArray* rows)
{
    std::vector<std::string> out;
    for (const CContactMemZone* r : *rows)
        out.push_back(RowText(r));
    return out;
}

void DeleteRows(CContactMemZoneArray& rows)
{
    for (CContactMemZone* r : rows)
        delete r;
    // Emptied after the rows are deleted, so that no stale pointer is left and a second call does
    // nothing.
    rows.RemoveAll();
}

std::unique_ptr<Rows> MakeBlock(std::initializer_list<std::string> rows)
{
    auto block = std::make_unique<Rows>();
    for (const std::string& r : rows)
        block->Add(MakeRow(r));
    return block;
}

} // namespace krtest
