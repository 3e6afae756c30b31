// A clipboard block from outside through the paste into a program and the
// conversion after it, as the view's paste command and a conversion run
// them: a block of any content, pasted at any cell of a few converted
// programs, in either mode. Neither may throw, and every statement keeps
// the program's width.
//
// An input is the block without the unused rest of its regions, so that the
// fuzzer works on what is read: four bytes of where it goes (the program,
// the cursor column and row, insert mode in bit 0), the 44 header bytes,
// then as many element records, statement records and comment entries
// (device, then text) as the header counts and the input holds. The rest of
// the block stays zero.
//
// The seeds are blocks that the program's own copy writes from these
// programs; KR_FUZZ_WRITE_SEEDS=<folder> makes the harness write them there
// and end.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Clipboard.h"
#include "FileSystem.h"
#include "FuzzEditor.h"
#include "HostDoubles.h"
#include "KREditor/Edit/ClipboardBlock.h"
#include "LadderText.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using namespace kr::edit;

constexpr std::size_t kPlaceSize = 4;

struct Program {
    const char* name;
    int columns;
    std::vector<std::string> rows;
};

// Contacts and coils, instruction boxes and compare contacts, parallel
// branches, a program wider than a new one and a narrow one whose first
// rung is wrapped over continuation rows by its conversion.
const Program kPrograms[] = {
    {"contacts", 12, {"[X0] [/X1] [+X2] ~ (Y0)", "[X3] [-/X4] ~ (Y1)"}},
    {"boxes", 12, {"[X0] ~ {MOV K10 D0}", "?{= D0 K10} [X1] ~ (Y2)", "[X2] ~ {DMOVP D0 D2}"}},
    {"branches", 12, {"[X0] d[X1] ~ (Y1)", ". b[X2] ~ (Y2)", ". u[X3] ~ (Y3)", "[X4] [X5] ~ d(Y4)", "[X6] ~ u."}},
    {"wide", 14, {"[X0] [X1] ?{> D0 K5} ~ {MOV D0 D2}", "[X2] d[X3] ~ (Y5)", "[X4] u."}},
    {"narrow", 8, {"[X0] [X1] [X2] [X3] [X4] [X5] [X6] [X7] [X10] (Y0)", "[X11] ~ {INC D0}"}},
};
constexpr int kProgramCount = static_cast<int>(sizeof kPrograms / sizeof kPrograms[0]);

using krfuzz::Editor;

Editor& TheEditor()
{
    Editor& editor = krfuzz::TheEditor();
    // A block operation goes ahead without asking, as the user's settings allow.
    editor.app.m_QueryBlockOperation = 1;
    return editor;
}

// One of the programs, converted, in a view of its own.
struct Target {
    Target(Editor& e, const Program& program) : editor(e), doc(&e.coupler), view(&doc)
    {
        doc.m_Columns = program.columns;
        doc.SetTitle(program.name);
        doc.m_ProgramName = program.name;
        doc.firstView = &view;
        for (const std::string& row : program.rows)
            doc.m_pContactMemZoneArray->Add(krtest::MakeRow(row, program.columns, &doc));
        doc.m_pContactMemZoneArray->Add(krtest::MakeRow("~ #{END}", program.columns, &doc));
        editor.app.activeDoc = &doc;
        editor.app.activeView = &view;
        editor.app.programDocuments = {&doc};
        // A program that does not convert is a fault of this table.
        if (editor.coupler.ConvertLadder(&view) != 0) {
            CArray<CError*, CError*>* errors = editor.coupler.GetConversionError();
            std::fprintf(stderr, "program %s does not convert: %s\n", program.name,
                         errors->GetSize() > 0 ? errors->GetAt(0)->m_Text.ToUtf8().c_str() : "");
            std::abort();
        }
    }
    ~Target()
    {
        editor.app.activeDoc = nullptr;
        editor.app.activeView = nullptr;
        editor.app.programDocuments.clear();
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    // Every statement as wide as the program: the editing and the drawing
    // count on it.
    void CheckWidths()
    {
        for (const CContactMemZone* row : *doc.m_pContactMemZoneArray)
            if (row->GetSize() != doc.m_Columns)
                std::abort();
    }

    Editor& editor;
    krtest::TestDoc doc;
    krtest::TestView view;
};

DWORD WordAt(const std::vector<BYTE>& block, std::size_t at)
{
    DWORD v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<DWORD>(block[at + i]) << (8 * i);
    return v;
}

// The counted records of a region, as far as the region holds them.
int Counted(const std::vector<BYTE>& block, std::size_t at, int slots)
{
    return std::clamp(static_cast<int>(WordAt(block, at)), 0, slots);
}

struct Region {
    std::size_t offset;
    std::size_t size;
};

// The regions an input fills in its order: elements, statements, and each
// comment entry's device and text.
template <class Visit> void ForEachRecord(const std::vector<BYTE>& block, Visit visit)
{
    const int elements = Counted(block, 36, kElementSlots);
    for (int i = 0; i < elements; ++i)
        visit(Region{kElementOffset + kElementSize * i, kElementSize});
    const int statements = Counted(block, 40, kStatementSlots);
    for (int i = 0; i < statements; ++i)
        visit(Region{kStatementOffset + kStatementSize * i, kStatementSize});
    const int comments = Counted(block, 32, kCommentSlots);
    for (int i = 0; i < comments; ++i) {
        visit(Region{kDeviceOffset + kDeviceSize * i, kDeviceSize});
        visit(Region{kTextOffset + kTextSize * i, kTextSize});
    }
}

// Into the one block of the process: a block is larger than what the
// paste and the conversion of a small program take together, and a fresh
// one for each input would be most of the time.
const std::vector<BYTE>& Expand(const uint8_t* data, size_t size)
{
    static std::vector<BYTE> block(kBlockSize, 0);
    std::fill(block.begin(), block.end(), 0);
    std::memcpy(block.data(), data, std::min(size, kHeaderSize));
    std::size_t at = kHeaderSize;
    ForEachRecord(block, [&](Region r) {
        const std::size_t n = at < size ? std::min(r.size, size - at) : 0;
        if (n > 0)
            std::memcpy(&block[r.offset], data + at, n);
        at += r.size;
    });
    return block;
}

std::vector<BYTE> Compact(const std::vector<BYTE>& block)
{
    std::vector<BYTE> out(block.begin(), block.begin() + kHeaderSize);
    ForEachRecord(block, [&](Region r) {
        out.insert(out.end(), block.begin() + static_cast<long>(r.offset),
                   block.begin() + static_cast<long>(r.offset + r.size));
    });
    return out;
}

// Reads the block as the view's paste command does, pastes it at the
// cursor and converts, as the user does; a block the reader refuses is not
// pasted.
void PasteAndConvert(Editor& editor, Target& target, const std::vector<BYTE>& block)
{
    if (!ReadClipboardBlock(block, editor.app.m_CutBuffer))
        return;
    editor.coupler.CutBuffer(&target.view, 3);
    target.CheckWidths();
    editor.coupler.ConvertLadder(&target.view);
    target.CheckWidths();
}

// ---- the seeds --------------------------------------------------------------

struct Seed {
    const char* name;
    int source;
    // The copied area: a cell without a selection when c2 < 0; whole lines
    // with c1 = 0.
    int c1, r1, c2, r2;
    // Where it is pasted.
    int target, column, row;
    bool insert;
};

// Copies a user makes, each pasted where the paste takes it: single
// elements, a rectangle of a branch, whole rungs, rungs of a narrow program
// pasted into a wider one and a row of a wide program into a narrower one.
const Seed kSeeds[] = {
    {"contact", 0, 2, 0, -1, 0, 3, 2, 1, false},
    {"coil", 0, 12, 0, -1, 0, 3, 14, 1, false},
    {"box", 1, 10, 0, -1, 0, 3, 12, 0, false},
    {"compare", 1, 2, 1, -1, 0, 0, 2, 1, false},
    {"rectangle", 2, 1, 0, 3, 2, 3, 1, 1, false},
    {"rungs", 2, 0, 0, 0, 2, 3, 1, 0, true},
    {"wide-rungs", 3, 0, 1, 0, 2, 3, 1, 3, true},
    {"narrow-rungs", 4, 0, 0, 0, 1, 3, 1, 0, true},
    {"narrow-rungs-overwrite", 4, 0, 0, 0, 1, 0, 1, 0, false},
    {"wide-rectangle", 3, 1, 0, 11, 0, 0, 1, 1, false},
};

void Copy(Editor& editor, Target& source, const Seed& seed)
{
    CKRMXView& view = source.view;
    if (seed.c2 < 0) {
        view.m_SelectActive = 0;
        view.m_CursorColumn = seed.c1;
        view.m_CursorRow = seed.r1;
    } else {
        view.m_SelectActive = 1;
        view.m_SelectAll = seed.c1 == 0 ? 1 : 0;
        view.m_SelectStartColumn = seed.c1;
        view.m_SelectStartRow = seed.r1;
        view.m_SelectEndColumn = seed.c1 == 0 ? source.doc.m_Columns : seed.c2;
        view.m_SelectEndRow = seed.r2;
    }
    editor.coupler.CutBuffer(&view, 1);
}

[[noreturn]] void WriteSeeds(const char* folder)
{
    Editor& editor = TheEditor();
    for (const Seed& seed : kSeeds) {
        std::vector<BYTE> block;
        {
            Target source(editor, kPrograms[seed.source]);
            kr::GetClipboard().Empty();
            Copy(editor, source, seed);
            if (!kr::GetClipboard().GetData(kClipboardFormat, block) || block.size() != kBlockSize ||
                WordAt(block, 36) == 0) {
                std::fprintf(stderr, "the copy of seed %s wrote no block\n", seed.name);
                std::exit(1);
            }
        }
        std::vector<BYTE> input = {static_cast<BYTE>(seed.target), static_cast<BYTE>(seed.column),
                                   static_cast<BYTE>(seed.row), static_cast<BYTE>(seed.insert ? 1 : 0)};
        const std::vector<BYTE> compact = Compact(block);
        input.insert(input.end(), compact.begin(), compact.end());
        // Each seed must paste into its target as it was chosen to.
        Target target(editor, kPrograms[seed.target]);
        target.view.m_CursorColumn = seed.column;
        target.view.m_CursorRow = seed.row;
        editor.app.m_InsertMode = seed.insert ? 1 : 0;
        const int undo = target.doc.m_UndoBuffers.GetSize();
        PasteAndConvert(editor, target, block);
        if (target.doc.m_UndoBuffers.GetSize() == undo) {
            std::fprintf(stderr, "seed %s was not pasted\n", seed.name);
            std::exit(1);
        }
        krfuzz::WriteFile(kr::JoinPath(folder, seed.name), input.data(), input.size());
    }
    std::exit(0);
}

} // namespace

// Changes that a mutation of bytes rarely makes: one word of a cell or of
// the header set to a value the reader takes, so that the paste and the
// conversion see layouts no copy makes.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    std::minstd_rand random(seed);
    constexpr std::size_t first = kPlaceSize + kHeaderSize;
    if (random() % 2 == 0 || size < first + kElementSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    auto put = [&](std::size_t at, DWORD value) {
        for (int i = 0; i < 4; ++i)
            data[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    const std::size_t records = (size - first) / kElementSize;
    const std::size_t record = first + kElementSize * (random() % records);
    switch (random() % 5) {
    case 0: put(record + 4, random() % (SymbolOutBoxLast + 1)); break;
    case 1: put(record + 0, random() % 4); break;
    case 2: put(record + 100, random() % 2); break;
    case 3: {
        // The whole-statements, cut-buffer, output and continuation words.
        const std::size_t words[] = {0, 12, 16, 20};
        put(kPlaceSize + words[random() % 4], random() % 2);
        break;
    }
    default: data[random() % kPlaceSize] = static_cast<uint8_t>(random()); break;
    }
    return size;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* folder = std::getenv("KR_FUZZ_WRITE_SEEDS"))
        WriteSeeds(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kPlaceSize)
        return 0;
    Editor& editor = TheEditor();
    const Program& program = kPrograms[data[0] % kProgramCount];
    Target target(editor, program);
    target.view.m_CursorColumn = data[1] % (program.columns + 1);
    target.view.m_CursorRow = data[2] % target.doc.GetContactMemZoneSize();
    editor.app.m_InsertMode = data[3] & 1;
    editor.app.m_CutBuffer.RemoveAll();
    PasteAndConvert(editor, target, Expand(data + kPlaceSize, size - kPlaceSize));
    return 0;
}
