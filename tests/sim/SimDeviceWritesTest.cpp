// Device writes from the monitor pane and the value dialogs, and the device
// and data clears, as the simulated controller receives and carries them out.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "Gbk.h"
#include "KREditor/Dialogs/DialogSupport.h"
#include "KREditor/Dialogs/ValueDialogs.h"
#include "KREditor/Online/DeviceWrites.h"
#include "MonitorFixture.h"
#include "Ports.h"
#include "qt/QtText.h"
#include "QtTestApp.h"
#include "ScriptedMessageBox.h"
#include "SimWrites.h"

namespace krtest::sim_device_writes_test {
namespace {

using krsim::SimWrite;

// Turns the writes the simulator recorded back into device names, so that each case can state as
// text what should reach the controller and in which order. Tests call Reset between cases, run
// one operation, then compare Messages and Writes.
class DeviceWrites : public MonitorTest {
protected:
    DeviceWrites()
    {
        EnsureQtApplication();
        sim.ClearRequests();
        // Boxes without a scripted answer are let through here; the tests check them afterwards
        // through Messages.
        boxes.AllowUnscripted();
    }

    // A write as the device it reached: "TS5 x1 =0" for a run of bits,
    // "TV5 [0000]" for words, "K4M3 [FFFF]" for a digit group.
    std::string Describe(const SimWrite& w)
    {
        // The low half of an address is the word address. For a digit group the high half adds the
        // number of digits in bits 4 to 7 and the first bit in bits 8 to 11: K4M3 has 4 and 3
        // there.
        const DWORD low = w.Address & 0xFFFF;
        const DWORD high = w.Address >> 16;
        for (const tagMEMORY_TABLE& row : app.m_DownloadInfo.MemTable) {
            if (!row.OmName || row.Count <= 0)
                continue;
            // Devices of these rows take two words each, so LZ1 begins two words after LZ0. LZ is
            // picked by name because its kind alone does not tell.
            const bool pair = row.Kind == MemKindDoubleWord || std::string(row.OmName) == "LZ";
            const int per = pair ? 2 : 1;
            // The span is the row's length in words. Bit devices lie sixteen to a word, rounded
            // up, so 20 of them take 2 words. A kind not named below keeps a span of 0 and matches
            // no address.
            int span = 0;
            if (row.Kind == MemKindBit)
                span = (row.Count + 15) / 16;
            else if (row.Kind == MemKindWord || row.Kind == MemKindDoubleWord || row.Kind == MemKindIndex)
                span = row.Count * per;
            const int offset = static_cast<int>(low) - row.Address;
            if (offset < 0 || offset >= span)
                continue;
            CString device;
            std::string text;
            if (w.What == SimWrite::Kind::Bits) {
                // The lowest bit set in the mask is the first device of the run: mask 0x4000 gives
                // bit 14. The limit of 15 ends the search for an empty mask.
                int bit = 0;
                while (bit < 15 && !((w.Mask >> bit) & 1))
                    ++bit;
                // In a bit row the word offset and the bit together give the number, so bit 14 of
                // the first word is M14. In a word row the bit is named after the device, as in
                // D0.4.
                if (row.Kind == MemKindBit) {
                    MakeOperandString(&device, row.OmName, offset * 16 + bit);
                    text = device.Std();
                } else {
                    MakeOperandString(&device, row.OmName, offset);
                    text = device.Std() + "." + std::to_string(bit);
                }
                return text + " x" + std::to_string(w.Count) + " =" + std::to_string(w.Value);
            }
            if (row.Kind == MemKindBit) {
                MakeOperandString(&device, row.OmName, offset * 16 + static_cast<int>((high >> 8) & 0xF));
                text = "K" + std::to_string((high >> 4) & 0xF) + device.Std();
            } else {
                // Word offset 6 in a row of two-word devices is number 3, as for LCV3.
                MakeOperandString(&device, row.OmName, offset / per);
                text = device.Std();
            }
            text += " [";
            for (size_t i = 0; i < w.Words.size(); ++i) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "%s%04X", i ? " " : "", w.Words[i]);
                text += hex;
            }
            return text + "]";
        }
        // Returned as text rather than failing here, so the comparison in the test shows it beside
        // the writes that were expected.
        return "unknown address";
    }
    std::vector<std::string> Writes()
    {
        std::vector<std::string> out;
        for (const SimWrite& w : krsim::WritesOf(sim))
            out.push_back(Describe(w));
        return out;
    }
    std::vector<UINT> Messages()
    {
        std::vector<UINT> ids;
        for (const auto& shown : boxes.All())
            ids.push_back(shown.stringId);
        return ids;
    }
    // Forgets requests and boxes but leaves the device memory alone. Values written by one case
    // are still there for the next, and some cases count on that.
    void Reset()
    {
        sim.ClearRequests();
        boxes.Clear();
        boxes.AllowUnscripted();
    }
    DWORD Word(const char* device, int number, bool bits = false)
    {
        return sim.Word(WordAddress(device, number, bits));
    }
    // Takes the limit from the memory table, so the cases at the end of a range follow the
    // configured size. The number is put together in decimal, which rules out devices numbered in
    // hexadecimal such as W.
    std::string Highest(const char* device, int back = 0)
    {
        return device + std::to_string(block.Row(device).High - back);
    }
};

using WriteList = std::vector<std::string>;

// Keeps what the dialog shows under build/artifacts for a person to look at.
void KeepPicture(QWidget* dialog, const char* name)
{
    // The dialog gets the size its layout asks for before it is drawn, since the tests do not open
    // it on screen.
    dialog->adjustSize();
    EXPECT_TRUE(kr::SaveScreenshot(dialog, CString(KR_BIN_DIR) + "/../artifacts/" + name));
}

TEST_F(DeviceWrites, TheMonitorPaneForcesBitsAndClearsDevicesInTheirOrder)
{
    app.m_VariInfo["Vari1"][1].VariLNAME = "Timer1";
    app.m_VariInfo["Vari1"][1].VariDATA = "WORD";
    app.m_VariInfo["Vari1"][1].VariOM = "T5";
    struct Case {
        const char* operand;
        int value;
        UINT message; // 0: written
        WriteList writes;
    };
    // A value of 1 sets and other values reset, as M10 with 5 shows. Resetting a timer or counter
    // takes three writes, and their order is part of what is checked. Word devices can be cleared
    // but not set, while a single bit of one, D0.4, can be both.
    const Case cases[] = {
        {"M10", 1, 0, {"M10 x1 =1"}},
        {"M10", 5, 0, {"M10 x1 =0"}},
        {"D0.4", 1, 0, {"D0.4 x1 =1"}},
        {"T3", 0, 0, {"TS3 x1 =0", "TC3 x1 =0", "TV3 [0000]"}},
        {"LC3", 0, 0, {"LCS3 x1 =0", "LCC3 x1 =0", "LCV3 [0000 0000]"}},
        // A variable names its device: never a device made of its letters.
        {"Timer1", 0, 0, {"TS5 x1 =0", "TC5 x1 =0", "TV5 [0000]"}},
        {"D0", 0, 0, {"D0 [0000]"}},
        {"LZ0", 0, 0, {"LZ0 [0000 0000]"}},
        {"LCV0", 0, 0, {"LCV0 [0000 0000]"}},
        {"W1A", 0, 0, {"W1A [0000]"}},
        {"T3", 1, 59491, {}},
        {"D0", 1, 1024, {}},
        {"K4M0", 0, 1024, {}},
        {"D0Z1", 0, 1024, {}},
        {"K5", 0, 1024, {}},
        {"TV5", 0, 1026, {}},
        {"P3", 0, 1024, {}},
        {"", 1, 1101, {}},
        {"Q7", 1, 1102, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operand);
        Reset();
        // The call returns 1 when it has written and 0 when it has shown a message; a refused
        // operand must leave no write behind, not even the first of a sequence.
        EXPECT_EQ(coupler->SetReset(c.operand, c.value), c.message ? 0 : 1);
        EXPECT_EQ(Messages(), c.message ? std::vector<UINT>{c.message} : std::vector<UINT>{});
        EXPECT_EQ(Writes(), c.writes);
    }
}

TEST_F(DeviceWrites, TheMonitorPaneWritesValuesOfEachWidth)
{
    struct Case {
        std::string operand;
        const char* value;
        int width;
        UINT message;
        WriteList writes;
    };
    // Width 0 is a 16-bit value, 1 a 32-bit one and 2 a float. Two-word values go low word first:
    // 70000 is 0x11170, hence 1170 0001, and 1.5 is 0x3FC00000, hence 0000 3FC0. Width 0 gives way
    // to the device where that is wider: LZ0, LC2 and K8M0 get two words. The last D register has
    // no room for a second word and is refused, the one before it fits, and the last LZ holds both
    // words by itself.
    const Case cases[] = {
        {"D0", "70000", 0, 1024, {}},
        {"D0", "70000", 1, 0, {"D0 [1170 0001]"}},
        {"D0", "-1", 0, 0, {"D0 [FFFF]"}},
        {"D0", "H1234", 0, 0, {"D0 [1234]"}},
        {"D0", "1.5", 2, 0, {"D0 [0000 3FC0]"}},
        {"D0", "2147483648", 1, 1024, {}},
        {"D0", "", 0, 1024, {}},
        {"LZ0", "5", 0, 0, {"LZ0 [0005 0000]"}},
        {"T5", "100", 0, 0, {"TV5 [0064]"}},
        {"LC2", "100000", 0, 0, {"LCV2 [86A0 0001]"}},
        {"K8M0", "70000", 0, 0, {"K8M0 [1170 0001]"}},
        {"K4M3", "-1", 0, 0, {"K4M3 [FFFF]"}},
        {"W1A", "7", 0, 0, {"W1A [0007]"}},
        {"M0", "1", 0, 1102, {}},
        {"P0", "1", 0, 1102, {}},
        {"K5", "1", 0, 1102, {}},
        {"D0Z1", "1", 0, 1024, {}},
        {Highest("D"), "1", 1, 1137, {}},
        {Highest("D", 1), "1", 1, 0, {Highest("D", 1) + " [0001 0000]"}},
        {Highest("LZ"), "1", 1, 0, {Highest("LZ") + " [0001 0000]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operand + " = " + c.value);
        Reset();
        EXPECT_EQ(coupler->ChangeValue(c.operand.c_str(), c.value, c.width), c.message ? 0 : 1);
        EXPECT_EQ(Messages(), c.message ? std::vector<UINT>{c.message} : std::vector<UINT>{});
        EXPECT_EQ(Writes(), c.writes);
    }
    // The digit group landed from its bit offset on: M3 to M18.
    EXPECT_EQ(Word("M", 0, true), 0xFFF8u);
    // Sixteen ones from M3 on fill thirteen bits of the first word, 0xFFF8, and three of the
    // second. M0 to M2 are zero because the K8M0 case left 0x1170 in that word.
    EXPECT_EQ(Word("M", 16, true), 0x0007u);
}

// Refusing request type 12 stops word writes and type 13 stops bit writes, which lets the test
// break the three-part timer reset at its last or at its first write.
TEST_F(DeviceWrites, AWriteTheControllerRefusesIsReportedAndEndsTheSequence)
{
    // The current value of the timer is refused: its two bits were cleared.
    sim.InjectFault({krsim::FaultKind::Refuse, 7, 12});
    EXPECT_EQ(coupler->SetReset("T3", 0), 0);
    EXPECT_EQ(Messages(), std::vector<UINT>{1210});
    // The refused write is listed as well: Writes tells what was sent, not what took effect.
    EXPECT_EQ(Writes(), (WriteList{"TS3 x1 =0", "TC3 x1 =0", "TV3 [0000]"}));
    Reset();
    sim.InjectFault({krsim::FaultKind::Refuse, 7, 13});
    EXPECT_EQ(coupler->SetReset("T3", 0), 0);
    // With the first bit write refused, neither the second bit nor the current value is sent.
    EXPECT_EQ(Writes(), (WriteList{"TS3 x1 =0"}));
    Reset();
    sim.InjectFault({krsim::FaultKind::Refuse, 7, 12});
    EXPECT_EQ(coupler->ChangeValue("D0", "1", 0), 0);
    EXPECT_EQ(Messages(), std::vector<UINT>{1210});
}

TEST_F(DeviceWrites, TheSetResetDialogWritesRunsOfDevices)
{
    CSetResetDialog dialog;
    struct Opened {
        const char* given;
        const char* shown;
        bool reset;
    };
    // One dialog is opened again and again, so each opening has to replace what the last one left.
    // TS5 and TV5 both become the timer T5 with reset chosen; LCV2 keeps its name and has to
    // switch the reset choice of LCS2 off again.
    for (const Opened& o : {Opened{"TS5", "T5", true}, Opened{"TV5", "T5", true}, Opened{"LCS2", "LC2", true},
                            Opened{"LCV2", "LCV2", false}, Opened{"M0", "M0", false}}) {
        SCOPED_TRACE(o.given);
        dialog.Prepare(coupler, o.given);
        dialog.OnInitDialog();
        EXPECT_EQ(kr::FromQString(dialog.OperandEdit()->text()).Std(), o.shown);
        EXPECT_EQ(dialog.ResetButton()->isChecked(), o.reset);
    }

    struct Case {
        std::string operand;
        const char* count;
        bool set;
        UINT message;
        WriteList writes;
        const char* result;
    };
    // A count stretches every part of a reset: LC5 with 3 clears three bits, three bits and six
    // words, as each current value takes two. M14 with 4 runs over the word boundary into M17, and
    // two devices from the highest M on are refused because the run leaves the range.
    const Case cases[] = {
        {"T5", "1", true, 59491, {}, ""},
        {"T5", "1", false, 0, {"TS5 x1 =0", "TC5 x1 =0", "TV5 [0000]"}, "T5 RESET"},
        {"LC5", "3", false, 0, {"LCS5 x3 =0", "LCC5 x3 =0", "LCV5 [0000 0000 0000 0000 0000 0000]"}, "LC5-LC7 RESET"},
        {"LZ0", "2", false, 0, {"LZ0 [0000 0000 0000 0000]"}, "LZ0-LZ1 RESET"},
        {"M14", "4", true, 0, {"M14 x4 =1"}, "M14-M17 SET"},
        {"Y0", "2", true, 1150, {}, ""},
        {"Y0", "1", true, 0, {"Y0 x1 =1"}, "Y0 SET"},
        {"D100", "1", true, 1024, {}, ""},
        {"D100", "1", false, 0, {"D100 [0000]"}, "D100 RESET"},
        {"K4M0", "1", false, 1024, {}, ""},
        {"K10", "1", false, 1024, {}, ""},
        {Highest("M"), "2", true, 1216, {}, ""},
        {"M0", "0", true, 1024, {}, ""},
        {"", "1", true, 1101, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operand + " x" + c.count);
        Reset();
        // Emptied first, so that an empty result after a refusal shows that this case reported
        // nothing, not that an old text happened to match.
        dialog.Result()->clear();
        dialog.OperandEdit()->setText(kr::ToQString(c.operand.c_str()));
        dialog.CountEdit()->setText(c.count);
        (c.set ? dialog.SetButton() : dialog.ResetButton())->setChecked(true);
        dialog.OnCmdExecute();
        EXPECT_EQ(Messages(), c.message ? std::vector<UINT>{c.message} : std::vector<UINT>{});
        EXPECT_EQ(Writes(), c.writes);
        EXPECT_EQ(kr::FromQString(dialog.Result()->text()).Std(), c.result);
    }
    // The run crossed a word boundary, and the next execute undoes it.
    EXPECT_EQ(Word("M", 0, true) & 0xC000u, 0xC000u);
    // M14 and M15 are the top two bits of the first word, 0xC000, and M16 and M17 the lowest two
    // of the next, 0x0003. The masks leave out bits that are not part of the run.
    EXPECT_EQ(Word("M", 16, true) & 0x0003u, 0x0003u);
    dialog.OperandEdit()->setText("D100.5");
    dialog.CountEdit()->setText("1");
    dialog.SetButton()->setChecked(true);
    dialog.OnCmdExecute();
    // Bit 5 alone is 0x0020. The whole word can be compared because the D100 reset among the cases
    // left it at zero.
    EXPECT_EQ(Word("D", 100), 0x0020u);
    // A successful set moves the choice to reset, which is why the loop above picks its button
    // anew for each case.
    EXPECT_TRUE(dialog.ResetButton()->isChecked());
    KeepPicture(&dialog, "SetResetDialog.png");
}

TEST_F(DeviceWrites, TheChangeValueDialogWritesAndStaysForTheNextDevice)
{
    CChangeValueDialog dialog;
    // A bit device has no value to change, so the field stays empty; D10Z1 loses its index and
    // opens as D10.
    dialog.Prepare(coupler, "M0");
    EXPECT_TRUE(dialog.OperandEdit()->text().isEmpty());
    dialog.Prepare(coupler, "D10Z1");
    EXPECT_EQ(dialog.OperandEdit()->text(), "D10");

    struct Case {
        const char* operand;
        const char* value;
        bool wide;
        bool real;
        UINT message;
        WriteList writes;
    };
    // 40000 is above 32767, the most a signed 16-bit value holds, so it is refused until the wide
    // option is chosen and then goes out as 0x9C40 with a zero upper word.
    const Case cases[] = {
        {"T5", "100", false, false, 0, {"TV5 [0064]"}},
        {"D0", "40000", false, false, 1024, {}},
        {"D0", "40000", true, false, 0, {"D0 [9C40 0000]"}},
        {"D0", "1.5", true, true, 0, {"D0 [0000 3FC0]"}},
        {"K5", "1", false, false, 1102, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operand);
        Reset();
        dialog.OperandEdit()->setText(c.operand);
        dialog.ValueEdit()->setText(c.value);
        dialog.WideOption()->setChecked(c.wide);
        dialog.FloatOption()->setChecked(c.real);
        // A float takes two words in any case, so the choice of width is locked while it is
        // selected.
        EXPECT_EQ(dialog.WideOption()->isEnabled(), !c.real);
        dialog.OnCmdChange();
        EXPECT_EQ(Messages(), c.message ? std::vector<UINT>{c.message} : std::vector<UINT>{});
        EXPECT_EQ(Writes(), c.writes);
        if (!c.message) {
            EXPECT_FALSE(dialog.Result()->text().isEmpty());
        }
    }
    Reset();
    sim.InjectFault({krsim::FaultKind::Refuse, 7, 12});
    dialog.OperandEdit()->setText("D0");
    dialog.ValueEdit()->setText("1");
    dialog.OnCmdChange();
    EXPECT_EQ(Messages(), std::vector<UINT>{1210});
    // The text of the last successful change must be gone by now, or it would stand there as if
    // this refused write had worked.
    EXPECT_TRUE(dialog.Result()->text().isEmpty());
    KeepPicture(&dialog, "ChangeValueDialog.png");
}

TEST_F(DeviceWrites, StringsAreWrittenInBlocksOnDecimalAndHexadecimalDevices)
{
    struct Case {
        const char* operand;
        std::string text;
        bool unicode;
        bool noTerminator;
        bool oddStart;
        WriteList writes;
    };
    const std::string chars200(200, 'A');
    const std::string chars130(130, 'B');
    // The cases run on the same registers and their order matters, since the third builds on what
    // the second left. Characters are packed two to a word, the first in the low byte, so AB is
    // 4241. Unicode uses a word for each character and another for the terminator, and converts
    // the GBK text first.
    const Case cases[] = {
        // The last word keeps the upper byte it held: D101 holds 0x5500.
        {"D100", "ABC", false, true, false, {"D100 [4241 5543]"}},
        {"D100", "ABC", false, false, false, {"D100 [4241 0043]"}},
        // The first word keeps its lower byte: D100 holds 0x4241 now.
        {"D100", "AB", false, false, true, {"D100 [4141 0042]"}},
        {"D100", "ABC", true, false, false, {"D100 [0041 0042 0043 0000]"}},
        {"D100", kr::Utf8ToGbk("中A"), true, false, false, {"D100 [4E2D 0041 0000]"}},
    };
    sim.SetWord(WordAddress("D", 101), 0x5500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Reset();
        kr::online::CStringWrite transfer(coupler, c.operand);
        transfer.Unicode = c.unicode;
        transfer.NoTerminator = c.noTerminator;
        transfer.OddStart = c.oddStart;
        EXPECT_EQ(transfer.Write(CString(c.text)), 0u);
        EXPECT_EQ(Writes(), c.writes);
    }

    // Long strings go in blocks, each to the device of its first word.
    auto sent = [&](const char* operand, const std::string& text, bool unicode, bool noTerminator) {
        Reset();
        kr::online::CStringWrite transfer(coupler, operand);
        transfer.Unicode = unicode;
        transfer.NoTerminator = noTerminator;
        EXPECT_EQ(transfer.Write(CString(text)), 0u);
        std::vector<std::pair<std::string, size_t>> out;
        for (const SimWrite& w : krsim::WritesOf(sim)) {
            // The description begins with the device, so cutting it at the first space leaves the
            // name, and the number of words is kept beside it.
            std::string d = Describe(w);
            out.emplace_back(d.substr(0, d.find(' ')), w.Words.size());
        }
        return out;
    };
    using Blocks = std::vector<std::pair<std::string, size_t>>;
    // 200 characters make 200 words, sent as 120 and 80; W counts in hexadecimal, so the second
    // block begins at 0x100 + 120 = 0x178. With a terminator there are 201 words and the first
    // block takes 121. The 130 packed bytes and their terminator fill 66 words, split into 60 and
    // 6.
    EXPECT_EQ(sent("W100", chars200, true, true), (Blocks{{"W100", 120}, {"W178", 80}}));
    EXPECT_EQ(sent("W100", chars200, true, false), (Blocks{{"W100", 121}, {"W179", 80}}));
    EXPECT_EQ(sent("D100", chars130, false, false), (Blocks{{"D100", 60}, {"D160", 6}}));
    // The last character lies 199 words after the start and the terminator right behind it, which
    // shows that the second block joined the first without a gap.
    EXPECT_EQ(Word("W", 0x100 + 199), 0x0041u);
    EXPECT_EQ(Word("W", 0x100 + 200), 0x0000u);

    // A string past the last device is refused before anything is sent.
    Reset();
    // Two registers are left from here, room for four bytes: ABCD alone would fit, but its
    // terminator would not.
    kr::online::CStringWrite late(coupler, Highest("D", 1).c_str());
    EXPECT_EQ(late.Write("ABCD"), 1216u);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(DeviceWrites, StringsAreReadUpToTheirEndAndTheDevicesEnd)
{
    // Holds A, B and C with a zero byte after them, which ends the packed string in the second
    // word.
    sim.SetWord(WordAddress("W", 0x20), 0x4241);
    sim.SetWord(WordAddress("W", 0x21), 0x0043);
    auto read = [&](const char* operand, bool unicode, bool oddStart, std::vector<DWORD>* points = nullptr) {
        Reset();
        kr::online::CStringWrite transfer(coupler, operand);
        transfer.Unicode = unicode;
        transfer.OddStart = oddStart;
        CString text;
        EXPECT_EQ(transfer.Read(text), 0u);
        for (const CByteArray& request : sim.Requests()) {
            kr::DocPtr decoded = kr::DocDecode(request);
            DWORD n = 0;
            // Type 19 is the read request, and its point count is the number of words asked for.
            // Other requests are passed over.
            if (decoded && docTypeGetId(docGetType(decoded.get())) == 19 &&
                kr::DocGetU32(decoded.get(), "R_MR_POINTS", n) && points)
                points->push_back(n);
        }
        return text.Std();
    };
    std::vector<DWORD> points;
    EXPECT_EQ(read("W20", false, false, &points), "ABC");
    // The read covers 256 words in three requests, 123 + 123 + 10, although the text ends in the
    // second word.
    EXPECT_EQ(points, (std::vector<DWORD>{123, 123, 10}));
    // An odd start skips the low byte of the first word, so the A is left out.
    EXPECT_EQ(read("W20", false, true), "BC");
    EXPECT_EQ(read("W22", false, false), "");
    sim.SetWord(WordAddress("W", 0x22), 0x0041);
    EXPECT_EQ(read("W22", true, false), "A");
    points.clear();
    read(Highest("D", 10).c_str(), false, false, &points);
    // Ten below the highest register leaves eleven, counting both ends, and the read shrinks to
    // these instead of running past the range.
    EXPECT_EQ(points, std::vector<DWORD>{11});
}

TEST_F(DeviceWrites, TheStringDialogCountsTheBytesOfEachForm)
{
    CBatchStringDialog dialog;
    dialog.Prepare(coupler, "D100");
    dialog.OnInitDialog();
    EXPECT_FALSE(dialog.WriteButton()->isEnabled());
    dialog.TextEdit()->setText("ABC");
    EXPECT_TRUE(dialog.WriteButton()->isEnabled());
    // Three bytes and the terminator; without the terminator the count drops to 3.
    EXPECT_EQ(dialog.GetStringLength(), 4);
    dialog.NoTerminator()->setChecked(true);
    EXPECT_EQ(dialog.GetStringLength(), 3);
    dialog.NoTerminator()->setChecked(false);
    dialog.Unicode()->setChecked(true);
    dialog.OnRdoUnicode();
    // Unicode counts two bytes a character and one for the terminator: 3 * 2 + 1 = 7. The single
    // Chinese character below gives 2 + 1 = 3.
    EXPECT_EQ(dialog.GetStringLength(), 7);
    // A Unicode character fills a whole word, so starting in its upper byte is not offered.
    EXPECT_FALSE(dialog.OddStart()->isEnabled());
    dialog.TextEdit()->setText(kr::ToQString(CString(kr::Utf8ToGbk("中"))));
    EXPECT_EQ(dialog.GetStringLength(), 3);
    KeepPicture(&dialog, "StringDialog.png");

    // A write that succeeds ends the dialog; one refused leaves it open.
    dialog.OnCmdExecute();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Writes(), (WriteList{"D100 [4E2D 0000]"}));
    // Put back by hand, since the accepted result of the first run would otherwise remain and hide
    // whether the refused one closed the dialog.
    dialog.setResult(QDialog::Rejected);
    Reset();
    sim.InjectFault({krsim::FaultKind::Refuse, 7, 12});
    dialog.OnCmdExecute();
    EXPECT_EQ(Messages(), std::vector<UINT>{1210});
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// ---- the clears ------------------------------------------------------------------

class DeviceClear : public DeviceWrites {
protected:
    // Whether a clear request reached the controller.
    std::vector<DWORD> ClearRequests()
    {
        std::vector<DWORD> modes;
        for (const CByteArray& request : sim.Requests()) {
            kr::DocPtr decoded = kr::DocDecode(request);
            if (!decoded || docTypeGetId(docGetType(decoded.get())) != 1)
                continue;
            // The two numbers are folded into one, command * 100 + mode: 1001 is command 10 with
            // mode 1. A request that carries no mode keeps the 99, so command 18 appears as 1899.
            DWORD command = 0, mode = 99;
            kr::DocGetU32(decoded.get(), "COMM_COMMAND", command);
            kr::DocGetU32(decoded.get(), "R_REQ_MODE", mode);
            modes.push_back(command * 100 + mode);
        }
        return modes;
    }
    void Fill()
    {
        sim.SetWord(WordAddress("M", 0, true), 1);   // M0
        // The number picks the word that holds M600: 600 / 16 is 37, and word 37 begins at 37 * 16
        // = 592, so writing 1 there sets M592.
        sim.SetWord(WordAddress("M", 600, true), 1); // M592: latched
        sim.SetWord(WordAddress("D", 0), 5);         // not latched
        sim.SetWord(WordAddress("D", 300), 7);       // latched
        sim.SetWord(WordAddress("TV", 0), 9);        // timers keep nothing
        sim.SetWord(WordAddress("CV", 0), 3);        // latched
    }
    std::vector<DWORD> Values()
    {
        // Kept in the order of Fill, as the cases list their expected values by position.
        return {Word("M", 0, true), Word("M", 600, true), Word("D", 0), Word("D", 300), Word("TV", 0), Word("CV", 0)};
    }
};

TEST_F(DeviceClear, DevicesAreClearedHonouringTheLatchedRangesAndNeverInRun)
{
    struct Case {
        int mode;
        int answer;
        std::vector<DWORD> requests;
        std::vector<DWORD> values;
        std::vector<UINT> messages;
    };
    // Mode 0 spares the latched M592, D300 and CV0, while mode 1 clears them too. Answering no
    // sends nothing and leaves the question as the one message.
    const Case cases[] = {
        {0, IDYES, {1000}, {0, 1, 0, 7, 0, 3}, {1416, 59434}},
        {1, IDYES, {1001}, {0, 0, 0, 0, 0, 0}, {1416, 59434}},
        {1, IDNO, {}, {1, 1, 5, 7, 9, 3}, {1416}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Fill();
        Reset();
        boxes.Expect(c.answer);
        boxes.AllowUnscripted();
        coupler->OmAllClear(c.mode);
        EXPECT_EQ(ClearRequests(), c.requests);
        EXPECT_EQ(Values(), c.values);
        EXPECT_EQ(Messages(), c.messages);
        ASSERT_FALSE(boxes.All().empty());
        const std::string remark = "(含锁存数据)";
        EXPECT_EQ(boxes.All()[0].text.find(remark) != std::string::npos, c.mode == 1);
        // The second button, No, is the default, so a bare Enter does not clear anything.
        EXPECT_EQ(boxes.All()[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
    }

    sim.SetRunMode(1);
    Fill();
    Reset();
    boxes.AllowUnscripted();
    coupler->OmAllClear(1);
    coupler->DataAllClear();
    // One message for each of the two clears, and neither asks its question first: a running
    // controller is turned away before that.
    EXPECT_EQ(Messages(), (std::vector<UINT>{59433, 59433}));
    EXPECT_TRUE(ClearRequests().empty());
    EXPECT_EQ(Values(), (std::vector<DWORD>{1, 1, 5, 7, 9, 3}));
}

TEST_F(DeviceClear, AClearWhoseLinkDoesNotOpenStopsThere)
{
    // Nothing listens where the link points: the failed opening is the one
    // message; nothing is asked and nothing reaches the controller.
    UseTcp(UnusedPort());
    coupler->OmAllClear(1);
    coupler->DataAllClear();
    ASSERT_EQ(boxes.Count(), 2u);
    for (const auto& shown : boxes.All())
        EXPECT_TRUE(shown.stringId != 1416u && shown.stringId != 1469u) << shown.stringId;
    EXPECT_TRUE(sim.Requests().empty());
}

TEST_F(DeviceClear, TheDataClearEndsMonitoringWaitsForTheControllerAndClosesTheLink)
{
    FakeClock clock;
    Watch(clock);
    // Every self-closing note is closed after a second of the test's clock;
    // the other boxes reach the fixture's script.
    ScriptedMessageBox notes;
    std::vector<DWORD> limits;
    // Boxes with a time limit are answered here and their limits noted; the rest go on to the
    // fixture's boxes. That is why Messages below holds the question and the final report but not
    // the waiting note.
    notes.answer = [&](const kr::MessageBoxRequest& request) {
        if (request.timeoutMs == 0)
            return boxes.Show(request);
        limits.push_back(request.timeoutMs);
        clock.Advance(1000);
        return int(IDOK);
    };
    SetLadder({"[X0] ~ (Y0)"});
    Download();
    sim.SetRunMode(0);
    coupler->MonitorOn(&view, 1);
    // Makes sure a view is being monitored, as the check for an empty list after the clear would
    // otherwise prove nothing.
    ASSERT_EQ(app.m_MultiMonitor.GetSizeMultiMonitorView(), 1);
    Fill();
    Reset();
    boxes.Expect(IDYES);
    boxes.AllowUnscripted();
    const std::uint64_t start = clock.TickCount();
    coupler->DataAllClear();
    EXPECT_EQ(app.m_MultiMonitor.GetSizeMultiMonitorView(), 0);
    EXPECT_EQ(ClearRequests(), std::vector<DWORD>{1899});
    // One note, closed after a second: the controller has its whole time all
    // the same.
    EXPECT_EQ(limits, std::vector<DWORD>{5000});
    // The note took 1000 ms of the test's clock, so the remaining 4000 must have been waited out
    // after it closed.
    EXPECT_GE(clock.TickCount() - start, 5000u);
    // The data clear empties D0 and the latched D300 alike, but leaves M, TV and CV as they were.
    EXPECT_EQ(Values(), (std::vector<DWORD>{1, 1, 0, 0, 9, 3}));
    EXPECT_EQ(Messages().front(), 1469u);
    EXPECT_EQ(Messages().back(), 59469u);

    // A refusal is reported as one.
    Reset();
    // Type 1 carries the clear command itself, so the refusal meets the clear and not the steps
    // before it.
    sim.InjectFault({krsim::FaultKind::Refuse, 7, 1});
    boxes.Expect(IDYES);
    coupler->DataAllClear();
    EXPECT_EQ(Messages().back(), 59547u);
}

} // namespace
} // namespace krtest::sim_device_writes_test
