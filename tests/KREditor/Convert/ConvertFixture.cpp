#include "ConvertFixture.h"

#include <sstream>

#include "KREditor/Coupler/TCoupler.h"

namespace krtest {

namespace {

struct SettingsBlock {
    DownloadInfo info;
    ProjectParamTable params;
    CDeviceAreas areas;
    SettingsBlock() { areas.InitDefaultDeviceTable(info, params); }
};

// One block for the whole run: the plug-in keeps a pointer to its device table.
SettingsBlock& Settings()
{
    static SettingsBlock block;
    return block;
}

CContact* NewCell(LadderSymbol symbol, const std::string& operand = std::string(), UINT branch = 0)
{
    auto* c = new CContact;
    c->SetLadderSymbol(symbol);
    c->SetOperand(CString(operand));
    c->SetBranch(branch);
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

} // namespace

std::vector<CContact*> ParseCells(const std::string& text, int width)
{
    std::vector<CContact*> cells;
    size_t fillAt = std::string::npos;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        UINT bits = 0;
        for (; i < text.size() && (text[i] == 'u' || text[i] == 'd' || text[i] == 'b'); ++i)
            bits |= text[i] == 'u' ? 1u : text[i] == 'd' ? 2u : 3u;
        const char c = text[i];
        auto until = [&](char close) {
            size_t end = text.find(close, i);
            std::string inner = text.substr(i + 1, end - i - 1);
            i = end + 1;
            return inner;
        };
        if (c == '.') {
            cells.push_back(NewCell(SymbolNone, "", bits));
            ++i;
        } else if (c == '-') {
            cells.push_back(NewCell(SymbolLine, "", bits));
            ++i;
        } else if (c == '~') {
            fillAt = cells.size();
            ++i;
        } else if (c == '[') {
            std::string inner = until(']');
            LadderSymbol s = SymbolContact;
            if (inner[0] == '/' || inner[0] == '+' || inner[0] == '-') {
                s = inner[0] == '/' ? SymbolContactNot : inner[0] == '+' ? SymbolRising : SymbolFalling;
                inner = inner.substr(1);
            }
            cells.push_back(NewCell(s, inner, bits));
        } else if (c == '(') {
            std::vector<std::string> w = SplitWords(until(')'));
            CContact* coil = NewCell(SymbolOut, w[0], bits);
            if (w.size() > 1)
                coil->SetSubString(CString(w[1]));
            cells.push_back(coil);
        } else if (c == '{' || c == '?' || c == '#') {
            if (c != '{')
                ++i;
            std::vector<std::string> w = SplitWords(until('}'));
            if (c == '#') {
                std::string all;
                for (size_t k = 0; k < w.size(); ++k)
                    all += (k ? " " : "") + w[k];
                cells.push_back(NewCell(SymbolOneCell, all, bits));
                continue;
            }
            const bool compare = c == '?';
            for (size_t k = 0; k < w.size(); ++k) {
                LadderSymbol s = k == 0 ? (compare ? SymbolCompare : SymbolBox)
                    : k + 1 == w.size() ? (compare ? SymbolCompareLast : SymbolBoxLast)
                                        : (compare ? SymbolCompareMiddle : SymbolBoxMiddle);
                cells.push_back(NewCell(s, w[k], k == 0 ? bits : 0));
            }
        } else if (c == '>' || c == '<') {
            ++i;
            size_t end = text.find(' ', i);
            std::string number = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end == std::string::npos ? text.size() : end;
            cells.push_back(NewCell(c == '>' ? SymbolContinue : SymbolContinueFirst, number, bits));
        } else {
            throw std::runtime_error("bad cell text: " + text);
        }
    }
    if (fillAt != std::string::npos) {
        std::vector<CContact*> lines;
        while (static_cast<int>(cells.size() + lines.size()) < width)
            lines.push_back(NewCell(SymbolLine));
        cells.insert(cells.begin() + static_cast<long>(fillAt), lines.begin(), lines.end());
    }
    while (static_cast<int>(cells.size()) < width)
        cells.push_back(NewCell(SymbolNone));
    return cells;
}

CContactMemZone* MakeRow(const std::string& text, int width, CKRMXDoc* doc)
{
    auto* row = new CContactMemZone;
    row->SetDocument(doc);
    for (CContact* c : ParseCells(text, width))
        row->Add(c);
    if (doc && row->GetSize() > 0)
        row->GetAt(0)->SetBranch(row->GetAt(0)->GetBranch() | 3u);
    return row;
}

std::unique_ptr<CContactMemZoneArray, void (*)(CContactMemZoneArray*)> MakeBlock(
    std::initializer_list<std::string> rows)
{
    auto* block = new CContactMemZoneArray;
    for (const std::string& r : rows)
        block->Add(MakeRow(r));
    return {block, [](CContactMemZoneArray* b) {
                for (CContactMemZone* r : *b)
                    delete r;
                delete b;
            }};
}

std::string RowText(const CContactMemZone* row)
{
    std::string out;
    for (int i = 0; i < row->GetSize(); ++i) {
        const CContact* c = row->GetAt(i);
        std::string t;
        const UINT b = c->GetBranch() & 3u;
        if (i > 0 || b != 3)
            t += b == 1 ? "u" : b == 2 ? "d" : b == 3 ? "b" : "";
        const std::string op = c->GetOperand().Std();
        switch (c->GetLadderSymbol()) {
        case SymbolNone: t += "."; break;
        case SymbolLine: t += "-"; break;
        case SymbolContact: t += "[" + op + "]"; break;
        case SymbolContactNot: t += "[/" + op + "]"; break;
        case SymbolOut: t += "(" + op + (c->GetSubString().IsEmpty() ? "" : " " + c->GetSubString().Std()) + ")"; break;
        case SymbolContinue: t += ">" + op; break;
        case SymbolContinueFirst: t += "<" + op; break;
        default: t += "#" + std::to_string(c->GetLadderSymbol()) + ":" + op; break;
        }
        out += (i ? " " : "") + t;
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

std::vector<std::string> Lines(const CMnemonicArray* list)
{
    std::vector<std::string> out;
    if (list)
        for (const CMnemonic* m : *list)
            out.push_back(m->Text.Std());
    return out;
}

std::vector<DWORD> Words(const CByteArray& code)
{
    std::vector<DWORD> out;
    for (int i = 0; i + 4 <= code.GetSize(); i += 4)
        out.push_back(code[i] | (code[i + 1] << 8) | (code[i + 2] << 16) | (static_cast<DWORD>(code[i + 3]) << 24));
    return out;
}

ConvertTest::ConvertTest() : coupler(new RecordingCoupler), doc(coupler), view(&doc)
{
    auto* binding = new CCustomDLL(CString(KR_BIN_DIR) + "/KRPlugin.krp");
    binding->InitLibrary(&Settings().info, coupler, nullptr);
    coupler->SetCustomDLL(binding);
    coupler->InitInsTable();
    app.m_pCoupler = coupler;
    doc.m_Columns = 6;
    doc.firstView = &view;
    doc.SetTitle("MAIN");
    doc.m_ProgramName = "MAIN";
}

ConvertTest::~ConvertTest()
{
    app.m_pCoupler = nullptr;
    delete coupler;
}

void ConvertTest::SetProgram(std::initializer_list<std::string> rows)
{
    for (CContactMemZone* s : *doc.m_pContactMemZoneArray)
        delete s;
    doc.m_pContactMemZoneArray->RemoveAll();
    for (const std::string& r : rows)
        doc.m_pContactMemZoneArray->Add(MakeRow(r, doc.m_Columns, &doc));
    doc.m_pContactMemZoneArray->Add(MakeRow("~ #{END}", doc.m_Columns, &doc));
}

std::vector<std::string> ConvertTest::BlockLines(int row)
{
    std::vector<CString> lines;
    int first = row, last = row;
    coupler->OutputLadderBlock(&view, first, last, lines);
    std::vector<std::string> out;
    for (const CString& l : lines)
        out.push_back(l.Std());
    return out;
}

int ConvertTest::Convert()
{
    boxes.AllowUnscripted();
    return coupler->ConvertLadder(&view);
}

} // namespace krtest
