/*
 * Fills the counts and lists of a PlcTypeData from the I/O and communication sections of the
 * catalogue. The public loaders differ mainly in the count tag and the target fields they hand on;
 * the walking is done by the helpers in the unnamed namespace, with ForEachCountedChild enforcing
 * that a section's count comes first. Entries are appended in document order and nothing is
 * cleared beforehand, so loading into a filled PlcTypeData adds to its lists. The counts are
 * stored as the catalogue states them and are not compared with the list sizes.
 */
#include "PlcTypeSections.h"

#include "FileSystem.h"
#include "Logger.h"
#include "PartXml.h"

namespace {

constexpr const char* kTag = "KRP_PlcTypeSections";

// Builds the tag of the n-th element, counted from 1: Numbered("RS", 2) gives "RS2".
CString Numbered(const char* prefix, int n)
{
    CString tag;
    tag.Format("%s%d", prefix, n);
    return tag;
}

// Visits the children of a section whose first child must be its count. A
// section without it is passed over whole. Answers whether the count was there.
template <typename F> bool ForEachCountedChild(CXmlReader& xml, const char* countTag, int& count, bool store, F&& fn)
{
    using namespace kr::part;

    bool first = true;
    bool counted = false;
    ForEachChild(xml, [&] {
        // Only the very first child can be the count. With any other tag there, counted stays
        // false and the remaining children never reach fn; an empty section also ends as false,
        // with count untouched.
        if (first) {
            first = false;
            counted = xml.TagEuqal(countTag) != 0;
            if (counted && store)
                count = Int(xml);
            return;
        }
        // fn runs even when store is false, so callbacks must test store themselves before they
        // append.
        if (counted)
            fn();
    });
    return counted;
}

// A port of the Ethernet, USB, CAN or EtherCAT section. Numbered protocol
// elements are taken in ascending order only: one out of turn is passed over.
bool ReadPort(CXmlReader& xml, PortProtocolType& port)
{
    using namespace kr::part;

    bool hasChildren = false;
    int next = 1;
    ForEachChild(xml, [&] {
        hasChildren = true;
        if (xml.TagEuqal("InstallationMode")) {
            port.InstallationMode = Int(xml);
        } else if (xml.TagEuqal("ProtocolNum")) {
            port.ProtocolNum = Int(xml);
        } else if (xml.TagEuqal(Numbered("Protocol", next))) {
            port.Protocol.push_back(Int(xml));
            ++next;
        }
    });
    // False only for an empty element, which the caller then drops; a single unknown child is
    // enough for true.
    return hasChildren;
}

void ReadPortSection(CXmlReader* xml, PlcType* type, const char* countTag, int& count,
                     std::vector<PortProtocolType>& ports)
{
    KR_TRACE(kTag);
    if (!xml || !type)
        return;
    const bool store = type->Model != 0;
    ForEachCountedChild(*xml, countTag, count, store, [&] {
        PortProtocolType port;
        if (ReadPort(*xml, port) && store)
            ports.push_back(std::move(port));
    });
}

void ReadInterface(CXmlReader& xml, SerialInterfaceType& rs)
{
    using namespace kr::part;

    ForEachChild(xml, [&] {
        if (xml.TagEuqal("RsType")) {
            rs.RsType = Int(xml);
        } else if (xml.TagEuqal("Protocol")) {
            // Counts afresh for each Protocol element, so a second one would start again at
            // Select1.
            int next = 1;
            ForEachChild(xml, [&] {
                if (xml.TagEuqal("ProtocolNum")) {
                    rs.ProtocolNum = Int(xml);
                } else if (xml.TagEuqal("Default")) {
                    rs.Default = Int(xml);
                } else if (xml.TagEuqal(Numbered("Select", next))) {
                    rs.Select.push_back(Int(xml));
                    ++next;
                }
            });
        }
    });
}

bool ReadSerialPort(CXmlReader& xml, SerialPortType& port)
{
    using namespace kr::part;

    bool hasChildren = false;
    int next = 1;
    ForEachChild(xml, [&] {
        hasChildren = true;
        if (xml.TagEuqal("InstallationMode")) {
            port.InstallationMode = Int(xml);
        } else if (xml.TagEuqal("RsNum")) {
            port.RsNum = Int(xml);
        } else if (xml.TagEuqal("Default")) {
            port.Default = Int(xml);
        } else if (xml.TagEuqal(Numbered("RS", next))) {
            SerialInterfaceType rs;
            ReadInterface(xml, rs);
            // Added even when the RS element is empty, so that RS2 stays at index 1 whatever RS1
            // held.
            port.Rs.push_back(std::move(rs));
            ++next;
        }
    });
    return hasChildren;
}

void ReadAnalog(CXmlReader& xml, const char* countTag, int& count, std::vector<int>& modules, bool store)
{
    using namespace kr::part;

    ForEachCountedChild(xml, countTag, count, store, [&] {
        bool hasChildren = false;
        int mode = 0;
        ForEachChild(xml, [&] {
            hasChildren = true;
            if (xml.TagEuqal("InstallationMode"))
                mode = Int(xml);
        });
        // An element with children but no InstallationMode is stored as mode 0; one without
        // children adds nothing.
        if (hasChildren && store)
            modules.push_back(mode);
    });
}

} // namespace

CString GetExePath() { return kr::GetProgramFolder() + "/"; }

void LoadPlcTypeAnalogIOXml(CXmlReader* xml, PlcType* type, PlcTypeData* data)
{
    using namespace kr::part;

    KR_TRACE(kTag);
    if (!xml || !type || !data)
        return;
    const bool store = type->Model != 0;
    ForEachChild(*xml, [&] {
        // These two subsections may come in either order, and each has its own leading count.
        if (xml->TagEuqal("AnalogInput"))
            ReadAnalog(*xml, "AnalogInputNum", data->AnalogInputNum, data->AnalogInput, store);
        else if (xml->TagEuqal("AnalogOutput"))
            ReadAnalog(*xml, "AnalogOutputNum", data->AnalogOutputNum, data->AnalogOutput, store);
    });
}

void LoadPlcTypeSerialXml(CXmlReader* xml, PlcType* type, PlcTypeData* data)
{
    KR_TRACE(kTag);
    if (!xml || !type || !data)
        return;
    const bool store = type->Model != 0;
    ForEachCountedChild(*xml, "SerialNum", data->SerialNum, store, [&] {
        SerialPortType port;
        if (ReadSerialPort(*xml, port) && store)
            data->Serial.push_back(std::move(port));
    });
}

void LoadPlcTypeEthernetXml(CXmlReader* xml, PlcType* type, PlcTypeData* data)
{
    // The check has to be made here: the call binds references to members of data, which
    // ReadPortSection could no longer test for null.
    if (data)
        ReadPortSection(xml, type, "EthernetNum", data->EthernetNum, data->Ethernet);
}

void LoadPlcTypeUsbXml(CXmlReader* xml, PlcType* type, PlcTypeData* data)
{
    if (data)
        ReadPortSection(xml, type, "UsbNum", data->UsbNum, data->Usb);
}

void LoadPlcTypeCanXml(CXmlReader* xml, PlcType* type, PlcTypeData* data)
{
    if (data)
        ReadPortSection(xml, type, "CanNum", data->CanNum, data->Can);
}

void LoadPlcTypeEthercatXml(CXmlReader* xml, PlcType* type, PlcTypeData* data)
{
    if (data)
        ReadPortSection(xml, type, "EtherCatNUM", data->EtherCatNum, data->EtherCat);
}
