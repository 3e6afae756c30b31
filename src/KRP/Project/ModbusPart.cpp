/*
 * Stores the two Modbus mapping sets of the project, m_EthernetMap and m_SerialMap, as one XML
 * part and reads them back. Saving walks each table and row of a set, so the file has a fixed
 * shape. Loading fills copies by table tag and row position, and the members change only once the
 * whole file has been accepted. The factory setters write straight into the members and touch no
 * file.
 */
#include "Logger.h"
#include "PartXml.h"
#include "ProjectRecords.h"

namespace {

constexpr const char* kTag = "KRP_ModbusPart";
// Indexed by the first subscript of Row and shared by writer and reader. ReadSet passes over a
// table whose tag is not listed here, so renaming an entry drops that table from files already
// saved.
constexpr const char* kTableTags[kModbusTables] = {"Coils", "DiscInput", "RegiInput", "RegiHolding"};

bool WriteSet(CXmlWriter& xml, const char* name, const ModbusTcpMatchOM& set)
{
    using namespace kr::part;

    bool ok = Open(xml, name);
    for (int t = 0; ok && t < kModbusTables; ++t) {
        ok = Open(xml, kTableTags[t]);
        // Blank rows are written too, because ReadSet places a row by its position alone; leaving
        // one out would move the later ones up.
        for (int r = 0; ok && r < kModbusRows; ++r) {
            const ModbusMatchRow& row = set.Row[t][r];
            ok = Open(xml, "MatchOM") && Add(xml, "OM", row.OM) && Add(xml, "ModbusOM", row.ModbusOM) &&
                Add(xml, "Points", row.Points) && Close(xml);
        }
        ok = ok && Close(xml);
    }
    return ok && Close(xml);
}

void ReadSet(CXmlReader& xml, ModbusTcpMatchOM& set)
{
    using namespace kr::part;

    ForEachChild(xml, [&] {
        int table = -1;
        for (int t = 0; t < kModbusTables; ++t)
            if (xml.TagEuqal(kTableTags[t]))
                table = t;
        if (table < 0)
            return;
        // Rows are counted over the children that have children of their
        // own, whatever their tag; an empty element takes no row.
        int row = 0;
        ForEachChild(xml, [&] {
            bool hasChildren = false;
            ModbusMatchRow scratch;
            // Once row reaches kModbusRows the values go to scratch, so surplus elements cannot
            // write past the table.
            ModbusMatchRow& target = row < kModbusRows ? set.Row[table][row] : scratch;
            ForEachChild(xml, [&] {
                hasChildren = true;
                if (xml.TagEuqal("OM"))
                    target.OM = Text(xml);
                else if (xml.TagEuqal("ModbusOM"))
                    target.ModbusOM = Text(xml);
                else if (xml.TagEuqal("Points"))
                    target.Points = Text(xml);
            });
            if (hasChildren)
                ++row;
        });
    });
}

// The mapping a new project starts with.
struct FactoryRow {
    int table;
    int row;
    const char* om;
    const char* modbus;
    const char* points;
};
// Counting one address per point, the ranges within a table do not overlap: SM0 takes 8192 to
// 10239 and L0 starts at 10240.
constexpr FactoryRow kFactoryRows[] = {
    {MdbCoils, 0, "Y0", "0", "256"},          {MdbCoils, 1, "M0", "2048", "4096"},
    {MdbCoils, 2, "SM0", "8192", "2048"},     {MdbCoils, 3, "L0", "10240", "4096"},
    {MdbCoils, 4, "B0", "15360", "256"},      {MdbCoils, 5, "F0", "16640", "128"},
    {MdbCoils, 6, "SB0", "16896", "512"},     {MdbDiscInput, 0, "X0", "0", "256"},
    {MdbRegiHolding, 0, "D0", "0", "4096"},   {MdbRegiHolding, 1, "SD0", "5120", "2048"},
    {MdbRegiHolding, 2, "W0", "8192", "512"}, {MdbRegiHolding, 3, "SW0", "9216", "512"},
};

void SetFactoryMap(ModbusTcpMatchOM& set)
{
    // Only the listed rows are set; the others keep what they held.
    for (const FactoryRow& f : kFactoryRows)
        set.Row[f.table][f.row] = {f.om, f.modbus, f.points};
}

} // namespace

int CProjectRecords::SaveMdb(CString path, int packed)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    CXmlWriter xml(packed);
    bool ok = xml.Open(path) && Open(xml, "KRP") && Add(xml, "FileVer", CString("0001")) && Open(xml, "ModbusMap") &&
        WriteSet(xml, "Ethernet", m_EthernetMap) && WriteSet(xml, "Serial", m_SerialMap) && Close(xml) && Close(xml);
    return Finish(xml, ok);
}

int CProjectRecords::InitMdbMapInfo(CString path)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    // The copies start from the current maps, so a set, table or field absent from the file keeps
    // its present value after the commit.
    ModbusTcpMatchOM ethernet = m_EthernetMap;
    ModbusTcpMatchOM serial = m_SerialMap;
    const auto read = [&](CXmlReader& xml) {
        ForEachChild(xml, [&] {
            if (!xml.TagEuqal("ModbusMap"))
                return;
            ForEachChild(xml, [&] {
                if (xml.TagEuqal("Ethernet"))
                    ReadSet(xml, ethernet);
                else if (xml.TagEuqal("Serial"))
                    ReadSet(xml, serial);
            });
        });
        return true;
    };
    const auto commit = [&] {
        m_EthernetMap = ethernet;
        m_SerialMap = serial;
    };
    return ReadPart(path, 1, "KRP", read, commit, kNothing);
}

void CProjectRecords::InitTcpOMMapDefault()
{
    KR_TRACE(kTag);
    SetFactoryMap(m_EthernetMap);
}

void CProjectRecords::InitRtuOMMapDefault()
{
    KR_TRACE(kTag);
    SetFactoryMap(m_SerialMap);
}
