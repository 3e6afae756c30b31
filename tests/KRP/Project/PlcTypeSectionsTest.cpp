/*
 * Feeds hand-written catalogue sections to the readers for a controller model's ports and analog
 * modules, and checks what they store in one shared data record. The readers share one XML cursor
 * with the loop that calls them, so each has to return it to its own section element, or the loop
 * would go on at the wrong depth. Children are taken by position and running number, and a model
 * the readers don't know leaves the record untouched. A last, separate test checks the program
 * folder's path.
 */
#include "KRP/Project/PlcTypeSections.h"
#include "KREditor/Xml/XmlReader.h"
#include "PartTestSupport.h"

namespace krtest::plc_type_sections_test {
namespace {

// Runs each section child of a data version through its reader, as the
// catalogue reader does, and answers the last child's tag it was left on.
class PlcTypeSectionsTest : public ::testing::Test {
protected:
    // Wraps the sections in one parent and adds a "Tail" element that has no reader. The loop ends
    // on "Tail" only if the readers before it left the cursor at section level. The model has to
    // be set before the first reader runs, because they decide by it whether to store anything.
    std::string Read(const std::string& sections, int model = 102)
    {
        WriteFileBytes(m_dir.File("cat.xml"), "<DataVer1>" + sections + "<Tail>1</Tail></DataVer1>");
        CXmlReader xml;
        EXPECT_EQ(xml.Load(m_dir.File("cat.xml"), nullptr, 0), 1);
        type.Model = model;
        std::string last;
        xml.IntoElem();
        while (xml.NextElem()) {
            const CString tag = xml.GetTagName();
            if (tag == "AnalogIO")
                LoadPlcTypeAnalogIOXml(&xml, &type, &data);
            else if (tag == "Serial")
                LoadPlcTypeSerialXml(&xml, &type, &data);
            else if (tag == "Ethernet")
                LoadPlcTypeEthernetXml(&xml, &type, &data);
            else if (tag == "USB")
                LoadPlcTypeUsbXml(&xml, &type, &data);
            else if (tag == "CAN")
                LoadPlcTypeCanXml(&xml, &type, &data);
            else if (tag == "EtherCAT")
                LoadPlcTypeEthercatXml(&xml, &type, &data);
            // Asked again after the reader has run, so this is the cursor's place then and not the
            // tag chosen by above.
            last = xml.GetTagName();
        }
        xml.OntoElem();
        EXPECT_EQ(xml.GetLastError(), 0);
        return last;
    }
    TempDir m_dir;
    PlcType type;
    PlcTypeData data;
};

TEST_F(PlcTypeSectionsTest, PortSections)
{
    const std::string last =
        Read("<Ethernet><EthernetNum>1</EthernetNum><Port1><InstallationMode>2</InstallationMode><ProtocolNum>3</"
             "ProtocolNum>"
             "<Protocol1>10</Protocol1><Protocol2>11</Protocol2><Protocol4>13</Protocol4></Port1></Ethernet>"
             "<EtherCAT><EtherCatNUM>2</EtherCatNUM><Aa><Protocol1>1</Protocol1><Protocol3>3</Protocol3>"
             "<Protocol2>2</Protocol2></Aa><Empty>no "
             "children</Empty><Bb><InstallationMode>1</InstallationMode></Bb></EtherCAT>"
             "<USB><Port1><InstallationMode>1</InstallationMode></Port1></USB>"
             "<CAN><CanNum>0</CanNum></CAN>");
    EXPECT_EQ(last, "Tail") << "every reader leaves the reader on its section";
    EXPECT_EQ(data.EthernetNum, 1);
    ASSERT_EQ(data.Ethernet.size(), 1u);
    // The stored count stays 3 as the file says, but the list ends at Protocol2: Protocol3 is
    // absent, so Protocol4 is never the number expected next.
    EXPECT_EQ(data.Ethernet[0], (PortProtocolType{2, 3, {10, 11}})) << "numbers must follow without a gap";
    EXPECT_EQ(data.EtherCatNum, 2) << "each section keeps its own count";
    ASSERT_EQ(data.EtherCat.size(), 2u) << "a port without children is no port";
    // Here Protocol3 stands before Protocol2. It is passed over while 2 is expected, and 2 is then
    // taken, which gives {1, 2} and not three entries.
    EXPECT_EQ(data.EtherCat[0].Protocol, (std::vector<int>{1, 2}));
    // "Bb" is the second entry because "Empty" took no place. The port's own tag doesn't matter.
    EXPECT_EQ(data.EtherCat[1].InstallationMode, 1);
    EXPECT_EQ(data.UsbNum, 0) << "a section without its count as first child is passed over";
    EXPECT_TRUE(data.Usb.empty());
    EXPECT_TRUE(data.Can.empty());
}

TEST_F(PlcTypeSectionsTest, SerialAndAnalogSections)
{
    Read("<Serial><SerialNum>2</SerialNum>"
         "<Unit><InstallationMode>1</InstallationMode><RsNum>2</RsNum><Default>1</Default>"
         "<RS1><RsType>232</RsType><Protocol><ProtocolNum>2</ProtocolNum><Default>4</Default>"
         "<Select1>4</Select1><Select2>1</Select2></Protocol></RS1>"
         "<RS3><RsType>0</RsType></RS3><RS2><RsType>485</RsType></RS2></Unit></Serial>"
         "<AnalogIO><AnalogOutput><AnalogOutputNum>2</AnalogOutputNum><Mod><InstallationMode>3</InstallationMode></Mod>"
         "<Mod><Other>1</Other></Mod></AnalogOutput></AnalogIO>");
    EXPECT_EQ(data.SerialNum, 2);
    ASSERT_EQ(data.Serial.size(), 1u);
    const SerialPortType& port = data.Serial[0];
    EXPECT_EQ(port.RsNum, 2);
    EXPECT_EQ(port.Default, 1);
    // RS3 comes while RS2 is expected and is passed over, so RS2 becomes the second interface.
    ASSERT_EQ(port.Rs.size(), 2u);
    // The Default inside Protocol belongs to the interface and is 4; the unit's own Default stays
    // 1.
    EXPECT_EQ(port.Rs[0], (SerialInterfaceType{232, 4, 2, {4, 1}}));
    EXPECT_EQ(port.Rs[1].RsType, 485);
    EXPECT_EQ(data.AnalogOutputNum, 2);
    // A module without an installation mode still takes its place, with 0, so that later modules
    // keep their positions.
    EXPECT_EQ(data.AnalogOutput, (std::vector<int>{3, 0}));
    EXPECT_EQ(data.AnalogInputNum, 0) << "an analog section with outputs only leaves the inputs";
    EXPECT_TRUE(data.AnalogInput.empty());
}

TEST_F(PlcTypeSectionsTest, UnknownModelStoresNothing)
{
    const std::string last = Read("<Ethernet><EthernetNum>1</EthernetNum><Port><ProtocolNum>1</ProtocolNum></Port>"
                                  "</Ethernet><Serial><SerialNum>1</SerialNum><Unit><RsNum>1</RsNum></Unit></Serial>"
                                  "<AnalogIO><AnalogInput><AnalogInputNum>4</AnalogInputNum></AnalogInput></AnalogIO>",
                                  0);
    EXPECT_EQ(last, "Tail");
    // Not even the counts are stored for model 0, though the readers still step over their
    // sections properly.
    EXPECT_EQ(data, PlcTypeData{});
}

TEST(GetExePath, IsTheProgramFolderWithItsSeparator)
{
    const CString path = GetExePath();
    EXPECT_EQ(path, kr::GetProgramFolder() + "/");
}

} // namespace
} // namespace krtest::plc_type_sections_test
