#pragma once
// The program of the conversion benches: ladder blocks of the shapes
// programs are written with (series rungs, self-holding rungs, timers, data
// moves, compares, output branches and parallel blocks) up to a given number
// of steps, and the editor object bound to the shipped plug-in that converts
// it.
#include <cstdio>
#include <string>
#include <vector>

#include <log4cplus/hierarchy.h>
#include <log4cplus/logger.h>

#include "FileSystem.h"
#include "HostDoubles.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KREditor/Coupler/TCoupler.h"
#include "KRP/Project/DefaultMemTable.h"
#include "Logger.h"
#include "MessageBox.h"

namespace krbench {

constexpr int kColumns = 12;

struct Settings {
    DownloadInfo info;
    ProjectParamTable params;
    CDeviceAreas areas;
    Settings() { areas.InitDefaultDeviceTable(info, params); }
};

struct Cell {
    Cell(LadderSymbol s, std::string text, UINT bits = 0, std::string setValue = std::string())
            : symbol(s), operand(std::move(text)), branch(bits), sub(std::move(setValue))
    { }
    LadderSymbol symbol;
    std::string operand;
    UINT branch;
    std::string sub;
};

// A row of the document's width: the cells from the left, lines up to the
// output, the output in the last column.
inline CContactMemZone* Row(CKRMXDoc* doc, std::vector<Cell> left, std::vector<Cell> output)
{
    auto* row = new CContactMemZone(doc);
    const int outputAt = kColumns - static_cast<int>(output.size());
    for (int c = 0; c < kColumns; ++c) {
        CContact* cell = row->GetAt(c);
        const Cell* from = nullptr;
        if (c < static_cast<int>(left.size()))
            from = &left[static_cast<size_t>(c)];
        else if (c >= outputAt)
            from = &output[static_cast<size_t>(c - outputAt)];
        if (from) {
            cell->SetLadderSymbol(from->symbol);
            cell->SetOperand(CString(from->operand));
            cell->SetSubString(CString(from->sub));
            cell->SetBranch(cell->GetBranch() | from->branch);
        } else if (!output.empty() && c > 0) {
            cell->SetLadderSymbol(SymbolLine);
        }
    }
    return row;
}

inline std::string Octal(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%o", n);
    return text;
}

inline Cell X(int n, UINT branch = 0) { return {SymbolContact, "X" + Octal(n % 256), branch}; }
inline Cell M(int n, UINT branch = 0) { return {SymbolContact, "M" + std::to_string(n % 7000), branch}; }
inline Cell Y(int n, UINT branch = 0) { return {SymbolOut, "Y" + Octal(n % 256), branch}; }
inline Cell Box(const std::string& text) { return {SymbolBox, text}; }

// Appends one block of the given shape; its steps.
inline int AddBlock(CKRMXDoc* doc, CContactMemZoneArray& rows, int shape, int n)
{
    switch (shape) {
    case 0: // LD, AND, AND, OUT
        rows.Add(Row(doc, {X(n), X(n + 1), M(n)}, {{SymbolOut, "M" + std::to_string(n % 7000)}}));
        return 8;
    case 1: // self-holding: LD, OR, ANI, OUT
        rows.Add(Row(doc, {X(n), {SymbolContactNot, "X" + Octal((n + 2) % 256), 2}}, {Y(n)}));
        rows.Add(Row(doc, {{SymbolContact, "Y" + Octal(n % 256)}, {SymbolNone, "", 1}}, {}));
        return 8;
    case 2: // timer: LD, OUT T K
        rows.Add(Row(doc, {M(n)}, {{SymbolOut, "T" + std::to_string(n % 500), 0, "K100"}}));
        return 5;
    case 3: // data move: LD, MOV
        rows.Add(Row(doc, {M(n)}, {Box("MOV"), Box("K10"), Box("D" + std::to_string(n % 7000))}));
        rows.GetAt(rows.GetSize() - 1)->GetAt(kColumns - 2)->SetLadderSymbol(SymbolBoxMiddle);
        rows.GetAt(rows.GetSize() - 1)->GetAt(kColumns - 1)->SetLadderSymbol(SymbolBoxLast);
        return 5;
    case 4: { // compare: LD=, OUT
        rows.Add(Row(
            doc,
            {{SymbolCompare, "="}, {SymbolCompareMiddle, "D" + std::to_string(n % 7000)}, {SymbolCompareLast, "K5"}},
            {{SymbolOut, "M" + std::to_string((n + 1) % 7000)}}));
        return 5;
    }
    case 5: // two output branches: LD, M-PUSH, AND, OUT, M-POP, AND, OUT
        rows.Add(Row(doc, {X(n), X(n + 1, 2)}, {Y(n)}));
        rows.Add(Row(doc, {{SymbolNone, ""}, X(n + 2, 1)}, {Y(n + 1)}));
        return 12;
    default: // parallel block in series: LD, LD, OR, AND-BLK, OUT
        rows.Add(Row(doc, {X(n), X(n + 1, 2), {SymbolLine, "", 2}}, {Y(n)}));
        rows.Add(Row(doc, {{SymbolNone, ""}, X(n + 3, 1), {SymbolNone, "", 1}}, {}));
        return 9;
    }
}

// A program of exactly the given steps, END included.
inline void BuildProgram(krtest::TestDoc& doc, int steps)
{
    CContactMemZoneArray& rows = *doc.m_pContactMemZoneArray;
    for (CContactMemZone* s : rows)
        delete s;
    rows.RemoveAll();
    int left = steps - 1;
    for (int n = 0; left >= 24; ++n)
        left -= AddBlock(&doc, rows, n % 7, n);
    // The rest from blocks of four (LD, OUT) and five steps (LD, OUT T K).
    int fives = 0;
    while ((left - 5 * fives) % 4 != 0)
        ++fives;
    for (int i = 0; i < fives; ++i)
        AddBlock(&doc, rows, 2, i);
    for (int i = 0; i < (left - 5 * fives) / 4; ++i)
        rows.Add(Row(&doc, {X(i)}, {Y(i)}));
    rows.Add(Row(&doc, {}, {{SymbolOneCell, "END"}}));
}

// Logging as the program sets it up: the editor's and the plug-in's log
// files at INFO, the plug-in's made when it is bound. Off: nothing written.
inline void LogAsTheProgram(bool on)
{
    if (on) {
        kr::InitModuleLogger();
        log4cplus::Logger::getDefaultHierarchy().enableAll();
    } else {
        log4cplus::Logger::getDefaultHierarchy().disable(log4cplus::INFO_LOG_LEVEL);
    }
}

// Message boxes answered with their default button, without a user and
// without a line on standard error, while it lives.
class SilentBoxes : public kr::IMessageBoxService {
public:
    SilentBoxes() { kr::SetMessageBoxService(this); }
    ~SilentBoxes() override { kr::SetMessageBoxService(nullptr); }
    int Show(const kr::MessageBoxRequest& request) override { return kr::DefaultAnswer(request.type); }
};

class CConversionBench {
public:
    CConversionBench() : coupler(new CTCoupler), doc(coupler), view(&doc)
    {
        static Settings settings;
        auto* binding = new CCustomDLL(kr::JoinPath(kr::GetProgramFolder(), "../bin/KRPlugin.krp"));
        binding->InitLibrary(&settings.info, coupler, nullptr);
        coupler->SetCustomDLL(binding);
        coupler->InitInsTable();
        app.m_pCoupler = coupler;
        doc.m_Columns = kColumns;
        doc.firstView = &view;
    }
    ~CConversionBench() { delete coupler; }

    krtest::TestApp app;
    CTCoupler* coupler;
    krtest::TestDoc doc;
    krtest::TestView view;
};

} // namespace krbench
