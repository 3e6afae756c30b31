// The simulated controller runs the object code it was sent: contacts and
// their edge forms, blocks, coils, timers, counters, SET/RST, pulses and
// word instructions, scan by scan.
#include "KRPlugin/Link/Transfers.h"
#include "SimProjectFixture.h"

namespace sim_program_test {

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
        sim.SetRunMode(0);
        tasks.clear();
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

TEST_F(SimProgram, EveryContactFormReadsItsBitOrItsEdge)
{
    // Each form on X0, after LD X1 for the AND and OR forms, drives Y0. X1
    // is on for AND and off for OR, so that Y0 shows the form's own value
    // while X0 goes 0 1 1 0 0.
    struct Case {
        DWORD code;
        const char* name;
        std::vector<bool> y0;
    };
    const std::vector<bool> plain = {0, 1, 1, 0, 0}, negated = {1, 0, 0, 1, 1};
    const std::vector<bool> rising = {0, 1, 0, 0, 0}, falling = {0, 0, 0, 1, 0};
    const std::vector<bool> notRising = {1, 0, 1, 1, 1}, notFalling = {1, 1, 1, 0, 1};
    const Case cases[] = {
        {0, "LD", plain},        {1, "LDI", negated},      {2, "AND", plain},        {3, "ANI", negated},
        {4, "OR", plain},        {5, "ORI", negated},      {6, "LDP", rising},       {7, "LDF", falling},
        {8, "ANDP", rising},     {9, "ANDF", falling},     {10, "ORP", rising},      {11, "ORF", falling},
        {12, "LDPI", notRising}, {13, "LDFI", notFalling}, {14, "ANDPI", notRising}, {15, "ANDFI", notFalling},
        {16, "ORPI", notRising}, {17, "ORFI", notFalling},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool load = c.code % 6 < 2;
        const bool isAnd = c.code % 6 == 2 || c.code % 6 == 3;
        std::vector<DWORD> words;
        if (!load)
            words = {Ins(0, 1, 1), Bit("X", 1)};
        for (DWORD w : {Ins(c.code, 1, 1), Bit("X", 0), Ins(26, 1, 1), Bit("Y", 0)})
            words.push_back(w);
        Load(words);
        Set("X", 1, isAnd);
        const bool x0[] = {false, true, true, false, false};
        for (size_t i = 0; i < c.y0.size(); ++i) {
            Set("X", 0, x0[i]);
            sim.Scan();
            EXPECT_EQ(On("Y", 0), c.y0[i]) << "scan " << i;
        }
        EXPECT_EQ(sim.Unsimulated(), 0);
    }
}

TEST_F(SimProgram, OrBlockStackReadInversionAndRisingPulse)
{
    // LD X0 AND X1 LD X2 AND X3 ORB OUT Y0;
    // LD X4 MPS AND X5 OUT Y1 MRD AND X6 OUT Y2 MPP INV OUT Y3;
    // LD X7 MEP OUT Y4; LD X7 PLF M1.
    Load({Ins(0, 1, 1),  Bit("X", 0),   Ins(2, 1, 1), Bit("X", 1),   Ins(0, 1, 1),  Bit("X", 2),
          Ins(2, 1, 1),  Bit("X", 3),   Ins(19, 0),   Ins(26, 1, 1), Bit("Y", 0),   Ins(0, 1, 1),
          Bit("X", 4),   Ins(20, 0),    Ins(2, 1, 1), Bit("X", 5),   Ins(26, 1, 1), Bit("Y", 1),
          Ins(21, 0),    Ins(2, 1, 1),  Bit("X", 6),  Ins(26, 1, 1), Bit("Y", 2),   Ins(22, 0),
          Ins(23, 0),    Ins(26, 1, 1), Bit("Y", 3),  Ins(0, 1, 1),  Bit("X", 7),   Ins(24, 0),
          Ins(26, 1, 1), Bit("Y", 4),   Ins(0, 1, 1), Bit("X", 7),   Ins(42, 1, 1), PackedBit("M", 1)});
    struct Case {
        std::vector<int> inputs;
        bool y0, y1, y2, y3;
    };
    const Case cases[] = {
        {{}, false, false, false, true},     {{0, 1}, true, false, false, true},
        {{2, 3}, true, false, false, true},  {{0, 2}, false, false, false, true},
        {{1, 3}, false, false, false, true}, {{0, 1, 2, 3}, true, false, false, true},
        {{4}, false, false, false, false},   {{4, 5}, false, true, false, false},
        {{4, 6}, false, false, true, false}, {{5, 6}, false, false, false, true},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 7; ++i)
            Set("X", i, false);
        for (int i : c.inputs)
            Set("X", i, true);
        sim.Scan();
        SCOPED_TRACE(testing::PrintToString(c.inputs));
        EXPECT_EQ(On("Y", 0), c.y0);
        EXPECT_EQ(On("Y", 1), c.y1);
        EXPECT_EQ(On("Y", 2), c.y2);
        EXPECT_EQ(On("Y", 3), c.y3);
    }
    // MEP and PLF: one scan each, on the rise and on the fall of X7.
    Set("X", 7, true);
    sim.Scan();
    EXPECT_TRUE(On("Y", 4));
    EXPECT_FALSE(On("M", 1));
    sim.Scan();
    EXPECT_FALSE(On("Y", 4));
    Set("X", 7, false);
    sim.Scan();
    EXPECT_TRUE(On("M", 1));
    sim.Scan();
    EXPECT_FALSE(On("M", 1));
    EXPECT_EQ(sim.Unsimulated(), 0);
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

TEST_F(SimProgram, EveryTimerCoilFinishesAfterItsPresetInItsUnit)
{
    // LD X0 coil K50; each timer kind counts in its own unit: 100 ms, the
    // high-speed coil 10 ms and the fastest 1 ms, whatever the scan time.
    struct Case {
        DWORD code;
        const char* value;
        const char* contact;
        int unitMs;
    };
    const Case cases[] = {
        {27, "TV", "TS", 100},   {28, "TV", "TS", 10},   {29, "TV", "TS", 1},
        {30, "STV", "STS", 100}, {31, "STV", "STS", 10}, {32, "STV", "STS", 1},
    };
    sim.SetScanTime(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Load({Ins(0, 1, 1), Bit("X", 0), Ins(c.code, 2, 2, 4), Word(c.value, 3), K(50)});
        Set("X", 0, false);
        sim.Scan();
        Set("X", 0, true);
        int scans = 0;
        while (!On(c.contact, 3) && scans < 1000) {
            sim.Scan();
            ++scans;
        }
        EXPECT_EQ(scans * 10, 50 * c.unitMs);
        EXPECT_EQ(Value(c.value, 3), 50);
        EXPECT_EQ(sim.Unsimulated(), 0);
    }
}

TEST_F(SimProgram, ALongCounterHoldsItsValueInTwoWords)
{
    // LD X0 OUT LC1 K2 (a 32-bit preset); LD X1 RST LC1.
    const DWORD lcv1 = block.Row("LCV").Address + 2;
    Load({Ins(0, 1, 1), Bit("X", 0), Ins(34, 2, 2, 8), Op(lcv1, 0), K(70000), Ins(0, 1, 1), Bit("X", 1), Ins(37, 1, 2),
          Op(lcv1, 0)});
    for (int pulse = 1; pulse <= 3; ++pulse) {
        Set("X", 0, true);
        sim.Scan();
        Set("X", 0, false);
        sim.Scan();
    }
    EXPECT_EQ(sim.Word(lcv1), 3);
    EXPECT_EQ(sim.Word(lcv1 + 1), 0);
    const DWORD lcp1 = block.Row("LCP").Address + 2;
    EXPECT_EQ(sim.Word(lcp1) | sim.Word(lcp1 + 1) << 16, 70000);
    EXPECT_FALSE(On("LCS", 1));
    Set("X", 1, true);
    sim.Scan();
    EXPECT_EQ(sim.Word(lcv1), 0);
    EXPECT_EQ(sim.Unsimulated(), 0);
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

TEST_F(SimProgram, FlagsAreSetAndResetAndEndEndsTheScan)
{
    // LD X0 SET F3; LD X1 RST F3; LD X0 OUT Y0; END; LD X0 OUT Y1.
    Load({Ins(0, 1, 1), Bit("X", 0), Ins(38, 1, 1), PackedBit("F", 3), Ins(0, 1, 1), Bit("X", 1), Ins(39, 1, 1),
          PackedBit("F", 3), Ins(0, 1, 1), Bit("X", 0), Ins(26, 1, 1), Bit("Y", 0), Ins(366, 0), Ins(0, 1, 1),
          Bit("X", 0), Ins(26, 1, 1), Bit("Y", 1)});
    Set("X", 0, true);
    sim.Scan();
    EXPECT_TRUE(On("F", 3));
    EXPECT_TRUE(On("Y", 0));
    EXPECT_FALSE(On("Y", 1));
    Set("X", 0, false);
    sim.Scan();
    EXPECT_TRUE(On("F", 3));
    Set("X", 1, true);
    sim.Scan();
    EXPECT_FALSE(On("F", 3));
    EXPECT_EQ(sim.Unsimulated(), 0);
}

TEST_F(SimProgram, ADigitGroupWiderThan32BitsMakesTheInstructionInvalid)
{
    // LD X0 MOV K-1 K8M32 runs; MOV K-1 K9M96 and MOV K-1 K15M160 are not
    // instructions the controller takes.
    auto group = [&](int digits, int first) {
        return Op(WordAddress("M", first, true), static_cast<DWORD>(digits) << 4 | static_cast<DWORD>(first % 16) << 8);
    };
    Load({Ins(0, 1, 1), Bit("X", 0), Ins(76, 2, 4, 10), K(0xFFFF), group(8, 32), Ins(76, 2, 4, 10), K(0xFFFF),
          group(9, 96), Ins(76, 2, 4, 10), K(0xFFFF), group(15, 160), Ins(26, 1, 1), Bit("Y", 0)});
    Set("X", 0, true);
    sim.Scan();
    EXPECT_EQ(sim.Word(WordAddress("M", 32, true)), 0xFFFF);
    EXPECT_EQ(sim.Word(WordAddress("M", 48, true)), 0xFFFF);
    EXPECT_EQ(sim.Word(WordAddress("M", 64, true)), 0);
    for (int m : {96, 112, 128, 160, 176, 192, 208})
        EXPECT_EQ(sim.Word(WordAddress("M", m, true)), 0) << m;
    EXPECT_TRUE(On("Y", 0));
    EXPECT_EQ(sim.Unsimulated(), 2);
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

TEST_F(SimProgram, ARemoteResetRestartsTheProgramInRun)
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

    // Stopped, as before a download, or standing in a debug run: the reset
    // starts the program running.
    for (DWORD mode : {0u, 2u}) {
        sim.SetRunMode(mode);
        EXPECT_EQ(Reset(Root(), DI()), 0);
        EXPECT_EQ(sim.RunMode(), 1u) << mode;
    }
    EXPECT_EQ(sim.Resets(), 3);
}

} // namespace

} // namespace sim_program_test
