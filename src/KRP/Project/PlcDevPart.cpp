/*
 * Writes and reads the device settings: Ethernet, serial ports, protocol records, and I/O with
 * counters and axes. Serial and I/O data are stored in an old and a new layout side by side;
 * saving derives the old serial fields from the port records, and loading calls a conversion after
 * the sections concerned. The file version has to be read before those sections, since they depend
 * on it. Reading fills m_PlcDev in place, so InitPlcDevInfo keeps a copy to put back when the file
 * turns out malformed.
 */
#include "FpgaTags.h"
#include "Logger.h"
#include "PartXml.h"
#include "PlcDevCodes.h"
#include "ProjectRecords.h"

namespace {

constexpr const char* kTag = "KRP_PlcDev";
// Written as "FileVer". ReadSio treats a file below 3 as the old layout and anything else as the
// new one.
constexpr int kPlcDevVersion = 4;

// The tags of the old axis elements, in the order written, with the field
// each one stands for.
struct AxleField {
    const char* tag;
    // A pointer to member lets one table drive both the writing loop and the reading loop, so tag
    // and field cannot drift apart between them.
    int AxisParam::*field;
};
constexpr AxleField kAxleFieldsHead[] = {
    {"AxleBaseSpeed", &AxisParam::BaseSpeed},
    {"AxleHiSpeed", &AxisParam::MaxSpeed},
    {"AxleAccTime", &AxisParam::SpeedUpTime},
    {"AxleDecTime", &AxisParam::SlowDownTime},
    {"AxleOriginReturnDir", &AxisParam::OriginReturnDirection},
};
// "AxleOriginAddr" (64-bit) stands between the two groups.
constexpr AxleField kAxleFieldsTail[] = {
    {"AxleStopMode", &AxisParam::StopMode},
    {"AxleDogSignStartOrForbid", &AxisParam::DogSignStartOrForbid},
    {"AxleDogSignSoftComponentsNum", &AxisParam::DogSignSoftComponentsNum},
    {"AxleDogSignLogic", &AxisParam::DogSignLogic},
    {"AxleStopSignStartOrForbid", &AxisParam::StopSignalStartOrForbid},
    {"AxleStopSignSoftComponentsNum", &AxisParam::StopSignalSoftComponentsNum},
    {"AxleStopSignLogic", &AxisParam::StopSignalLogic},
    {"AxleIntFixedLengthStartOrForbid", &AxisParam::IntFixedLengthStartOrForbid},
    {"AxleIntFixedLengthSoftComponentsNum", &AxisParam::IntFixedLengthSoftComponentsNum},
    {"AxleIntFixedLengthLogic", &AxisParam::IntFixedLengthLogic},
    {"AxlePgSignStartOrForbid", &AxisParam::PgSignStartOrForbid},
    {"AxlePgSignSoftComponentsNum", &AxisParam::PgSignSoftComponentsNum},
    {"AxlePgSignLogic", &AxisParam::PgSignLogic},
    {"AxlePgSignCountStart", &AxisParam::PgSignCountStart},
};

// Matched by index with the list in InnateOld, so the two must change together, along with the
// literal 5 in the loops over them.
constexpr const char* kInnateTags[] = {"LocNo", "SlaveTimeOut", "BrDelay", "ReqDelay", "RetryTimes"};

// Gives access to an old field by its index in kInnateTags. The index must be 0 to 4, as it is not
// checked here; the pointer leads into r, so the writer reads through it and the reader stores
// through it.
int* InnateOld(ModbusRtuInnateInfo& r, int i)
{
    int* fields[] = {&r.LocNo, &r.SlaveTimeOut, &r.BrDelay, &r.ReqDelay, &r.RetryTimes};
    return fields[i];
}

// Protocol record fields in the order "NewInherentInfo" writes them.
struct InnateField {
    const char* tag;
    int ProtocolPortRecord::*field;
};
constexpr InnateField kInnateFields[] = {
    {"LocNo", &ProtocolPortRecord::LocNo},
    {"CommunicationTimeOut", &ProtocolPortRecord::CommunicationTimeOut},
    {"BrDelay", &ProtocolPortRecord::BrDelay},
    {"ReqDelay", &ProtocolPortRecord::ReqDelay},
    {"RetryTimes", &ProtocolPortRecord::RetryTimes},
    {"FrameTimeout", &ProtocolPortRecord::FrameTimeout},
    {"StartSymbolFlg", &ProtocolPortRecord::StartSymbolFlg},
    {"StartSymbol", &ProtocolPortRecord::StartSymbol},
    {"EndSymbolFlg", &ProtocolPortRecord::EndSymbolFlg},
    {"EndSymbol", &ProtocolPortRecord::EndSymbol},
    {"BufferDigits", &ProtocolPortRecord::BufferDigits},
};

// The name an old counter is written under: its first "K" left out.
CString CounterFileName(const CString& name)
{
    // Works on a copy, so the record keeps its full name. "HK1" is written as "H1"; a name without
    // a "K" is written unchanged.
    CString written = name;
    int k = written.Find('K');
    if (k >= 0)
        written.Delete(k, 1);
    return written;
}

// Builds the tag from a zero-based counter number: counter 1 with "Mode" gives "CounterBMode".
CString CounterTag(int counter, const char* field)
{
    CString tag;
    tag.Format("Counter%c%s", 'A' + counter, field);
    return tag;
}

// Sets the role flag of a port record in both flag records.
void SetRoleFlag(PlcDevRecords& r, const SerialPortRecord& port)
{
    const int p = port.ComPortNumber;
    // Stays -1 for a port number or role that has no flag, and nothing is stored then. As a flag
    // is chosen only for ports 1 to 5, this also keeps the index p - 1 within 0 to 4.
    int flag = -1;
    // Port 5 joins either group by its hardware type: 1 puts it with ports 1 and 2, 0 with ports 3
    // and 4.
    if (p == 1 || p == 2 || (p == 5 && port.HardwareType == 1)) {
        if (port.CommType == RoleRtuSlave)
            flag = RepeatSlave;
        else if (port.CommType == RoleRtuMaster)
            flag = RepeatMaster;
    } else if (p == 3 || p == 4 || (p == 5 && port.HardwareType == 0)) {
        if (port.CommType == RoleDownloadMonitor)
            flag = RepeatDownload;
    }
    if (flag >= 0)
        for (ProtocolRepeatInfo& repeat : r.Repeat)
            repeat.Flag[p - 1][flag] = 1;
}

} // namespace

bool CProjectRecords::WriteEthernet(CXmlWriter& xml)
{
    using namespace kr::part;
    using namespace kr::plcdev;

    const PlcDevRecords& r = m_PlcDev;
    // The data code comes last: readers that do not know it pass over it.
    bool ok = Open(xml, "Ethernet") && Open(xml, "BasicInfo") && Add(xml, "IpAddr", r.Ethernet.IpAddr) &&
        Add(xml, "SubnetMask", r.Ethernet.SubnetMask) && Add(xml, "DefaultGateway", r.Ethernet.DefaultGateway) &&
        Add(xml, "CommDataCode", r.Ethernet.CommDataCode) && Close(xml) && Open(xml, "LinkInfo");
    // The objects carry no number, since ReadEthernet assigns them by position; all of them are
    // written, even blank ones. A text outside the code tables goes out as 0 and comes back as an
    // empty text.
    for (int i = 0; ok && i < kLinkObjects; ++i) {
        const LinkObject& o = r.LinkObj.Obj[i];
        ok = Open(xml, "DevType") && Add(xml, "DevType", LinkDevTypeToCode(o.DevType)) &&
            Add(xml, "CommType", LinkCommTypeToCode(o.CommType)) &&
            Add(xml, "Protocol", LinkProtocolToCode(o.Protocol)) && Add(xml, "LocalPort", o.LocalPort) &&
            Add(xml, "LinkIpAddr", o.LinkIpAddr) && Add(xml, "LinkPort", o.LinkPort) && Close(xml);
    }
    return ok && Close(xml) && Close(xml);
}

// Fills the old fields from the first two port records when these are a slave followed by a
// master: the fields ending in 1 come from Port[0], those ending in 3 from Port[1]. Any other
// pairing only sets CommType to 0 and leaves the remaining old fields as they were; they are still
// written to the file.
void CProjectRecords::DeriveOldSerialLayout()
{
    ModbusRtuBasicInfo& b = m_PlcDev.RtuBasic;
    ModbusRtuInnateInfo& n = m_PlcDev.RtuInnate;
    if (b.Port[0].CommType == RoleRtuSlave && b.Port[1].CommType == RoleRtuMaster) {
        b.CommType = 1;
        b.OECheck1 = b.Port[0].OECheck;
        b.StopBit1 = b.Port[0].StopBit;
        b.BaudRate1 = b.Port[0].BaudRate;
        b.DataBit1 = b.Port[0].DataBit;
        b.OECheck3 = b.Port[1].OECheck;
        b.StopBit3 = b.Port[1].StopBit;
        b.BaudRate3 = b.Port[1].BaudRate;
        b.DataBit3 = b.Port[1].DataBit;
        // LocNo comes from the slave port, the delays and the retry count from the master port.
        // SlaveTimeOut is not derived and keeps its value.
        n.LocNo = n.Port[0].LocNo;
        n.BrDelay = n.Port[1].BrDelay;
        n.ReqDelay = n.Port[1].ReqDelay;
        n.RetryTimes = n.Port[1].RetryTimes;
    } else {
        b.CommType = 0;
    }
}

bool CProjectRecords::WriteSerial(CXmlWriter& xml)
{
    using namespace kr::part;
    using namespace kr::plcdev;

    // The old fields read here are brought up to date by DeriveOldSerialLayout, so SavePlcDev has
    // to call that first.
    const ModbusRtuBasicInfo& b = m_PlcDev.RtuBasic;
    bool ok = Open(xml, "Serial");
    struct Old {
        int port, parity, stop, baud, data;
    } const olds[2] = {{1, b.OECheck1, b.StopBit1, b.BaudRate1, b.DataBit1},
                       {3, b.OECheck3, b.StopBit3, b.BaudRate3, b.DataBit3}};
    // "Port" must precede the values, because ReadSerial uses it to choose where they go. These
    // elements hold the record codes unconverted, unlike the new ones below: baud code 1 is
    // written as 1 here and as 19200 there.
    for (const Old& o : olds)
        ok = ok && Open(xml, "BasicInfo") && Add(xml, "Port", o.port) && Add(xml, "CommType", b.CommType) &&
            Add(xml, "OECheck", o.parity) && Add(xml, "StopBit", o.stop) && Add(xml, "BaudRate", o.baud) &&
            Add(xml, "DataBit", o.data) && Close(xml);
    for (int i = 0; ok && i < kSerialPorts; ++i) {
        const SerialPortRecord& p = b.Port[i];
        // The port number and hardware type must come before "CommType": on reading, that element
        // triggers SetRoleFlag, which looks at both.
        ok = Open(xml, "NewBasicInfo") && Add(xml, "ComPortNumber", p.ComPortNumber) &&
            Add(xml, "HardwareType", p.HardwareType) && Add(xml, "CommType", p.CommType);
        // A code outside its table writes no element.
        if (int rate = BaudCodeToRate(p.BaudRate); ok && rate >= 0)
            ok = Add(xml, "BaudRate", rate);
        // The test is for -1 and not for zero, since 0 is a proper file value: data bit code 1 is
        // stored as 0.
        if (int data = DataBitCodeToFile(p.DataBit); ok && data >= 0)
            ok = Add(xml, "DataBit", data);
        if (int parity = ParityCodeToFile(p.OECheck); ok && parity >= 0)
            ok = Add(xml, "OECheck", parity);
        ok = ok && Add(xml, "StopBit", p.StopBit) && Close(xml);
    }
    return ok && Close(xml);
}

bool CProjectRecords::WriteMdbUse(CXmlWriter& xml)
{
    using namespace kr::part;

    ModbusRtuInnateInfo& n = m_PlcDev.RtuInnate;
    bool ok = Open(xml, "MdbUse");
    for (int i = 0; ok && i < 5; ++i)
        ok = Add(xml, kInnateTags[i], *InnateOld(n, i));
    for (int i = 0; ok && i < kSerialPorts; ++i) {
        const ProtocolPortRecord& p = n.Port[i];
        // The port number is taken from the basic record with the same index, not from p, so both
        // port lists in the file carry the same numbers.
        ok = Open(xml, "NewInherentInfo") && Add(xml, "ComPortNumber", m_PlcDev.RtuBasic.Port[i].ComPortNumber);
        for (const InnateField& f : kInnateFields)
            ok = ok && Add(xml, f.tag, p.*f.field);
        ok = ok && Close(xml);
    }
    return ok && Close(xml);
}

bool CProjectRecords::WriteSio(CXmlWriter& xml)
{
    using namespace kr::part;

    const IOBasicInfo& io = m_PlcDev.IO;
    CString tag;
    bool ok = Open(xml, "SIO") && Open(xml, "BasicInfo");
    // The index is part of the tag, so ReadSio can place each value by its number whatever the
    // order of the elements.
    for (int k = 0; ok && k < kOldIoPoints; ++k) {
        tag.Format("WaveX%d", k);
        ok = Add(xml, tag, io.WaveX[k]);
    }
    for (int k = 0; ok && k < kOldIoPoints; ++k) {
        tag.Format("InterType%d", k);
        ok = Add(xml, tag, io.InterType[k]);
    }
    for (int k = 0; ok && k < kOldIoPoints; ++k) {
        tag.Format("YType%d", k);
        // The kind is converted for the file: 1 goes out as 9 and 2 as 10, while a kind outside 0
        // to 2, such as the -1 of an unknown code, goes out as 0.
        ok = Add(xml, tag, YTypeToCode(io.YType[k]));
    }
    for (int a = 0; ok && a < kOldAxes; ++a) {
        tag.Format("AxleUse%d", a);
        ok = Add(xml, tag, io.AxleUse[a]);
    }
    for (int a = 0; ok && a < kOldAxes; ++a) {
        tag.Format("AxleUseTemp%d", a);
        ok = Add(xml, tag, io.AxleUseTemp[a]);
    }
    for (int c = 0; ok && c < kOldCounters; ++c)
        ok = Add(xml, CounterTag(c, "Mode"), io.Counter[c].Mode) && Add(xml, CounterTag(c, "OUTY"), io.Counter[c].OutY);
    // The new elements share the section with the old ones above. ReadSio picks one of the two
    // sets by file version, so in a version 4 file it passes over the old ones.
    ok = ok && kr::fpga::WriteNewProperty(xml, io, "BasicInfo") && Close(xml) && Open(xml, "Counter");
    for (int c = 0; ok && c < kOldCounters; ++c) {
        const CounterInfo& counter = io.Counter[c];
        ok = Add(xml, CounterTag(c, "Name"), CounterFileName(counter.Name)) &&
            Add(xml, CounterTag(c, "Type"), counter.Type) && Add(xml, CounterTag(c, "UseNum"), counter.UseNum) &&
            AddInt64(xml, CounterTag(c, "Max"), counter.MaxValue) &&
            AddInt64(xml, CounterTag(c, "Min"), counter.MinValue);
    }
    ok = ok && kr::fpga::WriteNewProperty(xml, io, "Counter") && Close(xml) && Open(xml, "AxleList");
    for (int a = 0; ok && a < kOldAxes; ++a) {
        const AxisParam& axis = io.Axle[a];
        // "AxleID" counts from 1, so axis 0 is written as 1. ReadSio does not use it and goes by
        // position, which is why the axes must be written in index order.
        ok = Open(xml, "Axle") && Add(xml, "AxleID", a + 1);
        for (const AxleField& f : kAxleFieldsHead)
            ok = ok && Add(xml, f.tag, axis.*f.field);
        ok = ok && AddInt64(xml, "AxleOriginAddr", axis.OriginOffset);
        for (const AxleField& f : kAxleFieldsTail)
            ok = ok && Add(xml, f.tag, axis.*f.field);
        ok = ok && Close(xml);
    }
    return ok && kr::fpga::WriteNewProperty(xml, io, "AxleList") && Close(xml) && Close(xml);
}

int CProjectRecords::SavePlcDev(CString path, int packed)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    CXmlWriter xml(packed);
    // Set before the conversion below, which is given this version.
    m_PlcDevVer = kPlcDevVersion;
    bool ok = xml.Open(path) && Open(xml, "KRP") && Add(xml, "FileVer", kPlcDevVersion) && Open(xml, "PLC");
    ok = ok && WriteEthernet(xml);
    // Must run before WriteSerial and WriteMdbUse, as both write old fields that it fills.
    DeriveOldSerialLayout();
    ok = ok && WriteSerial(xml) && WriteMdbUse(xml);
    // Called before WriteSio so that whatever it changes in the I/O records still reaches the
    // file.
    saveNewFpgaPropertyByOldProperty(m_PlcDevVer);
    ok = ok && WriteSio(xml) && Close(xml) && Close(xml);
    return Finish(xml, ok);
}

void CProjectRecords::ReadEthernet(CXmlReader& xml)
{
    using namespace kr::part;
    using namespace kr::plcdev;

    PlcDevRecords& r = m_PlcDev;
    ForEachChild(xml, [&] {
        if (xml.TagEuqal("BasicInfo")) {
            ForEachChild(xml, [&] {
                if (xml.TagEuqal("IpAddr"))
                    r.Ethernet.IpAddr = Text(xml);
                else if (xml.TagEuqal("SubnetMask"))
                    r.Ethernet.SubnetMask = Text(xml);
                else if (xml.TagEuqal("DefaultGateway"))
                    r.Ethernet.DefaultGateway = Text(xml);
                else if (xml.TagEuqal("CommDataCode")) {
                    // A code the list does not have leaves binary coding.
                    if (const int code = Int(xml); code >= 0 && code <= 2)
                        r.Ethernet.CommDataCode = code;
                }
            });
        } else if (xml.TagEuqal("LinkInfo")) {
            // Counts the link objects in file order; the first one fills Obj[0].
            int n = 0;
            ForEachChild(xml, [&] {
                // The container and its first child share the tag "DevType". At this level it
                // marks a whole object; one level down it holds the type code.
                if (!xml.TagEuqal("DevType"))
                    return;
                LinkObject scratch;
                // Objects beyond kLinkObjects are read into scratch and dropped, so the array is
                // not indexed past its end.
                LinkObject& o = n < kLinkObjects ? r.LinkObj.Obj[n] : scratch;
                ++n;
                // A code outside its table turns into an empty text and replaces the earlier one:
                // "CommType" 2 gives "Socket Link", 3 gives "".
                ForEachChild(xml, [&] {
                    if (xml.TagEuqal("DevType"))
                        o.DevType = CodeToLinkDevType(Int(xml));
                    else if (xml.TagEuqal("CommType"))
                        o.CommType = CodeToLinkCommType(Int(xml));
                    else if (xml.TagEuqal("Protocol"))
                        o.Protocol = CodeToLinkProtocol(Int(xml));
                    else if (xml.TagEuqal("LocalPort"))
                        o.LocalPort = Text(xml);
                    else if (xml.TagEuqal("LinkIpAddr"))
                        o.LinkIpAddr = Text(xml);
                    else if (xml.TagEuqal("LinkPort"))
                        o.LinkPort = Text(xml);
                });
            });
        }
    });
}

void CProjectRecords::ReadSerial(CXmlReader& xml)
{
    using namespace kr::part;
    using namespace kr::plcdev;

    ModbusRtuBasicInfo& b = m_PlcDev.RtuBasic;
    int n = 0;
    ForEachChild(xml, [&] {
        if (xml.TagEuqal("BasicInfo")) {
            // The children after "Port" belong to the old port it names.
            int port = 0;
            ForEachChild(xml, [&] {
                if (xml.TagEuqal("Port")) {
                    port = Int(xml);
                    return;
                }
                // Until "Port" has been met the number is 0, so children standing before it are
                // ignored, as are those of a port other than 1 or 3.
                if (port != 1 && port != 3)
                    return;
                // The four settings exist once per old port, but CommType is shared, so the last
                // element read decides it.
                int* parity = port == 1 ? &b.OECheck1 : &b.OECheck3;
                int* stop = port == 1 ? &b.StopBit1 : &b.StopBit3;
                int* baud = port == 1 ? &b.BaudRate1 : &b.BaudRate3;
                int* data = port == 1 ? &b.DataBit1 : &b.DataBit3;
                if (xml.TagEuqal("CommType"))
                    b.CommType = Int(xml);
                else if (xml.TagEuqal("OECheck"))
                    *parity = Int(xml);
                else if (xml.TagEuqal("StopBit"))
                    *stop = Int(xml);
                else if (xml.TagEuqal("BaudRate"))
                    *baud = Int(xml);
                else if (xml.TagEuqal("DataBit"))
                    *data = Int(xml);
            });
        } else if (xml.TagEuqal("NewBasicInfo")) {
            SerialPortRecord scratch;
            SerialPortRecord& p = n < kSerialPorts ? b.Port[n] : scratch;
            // A surplus record must not set role flags, since its values go to scratch and the
            // flags would then describe a port that is not kept.
            const bool taken = n < kSerialPorts;
            ++n;
            ForEachChild(xml, [&] {
                if (xml.TagEuqal("ComPortNumber")) {
                    p.ComPortNumber = Int(xml);
                } else if (xml.TagEuqal("HardwareType")) {
                    p.HardwareType = Int(xml);
                } else if (xml.TagEuqal("CommType")) {
                    p.CommType = Int(xml);
                    // Works with the port number and hardware type read so far, so they have to
                    // stand before this element in the file, as WriteSerial puts them.
                    if (taken)
                        SetRoleFlag(m_PlcDev, p);
                } else if (xml.TagEuqal("BaudRate")) {
                    // A rate outside the table leaves the field alone: 19200 becomes code 1, while
                    // 4800 gives -1 and is dropped.
                    if (int code = RateToBaudCode(Int(xml)); code >= 0)
                        p.BaudRate = code;
                } else if (xml.TagEuqal("DataBit")) {
                    if (int code = FileToDataBitCode(Int(xml)); code >= 0)
                        p.DataBit = code;
                } else if (xml.TagEuqal("OECheck")) {
                    int value = Int(xml);
                    int code = FileToParityCode(value);
                    // Unlike the rate and the data bits, a parity value outside the table is kept
                    // as it is. File value 3 becomes code 1, and file value 1, which has no entry,
                    // also ends up as 1.
                    p.OECheck = code >= 0 ? code : value;
                } else if (xml.TagEuqal("StopBit")) {
                    p.StopBit = Int(xml);
                }
            });
        }
    });
    // Called once the whole section has been read, so the element order inside it does not matter.
    // It is given the file version, which must be known by then.
    loadOldSerialPortPropertyByNewProperty(m_PlcDevVer, "Serial");
}

void CProjectRecords::ReadMdbUse(CXmlReader& xml)
{
    using namespace kr::part;

    ModbusRtuInnateInfo& r = m_PlcDev.RtuInnate;
    int n = 0;
    ForEachChild(xml, [&] {
        if (xml.TagEuqal("NewInherentInfo")) {
            ProtocolPortRecord scratch;
            // Records are matched by position; the port number read below is stored but does not
            // choose the record.
            ProtocolPortRecord& p = n < kSerialPorts ? r.Port[n] : scratch;
            ++n;
            ForEachChild(xml, [&] {
                if (xml.TagEuqal("ComPortNumber")) {
                    p.ComPortNumber = Int(xml);
                    return;
                }
                for (const InnateField& f : kInnateFields)
                    if (xml.TagEuqal(f.tag)) {
                        p.*f.field = Int(xml);
                        break;
                    }
            });
            return;
        }
        // Other children at this level are tried as old values. The same tag can occur in both
        // places: "LocNo" directly under "MdbUse" sets the old field, and inside "NewInherentInfo"
        // it sets the port's field.
        for (int i = 0; i < 5; ++i)
            if (xml.TagEuqal(kInnateTags[i]))
                *InnateOld(r, i) = Int(xml);
    });
    loadOldSerialPortPropertyByNewProperty(m_PlcDevVer, "MdbUse");
}

void CProjectRecords::ReadSio(CXmlReader& xml)
{
    using namespace kr::part;

    IOBasicInfo& io = m_PlcDev.IO;
    // Without a "FileVer" element ahead of this section, the version held before the load decides.
    const bool old = m_PlcDevVer < 3;
    ForEachChild(xml, [&] {
        if (xml.TagEuqal("BasicInfo")) {
            ForEachChild(xml, [&] {
                // From version 3 on only "NewProperty" counts; the old elements written beside it
                // must not be taken as well.
                if (!old) {
                    if (xml.TagEuqal("NewProperty"))
                        loadNewPropertyData(xml, "BasicInfo");
                    return;
                }
                const CString tag = xml.GetTagName();
                // IndexedTag gives -1 for a tag that does not fit the prefix or whose index is too
                // high, so the search moves on and the arrays stay within bounds. An output code
                // other than 0, 9 or 10 makes YType -1.
                if (int k = kr::fpga::IndexedTag(tag, "WaveX", kOldIoPoints); k >= 0)
                    io.WaveX[k] = Int(xml);
                else if (int i = kr::fpga::IndexedTag(tag, "InterType", kOldIoPoints); i >= 0)
                    io.InterType[i] = Int(xml);
                else if (int y = kr::fpga::IndexedTag(tag, "YType", kOldIoPoints); y >= 0)
                    io.YType[y] = CodeToYType(Int(xml));
                else if (int a = kr::fpga::IndexedTag(tag, "AxleUseTemp", kOldAxes); a >= 0)
                    io.AxleUseTemp[a] = Int(xml);
                else if (int u = kr::fpga::IndexedTag(tag, "AxleUse", kOldAxes); u >= 0)
                    io.AxleUse[u] = Int(xml);
                else
                    for (int c = 0; c < kOldCounters; ++c) {
                        if (tag == CounterTag(c, "Mode"))
                            io.Counter[c].Mode = Int(xml);
                        else if (tag == CounterTag(c, "OUTY"))
                            io.Counter[c].OutY = Int(xml);
                    }
                // "InterPri0" to "InterPri7" of the oldest files are not kept.
            });
            // Waits until all children have been read, so the conversion does not work on half a
            // section.
            if (old)
                loadOldFpgaPropertyByNewProperty(m_PlcDevVer, "BasicInfo");
        } else if (xml.TagEuqal("Counter")) {
            ForEachChild(xml, [&] {
                if (!old) {
                    if (xml.TagEuqal("NewProperty"))
                        loadNewPropertyData(xml, "Counter");
                    return;
                }
                const CString tag = xml.GetTagName();
                for (int c = 0; c < kOldCounters; ++c) {
                    CounterInfo& counter = io.Counter[c];
                    if (tag == CounterTag(c, "Name"))
                        counter.Name = Text(xml);
                    else if (tag == CounterTag(c, "Type"))
                        counter.Type = Int(xml);
                    else if (tag == CounterTag(c, "UseNum"))
                        counter.UseNum = Int(xml);
                    else if (tag == CounterTag(c, "Max"))
                        ReadInt64(xml, counter.MaxValue);
                    else if (tag == CounterTag(c, "Min"))
                        ReadInt64(xml, counter.MinValue);
                }
            });
            if (old)
                loadOldFpgaPropertyByNewProperty(m_PlcDevVer, "Counter");
        } else if (xml.TagEuqal("AxleList")) {
            // ForEachChild does not fit here: the old layout reads a limited number of children,
            // and ReadNewAxisRun moves the reader itself. Entering and leaving are therefore done
            // by hand.
            if (!xml.IntoElem())
                return;
            // Becomes false once the last child has been passed, which keeps the skipping loop
            // below from asking for another one.
            bool more = true;
            if (old) {
                // The first four children by position; each "Axle" fills its axis.
                for (int a = 0; a < kOldAxes && (more = xml.NextElem() != 0); ++a) {
                    // A different element still uses up its position: with one standing first, the
                    // "Axle" after it fills axis 1, not axis 0.
                    if (!xml.TagEuqal("Axle"))
                        continue;
                    AxisParam& axis = io.Axle[a];
                    ForEachChild(xml, [&] {
                        for (const AxleField& f : kAxleFieldsHead)
                            if (xml.TagEuqal(f.tag))
                                axis.*f.field = Int(xml);
                        for (const AxleField& f : kAxleFieldsTail)
                            if (xml.TagEuqal(f.tag))
                                axis.*f.field = Int(xml);
                        if (xml.TagEuqal("AxleOriginAddr"))
                            ReadInt64(xml, axis.OriginOffset);
                    });
                }
            } else {
                // Skips the old "Axle" elements and stops on the first "NewProperty", because
                // ReadNewAxisRun starts at the current element. If there is none, the run is not
                // read.
                while ((more = xml.NextElem() != 0) && !xml.TagEuqal("NewProperty")) { }
                if (more)
                    more = kr::fpga::ReadNewAxisRun(xml, io);
            }
            // Goes through the remaining children before leaving, so the caller's loop continues
            // with the sibling after "AxleList".
            while (more && xml.NextElem()) { }
            xml.OntoElem();
            if (old)
                loadOldFpgaPropertyByNewProperty(m_PlcDevVer, "AxleList");
        }
    });
}

int CProjectRecords::InitPlcDevInfo(CString path)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    // The sections are read into the records themselves, the conversions
    // working on them as they go; a damaged file puts them back.
    const PlcDevRecords saved = m_PlcDev;
    // The version is saved along with the records, since "FileVer" overwrites it early in the
    // read; putting back only one of them would leave the two out of step.
    const int savedVersion = m_PlcDevVer;
    const auto read = [&](CXmlReader& xml) {
        ForEachChild(xml, [&] {
            if (xml.TagEuqal("FileVer")) {
                // Has to come before "PLC" in the file, because the sections below it use the
                // version while they are read. SavePlcDev writes it in that order.
                m_PlcDevVer = Int(xml);
            } else if (xml.TagEuqal("PLC")) {
                ForEachChild(xml, [&] {
                    if (xml.TagEuqal("Ethernet"))
                        ReadEthernet(xml);
                    else if (xml.TagEuqal("Serial"))
                        ReadSerial(xml);
                    else if (xml.TagEuqal("MdbUse"))
                        ReadMdbUse(xml);
                    else if (xml.TagEuqal("SIO"))
                        ReadSio(xml);
                });
            }
        });
        // Nothing is rejected here; only malformed input noted by the reader makes ReadPart call
        // restore.
        return true;
    };
    const auto restore = [&] {
        m_PlcDev = saved;
        m_PlcDevVer = savedVersion;
    };
    // There is nothing to commit because the values are already in the records.
    return ReadPart(path, 1, "KRP", read, kNothing, restore);
}
