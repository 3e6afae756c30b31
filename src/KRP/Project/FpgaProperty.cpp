/*
 * Moves axis, counter, input, output and serial port settings between XML sections, the new fields
 * of m_PlcDev and its old ones. The read and write functions in kr::fpga handle the new layout in
 * XML, picking fields by section name and numbered tags. The two loadOld functions fill new fields
 * from old ones for older versions, and saveNewFpgaPropertyByOldProperty copies the other way.
 * These conversions touch no XML, so the fields they copy from must already be in m_PlcDev when
 * they run.
 */
#include "FpgaTags.h"
#include "Logger.h"
#include "PartXml.h"
#include "PlcDevCodes.h"
#include "ProjectRecords.h"

namespace {

constexpr const char* kTag = "KRP_FpgaProperty";

// Pairs a tag with the int member it fills. ReadNewAxisRun and WriteNewProperty walk the same
// tables, so a field added to one of them is both read and written. A 64-bit member does not fit
// this pointer type and needs its own line in both functions.
struct NewAxisField {
    const char* tag;
    int AxisParam::*field;
};
// The fields of a new axis in the order written; "OriginOffset" (64-bit)
// stands after "OriginReturnDirection".
constexpr NewAxisField kNewAxisHead[] = {
    {"DirectionTerminal", &AxisParam::DirectionTerminal},
    {"SignalLogic", &AxisParam::SignalLogic},
    {"BaseSpeed", &AxisParam::BaseSpeed},
    {"MaxSpeed", &AxisParam::MaxSpeed},
    {"SpeedUpTime", &AxisParam::SpeedUpTime},
    {"SlowDownTime", &AxisParam::SlowDownTime},
    {"StopSignalStartOrForbid", &AxisParam::StopSignalStartOrForbid},
    {"StopSignalSoftComponentsNum", &AxisParam::StopSignalSoftComponentsNum},
    {"StopSignalLogic", &AxisParam::StopSignalLogic},
    {"IntFixedLengthStartOrForbid", &AxisParam::IntFixedLengthStartOrForbid},
    {"IntFixedLengthSoftComponentsNum", &AxisParam::IntFixedLengthSoftComponentsNum},
    {"IntFixedLengthLogic", &AxisParam::IntFixedLengthLogic},
    {"OriginReturnMode", &AxisParam::OriginReturnMode},
    {"OriginReturnDirection", &AxisParam::OriginReturnDirection},
};
// Written after "OriginOffset"; reading goes by tag and does not depend on this order.
constexpr NewAxisField kNewAxisTail[] = {
    {"DogSignStartOrForbid", &AxisParam::DogSignStartOrForbid},
    {"DogSignSoftComponentsNum", &AxisParam::DogSignSoftComponentsNum},
    {"DogSignLogic", &AxisParam::DogSignLogic},
    {"PgSignStartOrForbid", &AxisParam::PgSignStartOrForbid},
    {"PgSignSoftComponentsNum", &AxisParam::PgSignSoftComponentsNum},
    {"PgSignLogic", &AxisParam::PgSignLogic},
};

// The axis fields the two layouts share, the stop mode apart.
void CopySharedAxisFields(AxisParam& to, const AxisParam& from)
{
    // DirectionTerminal, SignalLogic and OriginReturnMode are not copied either, so the target
    // keeps its own. loadOldFpgaPropertyByNewProperty depends on this: it sets DirectionTerminal
    // in "BasicInfo" and copies the axes in "AxleList".
    to.BaseSpeed = from.BaseSpeed;
    to.MaxSpeed = from.MaxSpeed;
    to.SpeedUpTime = from.SpeedUpTime;
    to.SlowDownTime = from.SlowDownTime;
    to.OriginOffset = from.OriginOffset;
    to.OriginReturnDirection = from.OriginReturnDirection;
    to.DogSignStartOrForbid = from.DogSignStartOrForbid;
    to.DogSignSoftComponentsNum = from.DogSignSoftComponentsNum;
    to.DogSignLogic = from.DogSignLogic;
    to.StopSignalStartOrForbid = from.StopSignalStartOrForbid;
    to.StopSignalSoftComponentsNum = from.StopSignalSoftComponentsNum;
    to.StopSignalLogic = from.StopSignalLogic;
    to.IntFixedLengthStartOrForbid = from.IntFixedLengthStartOrForbid;
    to.IntFixedLengthSoftComponentsNum = from.IntFixedLengthSoftComponentsNum;
    to.IntFixedLengthLogic = from.IntFixedLengthLogic;
    to.PgSignStartOrForbid = from.PgSignStartOrForbid;
    to.PgSignSoftComponentsNum = from.PgSignSoftComponentsNum;
    to.PgSignLogic = from.PgSignLogic;
}

CString NumberedTag(const char* prefix, int n, const char* suffix = "")
{
    // "Counter", 1 and "Mode" give "Counter1Mode".
    CString tag;
    tag.Format("%s%d%s", prefix, n, suffix);
    return tag;
}

} // namespace

namespace kr::fpga {

int IndexedTag(const CString& tag, const char* prefix, int count)
{
    // Whole tags are compared, so a leading zero or trailing text does not match. Index 0 is a
    // valid hit; only -1 means none.
    for (int i = 0; i < count; ++i)
        if (tag == NumberedTag(prefix, i))
            return i;
    return -1;
}

// Points are labelled eight to a ten: index 7 gives 7, 8 gives 10, 15 gives 17 and 16 gives 20. No
// label ends in 8 or 9.
int PointLabel(int index) { return index / 8 * 10 + index % 8; }

// The reverse of PointLabel for a tag: the prefix followed by 10 gives index 8, while the prefix
// followed by 8 gives -1.
int PointTag(const CString& tag, const char* prefix, int count)
{
    for (int i = 0; i < count; ++i)
        if (tag == NumberedTag(prefix, PointLabel(i)))
            return i;
    return -1;
}

// Reads the children of the current element. A tag that matches nothing is ignored, and a setting
// without an element keeps the value it had. The axes are left to ReadNewAxisRun.
void ReadNewProperty(CXmlReader& xml, IOBasicInfo& io, const CString& section)
{
    using namespace kr::part;

    if (section == "BasicInfo") {
        ForEachChild(xml, [&] {
            const CString tag = xml.GetTagName();
            // The tests must be >= 0, since the first point has index 0. Output types are stored
            // in the file as codes, which CodeToYType translates here and YTypeToCode translates
            // back on writing.
            if (int k = PointTag(tag, "SmoothingX", kNewInputs); k >= 0)
                io.Smoothing[k] = Int(xml);
            else if (int i = PointTag(tag, "InterTypeI", kNewInputs); i >= 0)
                io.InterTypeI[i] = Int(xml);
            else if (int y = PointTag(tag, "OutputTypeSelY", kNewOutputs); y >= 0)
                io.OutputTypeSel[y] = CodeToYType(Int(xml));
            else
                for (int c = 0; c < kNewCounters; ++c)
                    if (tag == NumberedTag("Counter", c + 1, "Mode"))
                        io.NewCounter[c].Mode = Int(xml);
        });
    } else if (section == "Counter") {
        // Counter limits are 64-bit and go through ReadInt64, not Int.
        ForEachChild(xml, [&] {
            const CString tag = xml.GetTagName();
            for (int c = 0; c < kNewCounters; ++c) {
                if (tag == NumberedTag("Counter", c + 1, "MaxValue"))
                    ReadInt64(xml, io.NewCounter[c].MaxValue);
                else if (tag == NumberedTag("Counter", c + 1, "MinValue"))
                    ReadInt64(xml, io.NewCounter[c].MinValue);
            }
        });
    }
}

// The reader must already stand on the first axis element, as only later axes advance it. Axes are
// assigned by position; the written "TabID" is not consulted. False means the run ended early;
// axes read before that keep their new values.
bool ReadNewAxisRun(CXmlReader& xml, IOBasicInfo& io)
{
    using namespace kr::part;

    for (int a = 0; a < kNewAxes; ++a) {
        if (a > 0 && !xml.NextElem())
            return false;
        // An element of another tag uses up its axis position.
        if (!xml.TagEuqal("NewProperty"))
            continue;
        AxisParam& axis = io.NewAxis[a];
        ForEachChild(xml, [&] {
            // Each child is compared with both tables, so children may come in any order and
            // unknown ones are passed over.
            for (const NewAxisField& f : kNewAxisHead)
                if (xml.TagEuqal(f.tag))
                    axis.*f.field = Int(xml);
            for (const NewAxisField& f : kNewAxisTail)
                if (xml.TagEuqal(f.tag))
                    axis.*f.field = Int(xml);
            if (xml.TagEuqal("OriginOffset"))
                ReadInt64(xml, axis.OriginOffset);
        });
    }
    return true;
}

// The first failed write clears ok, which skips everything after it, the closing of the element
// included. A section of another name writes nothing and returns true.
bool WriteNewProperty(CXmlWriter& xml, const IOBasicInfo& io, const CString& section)
{
    using namespace kr::part;

    bool ok = true;
    if (section == "BasicInfo") {
        ok = Open(xml, "NewProperty");
        for (int k = 0; ok && k < kNewInputs; ++k)
            ok = Add(xml, NumberedTag("SmoothingX", PointLabel(k)), io.Smoothing[k]);
        for (int k = 0; ok && k < kNewInputs; ++k)
            ok = Add(xml, NumberedTag("InterTypeI", PointLabel(k)), io.InterTypeI[k]);
        // Counters are numbered from 1 in the tags and from 0 in the array.
        for (int c = 0; ok && c < kNewCounters; ++c)
            ok = Add(xml, NumberedTag("Counter", c + 1, "Mode"), io.NewCounter[c].Mode);
        for (int k = 0; ok && k < kNewOutputs; ++k)
            ok = Add(xml, NumberedTag("OutputTypeSelY", PointLabel(k)), YTypeToCode(io.OutputTypeSel[k]));
        ok = ok && Close(xml);
    } else if (section == "Counter") {
        ok = Open(xml, "NewProperty");
        // All minimums are written before the maximums; ReadNewProperty accepts them in either
        // order.
        for (int c = 0; ok && c < kNewCounters; ++c)
            ok = AddInt64(xml, NumberedTag("Counter", c + 1, "MinValue"), io.NewCounter[c].MinValue);
        for (int c = 0; ok && c < kNewCounters; ++c)
            ok = AddInt64(xml, NumberedTag("Counter", c + 1, "MaxValue"), io.NewCounter[c].MaxValue);
        ok = ok && Close(xml);
    } else if (section == "AxleList") {
        // Every axis gets an element, even one with default values, because ReadNewAxisRun finds
        // an axis by its position in the run.
        for (int a = 0; ok && a < kNewAxes; ++a) {
            const AxisParam& axis = io.NewAxis[a];
            ok = Open(xml, "NewProperty") && Add(xml, "TabID", a + 1);
            for (const NewAxisField& f : kNewAxisHead)
                ok = ok && Add(xml, f.tag, axis.*f.field);
            // Written whole: an offset beyond 32 bits comes back as it was.
            ok = ok && AddInt64(xml, "OriginOffset", axis.OriginOffset);
            for (const NewAxisField& f : kNewAxisTail)
                ok = ok && Add(xml, f.tag, axis.*f.field);
            ok = ok && Close(xml);
        }
    }
    return ok;
}

} // namespace kr::fpga

void CProjectRecords::loadNewPropertyData(CXmlReader& xml, CString section)
{
    KR_TRACE(kTag);
    // The axes are a run of sibling elements, while the other sections are children of one
    // element, hence the two readers.
    if (section == "AxleList")
        kr::fpga::ReadNewAxisRun(xml, m_PlcDev.IO);
    else
        kr::fpga::ReadNewProperty(xml, m_PlcDev.IO, section);
}

void CProjectRecords::saveNewPropertyData(CXmlWriter& xml, CString section)
{
    KR_TRACE(kTag);
    kr::fpga::WriteNewProperty(xml, m_PlcDev.IO, section);
}

void CProjectRecords::loadOldSerialPortPropertyByNewProperty(int version, CString section)
{
    KR_TRACE(kTag);
    ModbusRtuBasicInfo& b = m_PlcDev.RtuBasic;
    ModbusRtuInnateInfo& n = m_PlcDev.RtuInnate;
    // A newer version, or a CommType of 0, leaves the ports as they are.
    if (version > 2 || b.CommType == 0)
        return;
    if (section == "Serial") {
        // The old settings numbered 1 go to port 0 as RTU slave, those numbered 3 to port 1 as RTU
        // master.
        struct Old {
            int parity, stop, baud, data;
        } const olds[2] = {{b.OECheck1, b.StopBit1, b.BaudRate1, b.DataBit1},
                           {b.OECheck3, b.StopBit3, b.BaudRate3, b.DataBit3}};
        const int roles[2] = {RoleRtuSlave, RoleRtuMaster};
        for (int i = 0; i < 2; ++i) {
            SerialPortRecord& p = b.Port[i];
            p.CommType = roles[i];
            p.OECheck = olds[i].parity;
            p.StopBit = olds[i].stop;
            p.BaudRate = olds[i].baud;
            // The old layout counts data bits the other way round (0 eight
            // bits, 1 seven); a code outside that leaves the port's as it is.
            if (int code = kr::plcdev::FileToDataBitCode(olds[i].data); code >= 0)
                p.DataBit = code;
        }
    } else if (section == "MdbUse") {
        // LocNo goes to the slave's port; the delays and the retry count go to the master's.
        n.Port[0].LocNo = n.LocNo;
        n.Port[1].BrDelay = n.BrDelay;
        n.Port[1].ReqDelay = n.ReqDelay;
        n.Port[1].RetryTimes = n.RetryTimes;
    }
}

void CProjectRecords::loadOldFpgaPropertyByNewProperty(int version, CString section)
{
    KR_TRACE(kTag);
    IOBasicInfo& io = m_PlcDev.IO;
    // From version 3 on, the new fields are left as they are.
    if (version >= 3)
        return;
    if (section == "BasicInfo") {
        for (int k = 0; k < kOldIoPoints; ++k) {
            io.Smoothing[k] = io.WaveX[k];
            io.InterTypeI[k] = io.InterType[k];
        }
        for (int a = 0; a < kOldAxes; ++a) {
            // An axis in use takes its output type from the old layout. If the output four places
            // on has old type 1, it becomes ordinary and serves as the direction terminal, counted
            // from 1: for axis 1, output 5 gives terminal 6.
            if (io.AxleUse[a] == 1) {
                io.OutputTypeSel[a] = io.YType[a];
                if (io.YType[a + 4] == 1) {
                    io.OutputTypeSel[a + 4] = OutputOrdinary;
                    io.NewAxis[a].DirectionTerminal = a + 5;
                }
            }
            // Old counter modes stand one higher than the new: 3 becomes 2, and both 1 and 0
            // become 0.
            io.NewCounter[a].Mode = io.Counter[a].Mode > 1 ? io.Counter[a].Mode - 1 : 0;
        }
        // Output 4 is tested again outside the loop, so axis 0 gets its direction terminal even
        // when it is not in use.
        if (io.YType[4] == 1) {
            io.OutputTypeSel[4] = OutputOrdinary;
            io.NewAxis[0].DirectionTerminal = 5;
        }
    } else if (section == "Counter") {
        for (int c = 0; c < kOldCounters; ++c) {
            io.NewCounter[c].MinValue = io.Counter[c].MinValue;
            io.NewCounter[c].MaxValue = io.Counter[c].MaxValue;
        }
    } else if (section == "AxleList") {
        // The direction terminals set under "BasicInfo" survive this copy.
        for (int a = 0; a < kOldAxes; ++a)
            CopySharedAxisFields(io.NewAxis[a], io.Axle[a]);
    }
}

void CProjectRecords::saveNewFpgaPropertyByOldProperty(int version)
{
    KR_TRACE(kTag);
    IOBasicInfo& io = m_PlcDev.IO;
    // Below version 3 the old fields are left as they are.
    if (version < 3)
        return;
    // Only the first kOldIoPoints points have a place in the old layout; the same holds for
    // counters and axes below.
    for (int k = 0; k < kOldIoPoints; ++k) {
        io.WaveX[k] = io.Smoothing[k];
        io.InterType[k] = io.InterTypeI[k];
        io.YType[k] = io.OutputTypeSel[k];
    }
    for (int c = 0; c < kOldCounters; ++c) {
        // Reverses the shift made on loading: new mode 0 is stored as 1, so an old 0 that was
        // converted comes back as 1.
        io.Counter[c].Mode = io.NewCounter[c].Mode + 1;
        io.Counter[c].MinValue = io.NewCounter[c].MinValue;
        io.Counter[c].MaxValue = io.NewCounter[c].MaxValue;
    }
    for (int a = 0; a < kOldAxes; ++a) {
        CopySharedAxisFields(io.Axle[a], io.NewAxis[a]);
        // Copied separately because CopySharedAxisFields leaves the stop mode out.
        io.Axle[a].StopMode = io.NewAxis[a].StopMode;
    }
}
