#include <iterator>

#include "Interface/DeviceCapacity.h"
#include "Logger.h"
#include "MessageBox.h"
#include "PartXml.h"
#include "ProjectRecords.h"
#include "ProjectResource.h"

namespace {

constexpr const char* kTag = "KRP_VariMem";

// "ParamOmRange" holds the counts of entries 0 to 19 under these tags, then I.
constexpr const char* kOmNumTags[20] = {"OmNumX",  "OmNumY",  "OmNumM", "OmNumB",  "OmNumSB", "OmNumF",  "OmNumS",
                                        "OmNumL",  "OmNumSM", "OmNumT", "OmNumST", "OmNumC",  "OmNumLC", "OmNumD",
                                        "OmNumSD", "OmNumR",  "OmNumW", "OmNumSW", "OmNumZ",  "OmNumLZ"};
constexpr const char* kLockNames[kLockCount] = {"M", "B", "F", "S", "T", "ST", "C", "LC", "D"};

// "ParamTopOm" in the order written, with the start address each tag holds.
struct TopTag {
    const char* tag;
    int index;
};
constexpr TopTag kTopTags[] = {
    {"om_top_X", OmX},     {"om_top_Y", OmY},     {"om_top_M", OmM},     {"om_top_B", OmB},     {"om_top_SB", OmSB},
    {"om_top_F", OmF},     {"om_top_S", OmS},     {"om_top_L", OmL},     {"om_top_TS", OmTS},   {"om_top_TC", OmTC},
    {"om_top_TV", OmTV},   {"om_top_TP", OmTP},   {"om_top_STS", OmSTS}, {"om_top_STC", OmSTC}, {"om_top_STV", OmSTV},
    {"om_top_STP", OmSTP}, {"om_top_CS", OmCS},   {"om_top_CC", OmCC},   {"om_top_CV", OmCV},   {"om_top_CP", OmCP},
    {"om_top_LCS", OmLCS}, {"om_top_LCC", OmLCC}, {"om_top_LCV", OmLCV}, {"om_top_LCP", OmLCP}, {"om_top_D", OmD},
    {"om_top_Z", OmZ},     {"om_top_LZ", OmLZ},   {"om_top_R", OmR},     {"om_top_W", OmW},     {"om_top_SW", OmSW},
    {"om_top_SM", OmSM},   {"om_top_SD", OmSD},   {"om_top_I", TopI},
};

void RefuseOverMemory()
{
    using namespace kr::part;
    AfxMessageBox(IDS_OM_OVER_MEMORY, MB_OK | MB_ICONWARNING);
}

DeviceData ReadRange(CXmlReader& xml)
{
    using namespace kr::part;

    DeviceData range;
    ForEachChild(xml, [&] {
        if (xml.TagEuqal("RangeNo"))
            range.RangeNo = Int(xml);
        else if (xml.TagEuqal("RangeStart"))
            range.RangeStart = Text(xml);
        else if (xml.TagEuqal("RangeEnd"))
            range.RangeEnd = Text(xml);
        else if (xml.TagEuqal("RangeCount"))
            range.RangeCount = Int(xml);
        else if (xml.TagEuqal("RangeDataCmt"))
            range.RangeDataCmt = Text(xml);
    });
    return range;
}

} // namespace

int CProjectRecords::SaveVariMem(CString path, int packed)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    const DeviceInitValInfo& init = m_DeviceInitVal;
    CXmlWriter xml(packed);
    bool ok = xml.Open(path) && Open(xml, "KRP") && Add(xml, "FileVer", CString("0001")) &&
        Open(xml, "DeviceInitVal") && Add(xml, "InitValApply", m_InitValApply) && Open(xml, "InitVal") &&
        Add(xml, "InitValNo", init.InitValNo) && Add(xml, "InitValName", init.InitValName) &&
        Add(xml, "CurSelMemoryNo", init.CurSelMemoryNo) && Add(xml, "RangeDataNum", init.RangeDataNum);
    for (size_t i = 0; ok && i < init.Ranges.size(); ++i) {
        const DeviceData& r = init.Ranges[i];
        ok = Open(xml, "RangeData") && Add(xml, "RangeNo", r.RangeNo) && Add(xml, "RangeStart", r.RangeStart) &&
            Add(xml, "RangeEnd", r.RangeEnd) && Add(xml, "RangeCount", r.RangeCount) &&
            Add(xml, "RangeDataCmt", r.RangeDataCmt) && Close(xml);
    }
    ok = ok && Close(xml) && Close(xml) && Open(xml, "Memory") && Open(xml, "ParamOmRange");
    const DWORD* n = m_DeviceAreas.OmNum.Num;
    for (int i = 0; ok && i < 20; ++i)
        ok = Add(xml, kOmNumTags[i], static_cast<int>(n[i]));
    ok = ok && Add(xml, "OmNumI", static_cast<int>(n[OmI])) && Close(xml) && Open(xml, "ParamLockOm");
    CString tag;
    for (int i = 0; ok && i < kLockCount; ++i) {
        tag.Format("LockOmNum%s", kLockNames[i]);
        ok = Add(xml, tag, static_cast<int>(m_DeviceAreas.LockOmNum.Num[i]));
    }
    for (int i = 0; ok && i < kLockCount; ++i) {
        tag.Format("LockOmStart%s", kLockNames[i]);
        ok = Add(xml, tag, static_cast<int>(m_DeviceAreas.LockOmStart.Start[i]));
    }
    ok = ok && Close(xml) && Open(xml, "ParamTopOm");
    for (const TopTag& t : kTopTags)
        ok = ok && Add(xml, t.tag, static_cast<int>(m_DeviceAreas.OmTop.Top[t.index]));
    ok = ok && Close(xml) && Close(xml) && Close(xml);
    return Finish(xml, ok);
}

int CProjectRecords::IsCheckParamOmInfo()
{
    KR_TRACE(kTag);
    return kr::devcap::CheckAllocations(m_DeviceAreas.OmNum) ? 0 : 1;
}

int CProjectRecords::IsCheckParamLockOmInfo()
{
    KR_TRACE(kTag);
    return kr::devcap::CheckLatchRecords(m_DeviceAreas.OmNum, m_DeviceAreas.LockOmNum, m_DeviceAreas.LockOmStart) ? 0
                                                                                                                  : 1;
}

// The range rule: the counts of a "ParamOmRange" element, taken into the
// records being read.
void CProjectRecords::UpdateParamOmRangeInfo(CXmlReader& xml, CDeviceAreas& read, bool variMem)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    if (!xml.TagEuqal("ParamOmRange"))
        return;
    DWORD* n = read.OmNum.Num;
    ForEachChild(xml, [&] {
        const CString tag = xml.GetTagName();
        const DWORD value = static_cast<DWORD>(Int(xml));
        int index = -1;
        for (int i = 0; i < 20; ++i)
            if (tag == kOmNumTags[i])
                index = i;
        switch (index) {
        case -1:
            if (tag == "OmNumI")
                n[OmI] = value == 0 && variMem ? 256 : value;
            break;
        case OmSM:
        case OmSD:
            n[index] = 12288; // fixed by the controller
            break;
        case OmT: n[OmT] = n[OmTC] = n[OmTS] = n[OmTV] = n[OmTP] = value; break;
        case OmST: n[OmST] = n[OmSTC] = n[OmSTS] = n[OmSTV] = n[OmSTP] = value; break;
        case OmC: n[OmC] = n[OmCC] = n[OmCS] = n[OmCV] = n[OmCP] = value; break;
        case OmLC: n[OmLC] = n[OmLCC] = n[OmLCS] = n[OmLCV] = n[OmLCP] = value; break;
        default: n[index] = value;
        }
    });
}

// The latch rule: the latched ranges of a "ParamLockOm" element, taken into
// the records being read.
void CProjectRecords::UpdateParamLockOmInfo(CXmlReader& xml, CDeviceAreas& read)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    if (!xml.TagEuqal("ParamLockOm"))
        return;
    ForEachChild(xml, [&] {
        const CString tag = xml.GetTagName();
        for (int i = 0; i < kLockCount; ++i) {
            if (tag == CString("LockOmNum") + kLockNames[i])
                read.LockOmNum.Num[i] = static_cast<DWORD>(Int(xml));
            else if (tag == CString("LockOmStart") + kLockNames[i])
                read.LockOmStart.Start[i] = static_cast<DWORD>(Int(xml));
        }
    });
}

// The rules the device range dialog applies, to counts and latched ranges
// together: a count read alone can shrink a kind below the latched range in
// force, and a latched range read alone can leave the kind's allocation.
// Counts that break a multiple would lay two kinds' areas over one word,
// counts over the controller's memory do not fit it: either way what was
// read is refused whole, the message is shown and the records stay as they
// were.
bool CProjectRecords::ApplyDeviceAreas(const CDeviceAreas& read)
{
    if (kr::devcap::CheckAllocations(read.OmNum) ||
        kr::devcap::CheckLatchRecords(read.OmNum, read.LockOmNum, read.LockOmStart)) {
        RefuseOverMemory();
        return false;
    }
    m_DeviceAreas.OmNum = read.OmNum;
    m_DeviceAreas.LockOmNum = read.LockOmNum;
    m_DeviceAreas.LockOmStart = read.LockOmStart;
    m_DeviceAreas.CalcOmTopInfo(m_SettingsBlock.MemTable);
    return true;
}

void CProjectRecords::UpdateDeviceInitVal(CXmlReader& xml)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    if (!xml.TagEuqal("DeviceInitVal") || !xml.IntoElem())
        return;
    // The first child is the apply switch when it is one, and is used up
    // either way; the next one is the record, whatever its tag.
    if (xml.NextElem()) {
        if (xml.TagEuqal("InitValApply"))
            m_InitValApply = Int(xml);
        if (xml.NextElem()) {
            DeviceInitValInfo record;
            ForEachChild(xml, [&] {
                if (xml.TagEuqal("InitValNo"))
                    record.InitValNo = Int(xml);
                else if (xml.TagEuqal("InitValName"))
                    record.InitValName = Text(xml);
                else if (xml.TagEuqal("CurSelMemoryNo"))
                    record.CurSelMemoryNo = Int(xml);
                else if (xml.TagEuqal("RangeDataNum"))
                    record.RangeDataNum = Int(xml);
                else if (xml.TagEuqal("RangeData"))
                    record.Ranges.push_back(ReadRange(xml));
            });
            m_DeviceInitVal = std::move(record);
            while (xml.NextElem()) { }
        }
    }
    xml.OntoElem();
}

int CProjectRecords::InitVariMemInfo(CString path)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    const int initValApply = m_InitValApply;
    const DeviceInitValInfo initVal = m_DeviceInitVal;
    const CDeviceAreas areas = m_DeviceAreas;
    const std::vector<tagMEMORY_TABLE> memTable(std::begin(m_SettingsBlock.MemTable),
                                                std::end(m_SettingsBlock.MemTable));
    // "ParamTopOm" is not read: the start addresses follow the counts. Its
    // children's names hold "_", which the reader does not take for a name
    // byte, so it cannot be passed over either: the reading ends there, where
    // every file this part is written as ends.
    const auto read = [&](CXmlReader& xml) {
        bool atTop = false;
        CDeviceAreas ranges = m_DeviceAreas;
        bool memory = false;
        if (xml.IntoElem()) {
            while (!atTop && xml.NextElem()) {
                if (xml.TagEuqal("DeviceInitVal")) {
                    UpdateDeviceInitVal(xml);
                } else if (xml.TagEuqal("Memory") && xml.IntoElem()) {
                    while (xml.NextElem()) {
                        if (xml.TagEuqal("ParamOmRange")) {
                            UpdateParamOmRangeInfo(xml, ranges, true);
                            memory = true;
                        } else if (xml.TagEuqal("ParamLockOm")) {
                            UpdateParamLockOmInfo(xml, ranges);
                            memory = true;
                        } else if (xml.TagEuqal("ParamTopOm")) {
                            atTop = true;
                            break;
                        }
                    }
                    if (!atTop)
                        xml.OntoElem();
                }
            }
        }
        if (memory)
            ApplyDeviceAreas(ranges);
        return true;
    };
    const auto restore = [&] {
        m_InitValApply = initValApply;
        m_DeviceInitVal = initVal;
        m_DeviceAreas = areas;
        std::copy(memTable.begin(), memTable.end(), m_SettingsBlock.MemTable);
    };
    return ReadPart(path, 1, "KRP", read, kNothing, restore);
}
