// The simulated controller runs the object code it was sent: contacts and
// their edge forms, blocks, coils, timers, counters, SET/RST, pulses and
// word instructions, scan by scan.
#include "KRPlugin/Link/Transfers.h"
#include "ProjectFixture.h"

namespace {

class SimProgram : public ProjectTest {
protected:
    // A bit operand in its address-and-mask form.
    DWORD Bit(const char* device, int number) { return Op(WordAddress(device, number, true), 1u << (number % 16)); }
    // A bit of a bit device as an instruction's device operand.
    DWORD PackedBit(const char* device, int number)
    {
        return Op(WordAddress(device, number, true), static_cast<DWORD>(number % 16) << 8);
    }
    DWORD Word(const char* device, int number) { return Op(WordAddress(device, number), 0); }
    DWORD K(int value) { return static_cast<DWORD>(value); }

    // Downloads the words as the one program and puts the controller in RUN.
    void Load(std::vector<DWORD> words)
    {
        words.push_back(Ins(366, 0)); // END
        AddProgram(1, CodeBytes(words));
        WriteProject();
        ASSERT_EQ(krDownload(Root(), DI(), nullptr), 0);
        sim.SetRunMode(1);
    }
    bool On(const char* device, int number)
    {
        return (sim.Word(WordAddress(device, number, true)) >> (number % 16)) & 1;
    }
    void Set(const char* device, int number, bool on)
    {
        const DWORD address = WordAddress(device, number, true);
        const WORD mask = static_cast<WORD>(1u << (number % 16));
        const WORD w = sim.Word(address);
        sim.SetWord(address, static_cast<WORD>(on ? (w | mask) : (w & ~mask)));
    }
    WORD Value(const char* device, int number) { return sim.Word(WordAddress(device, number)); }
};

TEST_F(SimProgram, ContactsDriveACoilOnlyWhileTheControllerRuns)
{
    Load({Ins(0, 1, 1), Bit("X", 0), Ins(3, 1, 1), Bit("M", 3), Ins(26, 1, 1), Bit("Y", 0)}); // LD X0 ANI M3 OUT Y0
    Set("X", 0, true);
    sim.SetRunMode(0);
    sim.Scan(3);
    EXPECT_FALSE(On("Y", 0));
    EXPECT_EQ(sim.Scans(), 0);

    for (DWORD mode : {1u, 2u}) { // RUN and debug run both scan
        sim.SetRunMode(mode);
        Set("X", 0, true);
        sim.Scan();
        EXPECT_TRUE(On("Y", 0));
        Set("X", 0, false);
        sim.Scan();
        EXPECT_FALSE(On("Y", 0));
    }
    Set("X", 0, true);
    Set("M", 3, true);
    sim.Scan();
    EXPECT_FALSE(On("Y", 0));
    EXPECT_EQ(sim.Unsimulated(), 0);
}

TEST_F(SimProgram, BlocksAndBranchesCombineAsTheLadderDraws)
{
    // (X0 | X1) & (X2 | X3) -> Y0; then X4 branches to Y1 (with X5) and Y2 (with X6).
    Load({Ins(0, 1, 1), Bit("X", 0),  Ins(4, 1, 1), Bit("X", 1),   Ins(0, 1, 1),  Bit("X", 2),
          Ins(4, 1, 1), Bit("X", 3),  Ins(18, 0),   Ins(26, 1, 1), Bit("Y", 0),   Ins(0, 1, 1),
          Bit("X", 4),  Ins(20, 0),   Ins(2, 1, 1), Bit("X", 5),   Ins(26, 1, 1), Bit("Y", 1),
          Ins(22, 0),   Ins(2, 1, 1), Bit("X", 6),  Ins(26, 1, 1), Bit("Y", 2)});
    struct Case {
        std::vector<int> inputs;
        bool y0, y1, y2;
    };
    const Case cases[] = {
        {{0}, false, false, false},    {{0, 2}, true, false, false}, {{1, 3}, true, false, false},
        {{2, 3}, false, false, false}, {{4, 5}, false, true, false}, {{4, 6}, false, false, true},
        {{5, 6}, false, false, false},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 8; ++i)
            Set("X", i, false);
        for (int i : c.inputs)
            Set("X", i, true);
        sim.Scan();
        EXPECT_EQ(On("Y", 0), c.y0) << c.inputs.size();
        EXPECT_EQ(On("Y", 1), c.y1);
        EXPECT_EQ(On("Y", 2), c.y2);
    }
}

TEST_F(SimProgram, EdgeFormsAndPulsesLastOneScan)
{
    // LDP X0 OUT M0; LDF X0 OUT M1; LD X1 PLS M2; LD X1 MEF OUT M3.
    Load({Ins(6, 1, 1), Bit("X", 0), Ins(26, 1, 1), Bit("M", 0), Ins(7, 1, 1), Bit("X", 0), Ins(26, 1, 1), Bit("M", 1),
          Ins(0, 1, 1), Bit("X", 1), Ins(40, 1, 1), PackedBit("M", 2), Ins(0, 1, 1), Bit("X", 1), Ins(25, 0),
          Ins(26, 1, 1), Bit("M", 3)});
    Set("X", 0, true);
    Set("X", 1, true);
    sim.Scan();
    EXPECT_TRUE(On("M", 0));
    EXPECT_TRUE(On("M", 2));
    sim.Scan();
    EXPECT_FALSE(On("M", 0));
    EXPECT_FALSE(On("M", 2));
    Set("X", 0, false);
    Set("X", 1, false);
    sim.Scan();
    EXPECT_TRUE(On("M", 1));
    EXPECT_TRUE(On("M", 3));
    sim.Scan();
    EXPECT_FALSE(On("M", 1));
    EXPECT_FALSE(On("M", 3));
}

TEST_F(SimProgram, ATimerCountsScanTimeAndItsContactClosesAtThePreset)
{
    // LD X0 OUT T5 K10 (100 ms); LD T5 OUT Y0; LD X1 RST T5. The coil and
    // RST name the timer by its current value, the contact by its contact bit.
    Load({Ins(0, 1, 1), Bit("X", 0), Ins(27, 2, 2, 4), Word("TV", 5), K(10), Ins(0, 1, 1), Bit("T", 5), Ins(26, 1, 1),
          Bit("Y", 0), Ins(0, 1, 1), Bit("X", 1), Ins(37, 1, 2), Word("TV", 5)});
    sim.SetScanTime(50);
    Set("X", 0, true);
    sim.Scan(3);
    EXPECT_EQ(Value("TV", 5), 1); // 150 ms
    EXPECT_TRUE(On("TC", 5));
    EXPECT_EQ(Value("TP", 5), 10);
    sim.Scan(16);
    EXPECT_EQ(Value("TV", 5), 9);
    EXPECT_FALSE(On("Y", 0));
    sim.Scan(2);
    EXPECT_EQ(Value("TV", 5), 10);
    EXPECT_TRUE(On("TS", 5));
    EXPECT_TRUE(On("Y", 0));
    sim.Scan(5);
    EXPECT_EQ(Value("TV", 5), 10); // it stays at the preset

    // RST clears the contact with the value.
    Set("X", 1, true);
    sim.Scan();
    EXPECT_EQ(Value("TV", 5), 0);
    EXPECT_FALSE(On("TS", 5));
    Set("X", 1, false);
    sim.Scan();
    EXPECT_EQ(Value("TV", 5), 0);

    Set("X", 0, false);
    sim.Scan();
    EXPECT_EQ(Value("TV", 5), 0);
    EXPECT_FALSE(On("TS", 5));
    EXPECT_FALSE(On("TC", 5));
}

TEST_F(SimProgram, ACounterCountsRisingEdgesAndRstClearsIt)
{
    // LD X0 OUT C2 K3; LD X1 RST C2.
    Load({Ins(0, 1, 1), Bit("X", 0), Ins(33, 2, 2, 4), Word("CV", 2), K(3), Ins(0, 1, 1), Bit("X", 1), Ins(37, 1, 2),
          Word("CV", 2)});
    for (int pulse = 1; pulse <= 4; ++pulse) {
        Set("X", 0, true);
        sim.Scan(2); // held on for two scans: one count
        Set("X", 0, false);
        sim.Scan();
        EXPECT_EQ(Value("CV", 2), std::min(pulse, 3));
        EXPECT_EQ(On("CS", 2), pulse >= 3);
    }
    Set("X", 1, true);
    sim.Scan();
    EXPECT_EQ(Value("CV", 2), 0);
    EXPECT_FALSE(On("CS", 2));
}

TEST_F(SimProgram, WordInstructionsAndSetReset)
{
    // LD X0 MOV K7 D0; LD X1 ADD D0 K5 D1; LD X2 INCP D2; LD X3 DMOV K100000 D4;
    // LD X4 SET M10; LD X5 RST M10.
    Load({Ins(0, 1, 1),     Bit("X", 0),
          Ins(76, 2, 4, 2), K(7),
          Word("D", 0),     Ins(0, 1, 1),
          Bit("X", 1),      Ins(84, 3, 2, 4, 2),
          Word("D", 0),     K(5),
          Word("D", 1),     Ins(0, 1, 1),
          Bit("X", 2),      Ins(88, 1, 2, 0, 0, false, true),
          Word("D", 2),     Ins(0, 1, 1),
          Bit("X", 3),      Ins(76, 2, 8, 2, 0, true),
          K(100000),        Word("D", 4),
          Ins(0, 1, 1),     Bit("X", 4),
          Ins(36, 1, 1),    PackedBit("M", 10),
          Ins(0, 1, 1),     Bit("X", 5),
          Ins(37, 1, 1),    PackedBit("M", 10)});
    for (int x : {0, 1, 2, 3, 4})
        Set("X", x, true);
    sim.Scan(3);
    EXPECT_EQ(Value("D", 0), 7);
    EXPECT_EQ(Value("D", 1), 12);
    EXPECT_EQ(Value("D", 2), 1); // the pulse form counts once
    EXPECT_EQ(Value("D", 4) | Value("D", 5) << 16, 100000);
    EXPECT_TRUE(On("M", 10));
    Set("X", 4, false);
    sim.Scan();
    EXPECT_TRUE(On("M", 10)); // SET holds
    Set("X", 5, true);
    sim.Scan();
    EXPECT_FALSE(On("M", 10));
}

TEST_F(SimProgram, OtherInstructionsArePassedOverAndCounted)
{
    // LD X0; an instruction of three words the simulator does not run; OUT Y0.
    Load({Ins(0, 1, 1), Bit("X", 0), Ins(79, 3, 2, 2, 4), Word("D", 0), Word("D", 10), K(3), Ins(26, 1, 1),
          Bit("Y", 0)});
    Set("X", 0, true);
    sim.Scan();
    EXPECT_TRUE(On("Y", 0));
    EXPECT_EQ(Value("D", 10), 0);
    EXPECT_EQ(sim.Unsimulated(), 1);
}

TEST_F(SimProgram, CodeCutShortEndsTheProgramThere)
{
    // OUT Y0 claims two operand words but the code ends after one.
    std::vector<BYTE> code = CodeBytes({Ins(0, 1, 1), Bit("X", 0), Ins(26, 2, 1), Bit("Y", 0)});
    code.push_back(0x55); // and a stray byte
    AddProgram(1, code);
    WriteProject();
    ASSERT_EQ(krDownload(Root(), DI(), nullptr), 0);
    sim.SetRunMode(1);
    Set("X", 0, true);
    sim.Scan();
    EXPECT_FALSE(On("Y", 0));
}

TEST_F(SimProgram, ARemoteResetRestartsInTheRunStateItHad)
{
    Load({Ins(0, 1, 1), Bit("X", 0), Ins(26, 1, 1), Bit("Y", 0)});
    Set("M", 5, true);
    Set("M", 600, true); // latched by default (M512 onwards)
    sim.SetWord(WordAddress("D", 300), 42);
    sim.SetWord(WordAddress("D", 10), 9);
    EXPECT_EQ(Reset(Root(), DI()), 0);
    EXPECT_EQ(sim.RunMode(), 1u);
    EXPECT_FALSE(On("M", 5));
    EXPECT_TRUE(On("M", 600));
    EXPECT_EQ(Value("D", 10), 0);
    EXPECT_EQ(Value("D", 300), 42);
    Set("X", 0, true);
    sim.Scan();
    EXPECT_TRUE(On("Y", 0));

    sim.SetRunMode(0);
    EXPECT_EQ(Reset(Root(), DI()), 0);
    EXPECT_EQ(sim.RunMode(), 0u);
    EXPECT_EQ(sim.Resets(), 2);
}

} // namespace
