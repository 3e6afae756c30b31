/*
 * Builds ladder programs from row text, runs them through the coupler and turns its results into
 * plain strings and words that tests can compare with literals.
 */
#include "ConvertFixture.h"

#include "KREditor/Coupler/TCoupler.h"

namespace krtest {

// A null list gives an empty result, just as an empty list does.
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
    // Low byte first: 01 00 02 00 becomes 0x00020001. A tail of fewer than four bytes is dropped.
    for (int i = 0; i + 4 <= code.GetSize(); i += 4)
        out.push_back(code[i] | (code[i + 1] << 8) | (code[i + 2] << 16) | (static_cast<DWORD>(code[i + 3]) << 24));
    return out;
}

ConvertTest::ConvertTest()
{
    doc.m_Columns = 6;
    doc.SetTitle("MAIN");
    doc.m_ProgramName = "MAIN";
}

void ConvertTest::SetProgram(std::initializer_list<std::string> rows)
{
    // Delete while the array still lists the statements; RemoveAll would lose the pointers.
    for (CContactMemZone* s : *doc.m_pContactMemZoneArray)
        delete s;
    doc.m_pContactMemZoneArray->RemoveAll();
    for (const std::string& r : rows)
        doc.m_pContactMemZoneArray->Add(MakeRow(r, doc.m_Columns, &doc));
    // With no rows given, END is statement 0.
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
