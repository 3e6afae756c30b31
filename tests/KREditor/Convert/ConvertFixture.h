#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BoundEditor.h"
#include "KREditor/Convert/ConvertTypes.h"
#include "KREditor/Convert/Mnemonic.h"
#include "KREditor/Convert/ParseTree.h"
#include "KREditor/Coupler/TCoupler.h"
#include "LadderText.h"
#include "ScriptedMessageBox.h"

namespace krtest {

// Word addresses of the default device table's areas.
constexpr DWORD kAddrX = 0, kAddrY = 16, kAddrM = 32, kAddrT = 1304, kAddrC = 2460, kAddrCV = 2492, kAddrD = 3268;

// An instruction word: code, following words, operand kinds, 32-bit and pulse bits.
constexpr DWORD Ins(DWORD code, DWORD following, DWORD k1 = 0, DWORD k2 = 0, DWORD k3 = 0, bool dword = false,
                    bool pulse = false)
{
    return code | (following << 12) | (dword ? 1u << 18 : 0) | (pulse ? 1u << 19 : 0) | (k1 << 20) | (k2 << 24) |
        (k3 << 28);
}
constexpr DWORD Op(DWORD low, DWORD high) { return (low & 0xFFFF) | (high << 16); }

std::vector<std::string> Lines(const CMnemonicArray* list);
// The code as 32-bit words.
std::vector<DWORD> Words(const CByteArray& code);

// The editor object with the download to a running controller recorded
// instead of made.
class RecordingCoupler : public CTCoupler {
public:
    int DownloadDuringRun(CKRMXView*, int first, int oldEnd, int newEnd, bool* written) override
    {
        downloads.push_back({first, oldEnd, newEnd});
        if (written)
            *written = accept;
        return 0;
    }
    std::vector<std::vector<int>> downloads;
    // Whether the controller takes the change.
    bool accept = true;
};

// The bound editor object, recording downloads during run, with a program
// "MAIN" of six columns.
class ConvertTest : public BoundEditorTest<RecordingCoupler> {
protected:
    ConvertTest();

    // Replaces the document's statements: the given rows at the document's
    // width, then the END statement. All are marked modified.
    void SetProgram(std::initializer_list<std::string> rows);
    CContactMemZone* Statement(int i) { return doc.m_pContactMemZoneArray->GetAt(i); }
    int Statements() { return doc.m_pContactMemZoneArray->GetSize(); }
    // The instruction lines of the block at a row, through the export.
    std::vector<std::string> BlockLines(int row = 0);
    // Converts the program; the first error's message box is answered.
    int Convert();

    ScriptedMessageBox boxes;
};

} // namespace krtest
