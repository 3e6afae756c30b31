/*
 * Writes and reads the Modbus mapping file, which holds a serial and an Ethernet set of four
 * tables with 16 rows each. Some tests go through the records' own save and load, others hand
 * packed XML to InitMdbMapInfo to pin down how elements are assigned to rows. Loading returns 1 on
 * success and 0 on failure, and a damaged file must leave the maps as they were. The factory
 * defaults are filled by a separate call for each set.
 */
#include "PartTestSupport.h"

namespace krtest::modbus_part_test {
namespace {

class ModbusPartTest : public PartTest { };

// The search resumes one character after each hit, so overlapping matches would count too;
// "<MatchOM>" cannot overlap itself.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
        ++n;
    return n;
}

TEST_F(ModbusPartTest, WritesAndReadsBothMappingSets)
{
    records.InitTcpOMMapDefault();
    // Uses the last of the 16 rows, with the rows before it empty, so the position must survive as
    // well as the text.
    records.m_SerialMap.Row[MdbRegiInput][15] = {"D100", "300", CString::FromUtf8("八")};
    const std::string text = RoundTrip(
        "Modbus.prot", [](CProjectRecords& r, CString p) { return r.SaveMdb(p, 1); },
        [](CProjectRecords& r, CString p) { return r.InitMdbMapInfo(p); });
    ExpectGolden(text, "parts/Modbus.prot.xml");
    // Two sets of four tables with 16 rows make 128 elements: empty rows are written too, which
    // keeps later rows at their index when they are read back.
    EXPECT_EQ(Count(text, "<MatchOM>"), 2u * 4u * 16u);

    TestRecords fresh(m_dir.Path());
    ASSERT_EQ(fresh.InitMdbMapInfo(File("Modbus.prot.1")), 1);
    EXPECT_EQ(fresh.m_EthernetMap, records.m_EthernetMap);
    EXPECT_EQ(fresh.m_SerialMap, records.m_SerialMap);
}

TEST_F(ModbusPartTest, RowsAreCountedOverElementsWithChildren)
{
    std::string rows;
    // Makes M0 to M17, two more than a table holds. The element is called Row, not MatchOM, so the
    // rows can only be found by having children.
    for (int i = 0; i < 18; ++i)
        rows += "<Row><OM>M" + std::to_string(i) + "</OM><Points>1</Points></Row>";
    WritePackedPart(File("Modbus.prot"),
                    "<KRP><ModbusMap>"
                    "<Serial><Coils><MatchOM><OM>Y0</OM><ModbusOM>0</ModbusOM><Points>8</Points></MatchOM>"
                    "<Empty>text only</Empty>"
                    "<MatchOM><ModbusOM>10</ModbusOM><Points>2</Points></MatchOM>"
                    "<MatchOM><OM>M5</OM></MatchOM></Coils></Serial>"
                    "<Ethernet><RegiHolding>" +
                        rows +
                        "</RegiHolding><Unknown><MatchOM><OM>Z</OM></MatchOM></Unknown></Ethernet>"
                        "</ModbusMap></KRP>");
    ASSERT_EQ(records.InitMdbMapInfo(File("Modbus.prot")), 1);
    // Y0 takes row 0, the text-only element takes none, the element without a device takes row 1
    // and M5 takes row 2, which leaves row 3 at its default.
    const auto& coils = records.m_SerialMap.Row[MdbCoils];
    EXPECT_EQ(coils[0].OM, CString("Y0"));
    EXPECT_TRUE(coils[1].OM.IsEmpty()) << "a row without a device keeps it empty";
    EXPECT_EQ(coils[1].ModbusOM, CString("10")) << "an element without children takes no row";
    EXPECT_EQ(coils[2].OM, CString("M5"));
    EXPECT_EQ(coils[3], ModbusMatchRow{});
    const auto& holding = records.m_EthernetMap.Row[MdbRegiHolding];
    EXPECT_EQ(holding[15].OM, CString("M15")) << "rows beyond the 16th are passed over";
    // The tables numbered below the holding registers stay empty, so the Z row under the unknown
    // element was put in none of them.
    for (int t = 0; t < MdbRegiHolding; ++t)
        for (const ModbusMatchRow& r : records.m_EthernetMap.Row[t])
            EXPECT_EQ(r, ModbusMatchRow{});
}

TEST_F(ModbusPartTest, FactoryMappingFillsItsRowsOnly)
{
    // Each "keep" row sits directly behind the last default of its table: the coils fill rows 0 to
    // 6 and the holding registers rows 0 to 3. A default table that grew by one row would
    // overwrite it.
    records.m_SerialMap.Row[MdbCoils][7] = {"keep", "1", "1"};
    records.m_SerialMap.Row[MdbRegiHolding][4] = {"keep", "2", "2"};
    records.InitRtuOMMapDefault();
    const auto& map = records.m_SerialMap;
    EXPECT_EQ(map.Row[MdbCoils][0], (ModbusMatchRow{"Y0", "0", "256"}));
    EXPECT_EQ(map.Row[MdbCoils][6], (ModbusMatchRow{"SB0", "16896", "512"}));
    EXPECT_EQ(map.Row[MdbCoils][7].OM, CString("keep"));
    EXPECT_EQ(map.Row[MdbDiscInput][0], (ModbusMatchRow{"X0", "0", "256"}));
    EXPECT_EQ(map.Row[MdbRegiInput][0], ModbusMatchRow{});
    EXPECT_EQ(map.Row[MdbRegiHolding][3], (ModbusMatchRow{"SW0", "9216", "512"}));
    EXPECT_EQ(map.Row[MdbRegiHolding][4].OM, CString("keep"));
    EXPECT_EQ(records.m_EthernetMap, ModbusTcpMatchOM{}) << "each set has its own command";
}

TEST_F(ModbusPartTest, DamagedFileChangesNothing)
{
    boxes.Expect(IDOK);
    // The content would fill two coil rows if it were read, so an unchanged serial map shows that
    // nothing was taken over from the damaged file.
    DamagePart(File("Modbus.prot"),
               "<KRP><ModbusMap><Serial><Coils><MatchOM><OM>Y0</OM></MatchOM>"
               "<MatchOM><OM>Y1</OM></MatchOM></Coils></Serial></ModbusMap></KRP>");
    EXPECT_EQ(records.InitMdbMapInfo(File("Modbus.prot")), 0);
    EXPECT_EQ(boxes.Last().stringId, 59800u);
    EXPECT_EQ(records.m_SerialMap, ModbusTcpMatchOM{});
}

} // namespace
} // namespace krtest::modbus_part_test
