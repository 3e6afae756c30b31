/*
 * Reads and writes the project's CAN and motion-control part as XML, packed on disk, and keeps it
 * in m_CanNet. Loading walks the nested elements into a working copy of the configuration, which
 * replaces m_CanNet only in the callback given to ReadPart. Saving writes the elements in a fixed
 * order, with the item lists after their counts. Both leave a record in m_CanNetWritten of the
 * path, file stamp and configuration last known to belong together, and a save uses it to skip a
 * write that would change nothing. The reading and writing helpers mirror each other tag by tag,
 * so a field added to one needs its partner in the other.
 */
#include <utility>

#include "KREditor/Lzw/XmlLzw.h"

#include "FileSystem.h"
#include "Interface/ProjectParts.h"
#include "Logger.h"
#include "PartXml.h"
#include "ProjectRecords.h"

namespace {

constexpr const char* kTag = "KRP_CanNet";
// Items are numbered in 16 bits, so no list can rightly hold more; a file
// that claims more is not allowed to fill the memory.
constexpr size_t kMaxItems = 65535;

// ---- reading ----

void UpdateTransmitXPoint(CXmlReader& xml, XPoint_t& point)
{
    using namespace kr::part;

    // Children may come in any order, and one that is absent leaves the point's field as it was.
    ForEachChild(xml, [&] {
        if (xml.TagEuqal("Name"))
            point.Name = Text(xml);
        else if (xml.TagEuqal("Value"))
            point.Value = static_cast<WORD>(Int(xml));
    });
}

// "Instruction" carries the type as well; whichever comes later counts.
void UpdateTransmitPosStatus(CXmlReader& xml, AxisPosStatus_t& pos)
{
    using namespace kr::part;

    // No is kept as text here, whereas the run status below holds it as a number.
    ForEachChild(xml, [&] {
        if (xml.TagEuqal("Type") || xml.TagEuqal("Instruction"))
            pos.Type = static_cast<WORD>(Int(xml));
        else if (xml.TagEuqal("No"))
            pos.No = Text(xml);
    });
}

// Same layout as the position status, with the type again accepted under either tag, but No goes
// through Int. The two readers are therefore not interchangeable even though their tags match.
void UpdateTransmitRunStatus(CXmlReader& xml, AxisRunStatus_t& run)
{
    using namespace kr::part;

    ForEachChild(xml, [&] {
        if (xml.TagEuqal("Type") || xml.TagEuqal("Instruction"))
            run.Type = static_cast<WORD>(Int(xml));
        else if (xml.TagEuqal("No"))
            run.No = Int(xml);
    });
}

// Axes are matched by position, not by their AxisNo: the first child fills Axis[0] even if its
// AxisNo says 5. The child's own tag is not checked either. Fields missing from the file keep the
// value cfg came in with, which on a load is the one m_CanNet held before.
void UpdateTransmitAxisInfo(CXmlReader& xml, CanNetConfig& cfg)
{
    using namespace kr::part;

    int n = 0;
    ForEachChild(xml, [&] {
        // The array is of fixed size, so children past the last slot are passed over instead of
        // being written beyond its end.
        if (n >= kCanAxes)
            return;
        AxisInfo& a = cfg.Axis[n++];
        ForEachChild(xml, [&] {
            if (xml.TagEuqal("AxisNo"))
                a.AxisNo = static_cast<WORD>(Int(xml));
            else if (xml.TagEuqal("AxisEnable"))
                a.AxisEnable = static_cast<BYTE>(Int(xml));
            else if (xml.TagEuqal("Den"))
                a.Den = static_cast<DWORD>(Int(xml));
            else if (xml.TagEuqal("Num"))
                a.Num = static_cast<DWORD>(Int(xml));
            else if (xml.TagEuqal("UnitType"))
                a.UnitType = static_cast<BYTE>(Int(xml));
            else if (xml.TagEuqal("CurveType"))
                a.CurveType = static_cast<BYTE>(Int(xml));
            else if (xml.TagEuqal("SetJerkTime"))
                a.SetJerkTime = static_cast<WORD>(Int(xml));
            else if (xml.TagEuqal("HomeDir"))
                a.HomeDir = static_cast<BYTE>(Int(xml));
            else if (xml.TagEuqal("HomeStopMode"))
                a.HomeStopMode = static_cast<BYTE>(Int(xml));
            else if (xml.TagEuqal("DOGPot"))
                UpdateTransmitXPoint(xml, a.DOGPot);
            else if (xml.TagEuqal("ForLimit"))
                UpdateTransmitXPoint(xml, a.ForLimit);
            else if (xml.TagEuqal("RevLimit"))
                UpdateTransmitXPoint(xml, a.RevLimit);
            else if (xml.TagEuqal("HomeSpeedH"))
                a.HomeSpeedH = static_cast<DWORD>(Int(xml));
            else if (xml.TagEuqal("HomeSpeedL"))
                a.HomeSpeedL = static_cast<DWORD>(Int(xml));
        });
    });
}

// Works like the axis reader: the position of the child picks the slot, GrpNo is just stored, and
// children beyond kCanAxisGroups are ignored.
void UpdateTransmitAxisGropInfo(CXmlReader& xml, CanNetConfig& cfg)
{
    using namespace kr::part;

    int n = 0;
    ForEachChild(xml, [&] {
        if (n >= kCanAxisGroups)
            return;
        AxisGroupInfo& g = cfg.Group[n++];
        ForEachChild(xml, [&] {
            if (xml.TagEuqal("GrpNo"))
                g.GrpNo = static_cast<WORD>(Int(xml));
            else if (xml.TagEuqal("AxisGropEnable"))
                g.AxisGropEnable = static_cast<WORD>(Int(xml));
            else if (xml.TagEuqal("AxisX"))
                g.AxisX = static_cast<WORD>(Int(xml));
            else if (xml.TagEuqal("AxisY"))
                g.AxisY = static_cast<WORD>(Int(xml));
            else if (xml.TagEuqal("InterpMode"))
                g.InterpMode = static_cast<WORD>(Int(xml));
        });
    });
}

// The fields an interpolation item of either kind shares.
template <typename Item> bool UpdateTransmitCommon(CXmlReader& xml, Item& item)
{
    using namespace kr::part;

    // Returns true when the current tag was one of the shared ones and has been read, so the
    // caller knows whether to try its own tags. GrpVelocity is cast to the item's own type because
    // one template serves both item structures.
    if (xml.TagEuqal("No"))
        item.No = static_cast<WORD>(Int(xml));
    else if (xml.TagEuqal("GrpNo"))
        item.GrpNo = static_cast<WORD>(Int(xml));
    else if (xml.TagEuqal("GrpVelocity"))
        item.GrpVelocity = static_cast<decltype(item.GrpVelocity)>(Int(xml));
    else if (xml.TagEuqal("GrpSetACCTime"))
        item.GrpSetACCTime = static_cast<WORD>(Int(xml));
    else if (xml.TagEuqal("GrpSetDCCTime"))
        item.GrpSetDCCTime = static_cast<WORD>(Int(xml));
    else if (xml.TagEuqal("GrpSetJerkTime"))
        item.GrpSetJerkTime = static_cast<WORD>(Int(xml));
    else if (xml.TagEuqal("GrpSetPosX"))
        UpdateTransmitPosStatus(xml, item.GrpSetPosX);
    else if (xml.TagEuqal("GrpSetPosY"))
        UpdateTransmitPosStatus(xml, item.GrpSetPosY);
    else if (xml.TagEuqal("Complete"))
        UpdateTransmitRunStatus(xml, item.Complete);
    else if (xml.TagEuqal("Busy"))
        UpdateTransmitRunStatus(xml, item.Busy);
    else if (xml.TagEuqal("ErrCode"))
        UpdateTransmitRunStatus(xml, item.ErrCode);
    else
        return false;
    return true;
}

// Appends to lin.Items without clearing it, so the caller has to hand in an empty list to get just
// the file's items.
void UpdateTransmitMcLinInfo(CXmlReader& xml, McLinAxis_t& lin)
{
    using namespace kr::part;

    ForEachChild(xml, [&] {
        // With 65535 items stored, the 65536th element and those after it are skipped, while the
        // items already read are kept.
        if (lin.Items.size() >= kMaxItems)
            return;
        // A fresh item for each element: a field the file leaves out gets the structure's initial
        // value, not that of the item before. The result of UpdateTransmitCommon is not needed
        // here, as a linear item has no further tags to try.
        AxisGroupMclin_t item;
        ForEachChild(xml, [&] { UpdateTransmitCommon(xml, item); });
        lin.Items.push_back(std::move(item));
    });
}

// Serves the three circular lists alike, so which list an item belongs to is decided by the
// enclosing element and not by anything in the item. Like the linear reader it appends, and the
// item limit holds for each list separately.
void UpdateTransmitMccItem(CXmlReader& xml, MccAxis_t& mcc)
{
    using namespace kr::part;

    ForEachChild(xml, [&] {
        if (mcc.Items.size() >= kMaxItems)
            return;
        AxisGroupMcc_t item;
        ForEachChild(xml, [&] {
            // A shared tag is finished at this point; the return leaves just this child's lambda,
            // and the walk goes on with the next child.
            if (UpdateTransmitCommon(xml, item))
                return;
            if (xml.TagEuqal("CircMode"))
                item.CircMode = static_cast<BYTE>(Int(xml));
            else if (xml.TagEuqal("CirDir"))
                item.CirDir = static_cast<BYTE>(Int(xml));
            else if (xml.TagEuqal("CirAngle"))
                UpdateTransmitPosStatus(xml, item.CirAngle);
            else if (xml.TagEuqal("Radius"))
                UpdateTransmitPosStatus(xml, item.Radius);
            else if (xml.TagEuqal("CirCenterX"))
                UpdateTransmitPosStatus(xml, item.CirCenterX);
            else if (xml.TagEuqal("CirCenterY"))
                UpdateTransmitPosStatus(xml, item.CirCenterY);
            else if (xml.TagEuqal("MidPointX"))
                UpdateTransmitPosStatus(xml, item.MidPointX);
            else if (xml.TagEuqal("MidPointY"))
                UpdateTransmitPosStatus(xml, item.MidPointY);
        });
        mcc.Items.push_back(std::move(item));
    });
}

// ---- writing ----

bool SaveConfigXPoint(CXmlWriter& xml, const char* name, const XPoint_t& point)
{
    using namespace kr::part;

    // The && chain stops at the first call that fails, so Close runs only after the whole element
    // was written. The other writers here work the same way.
    return Open(xml, name) && Add(xml, "Name", point.Name) && Add(xml, "Value", point.Value) && Close(xml);
}

// Type goes out twice, as Type and again as Instruction. The reader lets the later one count, and
// since both carry the same number, a type of 3 comes back as 3 either way.
bool SaveConfigPos(CXmlWriter& xml, const char* name, const AxisPosStatus_t& pos)
{
    using namespace kr::part;

    return Open(xml, name) && Add(xml, "Type", pos.Type) && Add(xml, "No", pos.No) &&
        Add(xml, "Instruction", pos.Type) && Close(xml);
}

bool SaveConfigOm(CXmlWriter& xml, const char* name, const AxisRunStatus_t& run)
{
    using namespace kr::part;

    return Open(xml, name) && Add(xml, "Type", run.Type) && Add(xml, "No", run.No) &&
        Add(xml, "Instruction", run.Type) && Close(xml);
}

// The order of the elements matters beyond looks: CanNetFileHolds compares bytes, so a changed
// order makes files saved earlier count as different and be written again. DWORD fields pass
// through int, so 4294967295 goes out as -1, and casting -1 back to DWORD gives the same value.
bool SaveAxis(CXmlWriter& xml, const AxisInfo& a)
{
    using namespace kr::part;

    return Open(xml, "AXIS") && Add(xml, "AxisNo", a.AxisNo) && Add(xml, "AxisEnable", a.AxisEnable) &&
        Add(xml, "Den", static_cast<int>(a.Den)) && Add(xml, "Num", static_cast<int>(a.Num)) &&
        Add(xml, "UnitType", a.UnitType) && Add(xml, "CurveType", a.CurveType) &&
        Add(xml, "SetJerkTime", a.SetJerkTime) && Add(xml, "HomeDir", a.HomeDir) &&
        Add(xml, "HomeStopMode", a.HomeStopMode) && SaveConfigXPoint(xml, "DOGPot", a.DOGPot) &&
        SaveConfigXPoint(xml, "ForLimit", a.ForLimit) && SaveConfigXPoint(xml, "RevLimit", a.RevLimit) &&
        Add(xml, "HomeSpeedH", static_cast<int>(a.HomeSpeedH)) &&
        Add(xml, "HomeSpeedL", static_cast<int>(a.HomeSpeedL)) && Close(xml);
}

bool SaveGroup(CXmlWriter& xml, const AxisGroupInfo& g)
{
    using namespace kr::part;

    return Open(xml, "AXISGROP") && Add(xml, "GrpNo", g.GrpNo) && Add(xml, "AxisGropEnable", g.AxisGropEnable) &&
        Add(xml, "AxisX", g.AxisX) && Add(xml, "AxisY", g.AxisY) && Add(xml, "InterpMode", g.InterpMode) && Close(xml);
}

bool SaveMcLin(CXmlWriter& xml, const AxisGroupMclin_t& i)
{
    using namespace kr::part;

    return Open(xml, "MCLINE") && Add(xml, "No", i.No) && Add(xml, "GrpNo", i.GrpNo) &&
        SaveConfigPos(xml, "GrpSetPosX", i.GrpSetPosX) && SaveConfigPos(xml, "GrpSetPosY", i.GrpSetPosY) &&
        Add(xml, "GrpVelocity", static_cast<int>(i.GrpVelocity)) && Add(xml, "GrpSetACCTime", i.GrpSetACCTime) &&
        Add(xml, "GrpSetDCCTime", i.GrpSetDCCTime) && Add(xml, "GrpSetJerkTime", i.GrpSetJerkTime) &&
        SaveConfigOm(xml, "Complete", i.Complete) && SaveConfigOm(xml, "Busy", i.Busy) &&
        SaveConfigOm(xml, "ErrCode", i.ErrCode) && Close(xml);
}

// Every circle field is written whatever CircMode says, so values the current mode may not use
// still survive a save and a load.
bool SaveConfigMcMccItem(CXmlWriter& xml, const AxisGroupMcc_t& i)
{
    using namespace kr::part;

    return Open(xml, "MCC") && Add(xml, "No", i.No) && Add(xml, "GrpNo", i.GrpNo) &&
        SaveConfigPos(xml, "GrpSetPosX", i.GrpSetPosX) && SaveConfigPos(xml, "GrpSetPosY", i.GrpSetPosY) &&
        Add(xml, "CircMode", i.CircMode) && Add(xml, "CirDir", i.CirDir) &&
        SaveConfigPos(xml, "CirAngle", i.CirAngle) && SaveConfigPos(xml, "Radius", i.Radius) &&
        SaveConfigPos(xml, "CirCenterX", i.CirCenterX) && SaveConfigPos(xml, "CirCenterY", i.CirCenterY) &&
        SaveConfigPos(xml, "MidPointX", i.MidPointX) && SaveConfigPos(xml, "MidPointY", i.MidPointY) &&
        Add(xml, "GrpVelocity", i.GrpVelocity) && Add(xml, "GrpSetACCTime", i.GrpSetACCTime) &&
        Add(xml, "GrpSetDCCTime", i.GrpSetDCCTime) && Add(xml, "GrpSetJerkTime", i.GrpSetJerkTime) &&
        SaveConfigOm(xml, "Complete", i.Complete) && SaveConfigOm(xml, "Busy", i.Busy) &&
        SaveConfigOm(xml, "ErrCode", i.ErrCode) && Close(xml);
}

// An empty list still produces its element, opened and closed with nothing in it. After a failed
// item the loop ends and Close is not attempted.
bool SaveMccList(CXmlWriter& xml, const char* name, const MccAxis_t& list)
{
    using namespace kr::part;

    bool ok = Open(xml, name);
    for (size_t k = 0; ok && k < list.Items.size(); ++k)
        ok = SaveConfigMcMccItem(xml, list.Items[k]);
    return ok && Close(xml);
}

// The sum over all four lists, compared with kMaxKeptCanItems to decide whether a second copy of
// the configuration is worth keeping.
size_t ItemCount(const CanNetConfig& cfg)
{
    return cfg.Mclin.Items.size() + cfg.Mccrt.Items.size() + cfg.Mccca.Items.size() + cfg.Mccmt.Items.size();
}

// The whole part, saved to path (packed or plain): 1 saved, 0 not.
int WriteCanNet(const CString& path, int packed, const CanNetConfig& cfg)
{
    using namespace kr::part;

    CXmlWriter xml(packed);
    // Leaves four elements open, CONFIG, CAN, CANNET and AXISINFO; each Close further down ends
    // the innermost one, so the calls must stay balanced.
    bool ok = xml.Open(path) && Open(xml, "CONFIG") && Open(xml, "CAN") && Open(xml, "CANNET") && Open(xml, "AXISINFO");
    // All axes are written, in array order and including those not enabled, because the reader
    // finds an axis by its position. Leaving one out would shift those after it by one slot.
    for (int i = 0; ok && i < kCanAxes; ++i)
        ok = SaveAxis(xml, cfg.Axis[i]);
    ok = ok && Close(xml) && Open(xml, "AXISGROPINFO");
    for (int i = 0; ok && i < kCanAxisGroups; ++i)
        ok = SaveGroup(xml, cfg.Group[i]);
    // Closes AXISGROPINFO and CANNET, adds an empty CANOPEN beside CANNET, then closes CAN.
    ok = ok && Close(xml) && Close(xml) && Add(xml, "CANOPEN", CString()) && Close(xml);
    // The counts the controller reads are those of the lists written.
    const auto count = [](const auto& list) { return static_cast<int>(list.Items.size()); };
    ok = ok && Open(xml, "MOTIONCONTROL") && Open(xml, "MCNUMINFO") && Add(xml, "MCLIN", count(cfg.Mclin)) &&
        Add(xml, "MCCRT", count(cfg.Mccrt)) && Add(xml, "MCCCA", count(cfg.Mccca)) &&
        Add(xml, "MCCMT", count(cfg.Mccmt)) && Close(xml) && Open(xml, "MCLININFO");
    for (size_t k = 0; ok && k < cfg.Mclin.Items.size(); ++k)
        ok = SaveMcLin(xml, cfg.Mclin.Items[k]);
    // Ends MCLININFO, writes the three circular lists, then closes MOTIONCONTROL and CONFIG.
    ok = ok && Close(xml) && SaveMccList(xml, "MCCRTINFO", cfg.Mccrt) && SaveMccList(xml, "MCCCAINFO", cfg.Mccca) &&
        SaveMccList(xml, "MCCMTINFO", cfg.Mccmt) && Close(xml) && Close(xml);
    // Finish is called after a failure too and is told of it through ok, so no step above may
    // return early.
    return Finish(xml, ok);
}

} // namespace

CString CProjectRecords::GetConfigFilePath()
{
    return kr::JoinPath(GetProjectDataPath(), kr::parts::FileName(kr::parts::CanNet));
}

// Mode 1 sets the defaults without touching the file; any other mode reads the part. The result of
// ReadPart is passed on to the caller.
int CProjectRecords::InitConfigXmlFile(int mode)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    if (mode == 1) {
        m_CanNet = CanNetConfig();
        return 1;
    }
    const CString path = GetConfigFilePath();
    // The item lists are the file's alone: reading a part again, or the part
    // of another project, must not add to what an earlier one left.
    CanNetConfig cfg = m_CanNet;
    cfg.Mclin = McLinAxis_t();
    cfg.Mccrt = cfg.Mccca = cfg.Mccmt = MccAxis_t();
    const auto read = [&](CXmlReader& xml) {
        ForEachChild(xml, [&] {
            if (xml.TagEuqal("CAN")) {
                ForEachChild(xml, [&] {
                    if (!xml.TagEuqal("CANNET"))
                        return;
                    ForEachChild(xml, [&] {
                        if (xml.TagEuqal("AXISINFO"))
                            UpdateTransmitAxisInfo(xml, cfg);
                        else if (xml.TagEuqal("AXISGROPINFO"))
                            UpdateTransmitAxisGropInfo(xml, cfg);
                    });
                });
            } else if (xml.TagEuqal("MOTIONCONTROL")) {
                // The stored counts (MCNUMINFO) are not read: a count that
                // disagreed with its list would send a reader past its end.
                ForEachChild(xml, [&] {
                    if (xml.TagEuqal("MCLININFO"))
                        UpdateTransmitMcLinInfo(xml, cfg.Mclin);
                    else if (xml.TagEuqal("MCCRTINFO"))
                        UpdateTransmitMccItem(xml, cfg.Mccrt);
                    else if (xml.TagEuqal("MCCCAINFO"))
                        UpdateTransmitMccItem(xml, cfg.Mccca);
                    else if (xml.TagEuqal("MCCMTINFO"))
                        UpdateTransmitMccItem(xml, cfg.Mccmt);
                });
            }
        });
        // Count follows from the items actually read, so it agrees with the list even where the
        // limit cut it short.
        cfg.Mclin.Count = static_cast<int>(cfg.Mclin.Items.size());
        for (MccAxis_t* list : {&cfg.Mccrt, &cfg.Mccca, &cfg.Mccmt})
            list->Count = static_cast<int>(list->Items.size());
        return true;
    };
    // The old record goes before the read, so that a failed read cannot leave one describing an
    // earlier state.
    m_CanNetWritten.reset();
    const kr::FileStamp before = kr::StampOf(path);
    const int result = ReadPart(
        path, 1, "CONFIG", read, [&] { m_CanNet = std::move(cfg); }, kNothing);
    // The stamp from before the read must still match after it; otherwise the file changed
    // meanwhile and m_CanNet may not be what it now holds. The final false marks the record as
    // unchecked: the file was read, but whether a save would produce the same bytes is not yet
    // known, for instance when it contains tags the reader ignores.
    if (result && before.isFile && kr::StampOf(path) == before && ItemCount(m_CanNet) <= kMaxKeptCanItems)
        m_CanNetWritten = std::make_shared<const WrittenCanNet>(WrittenCanNet{path, before, m_CanNet, false});
    return result;
}

bool CProjectRecords::CanNetFileHolds(const CString& path, const CanNetConfig& cfg)
{
    // The file's text and the text a save would write, both plain, in a
    // folder of this process's own outside the project: compared, then gone.
    const CString folder = kr::CreateUniqueFolder(kr::GetTempFolder(), ".krcan.");
    // False merely means that equality was not shown; the caller then writes the part as usual.
    if (folder.IsEmpty())
        return false;
    const CString text = kr::JoinPath(folder, "file.xml"), plain = kr::JoinPath(folder, "save.xml");
    // The two converters report success differently: LzwFiletoXmlFile with 0, WriteCanNet with a
    // nonzero value. The comparison runs only when both texts were produced.
    const bool same =
        LzwFiletoXmlFile(path, text) == 0 && WriteCanNet(plain, 0, cfg) != 0 && kr::SameFileBytes(text, plain);
    // The folder has to be emptied first, whichever of the two files came into being, since the
    // call after the loop removes an empty directory.
    for (const kr::DirEntry& e : kr::ListDirectory(folder))
        kr::RemoveFile(kr::JoinPath(folder, e.name));
    kr::RemoveEmptyDirectory(folder);
    return same;
}

int CProjectRecords::SaveConfigXmlFile()
{
    KR_TRACE(kTag);
    const CanNetConfig& cfg = m_CanNet;
    const CString path = GetConfigFilePath();
    // The write can be skipped only if path, file stamp and configuration all match the record. An
    // edit that was undone again therefore costs no write, while a file replaced from outside is
    // written anew.
    if (m_CanNetWritten && m_CanNetWritten->path == path && m_CanNetWritten->stamp == kr::StampOf(path) &&
        m_CanNetWritten->config == cfg) {
        if (m_CanNetWritten->checked)
            return 1;
        // The stamp is taken once more because the comparison takes time, and a file changed
        // during it no longer matches what was compared. On success the record is renewed without
        // the unchecked mark, so that the next save need not compare again.
        if (CanNetFileHolds(path, cfg) && m_CanNetWritten->stamp == kr::StampOf(path)) {
            m_CanNetWritten = std::make_shared<const WrittenCanNet>(WrittenCanNet{path, m_CanNetWritten->stamp, cfg});
            return 1;
        }
    }
    // Dropped before writing: if the write fails, no record claims to know the file's contents,
    // and the next save tries again.
    m_CanNetWritten.reset();
    const int saved = WriteCanNet(path, 1, cfg);
    // The stamp is taken after the write, so it describes the new file. A configuration with more
    // than kMaxKeptCanItems items gets no record and is written in full at each save.
    if (saved && ItemCount(cfg) <= kMaxKeptCanItems)
        m_CanNetWritten = std::make_shared<const WrittenCanNet>(WrittenCanNet{path, kr::StampOf(path), cfg});
    return saved;
}
