/*
 * Checks how the catalogue of PLC models is read from a packed XML file and how the record of one
 * model is selected from it. Most tests write a small XML text, pack it, load it with
 * LoadPlcTypeXml, select with FindPlcData and read the selection through GetPlcTypeData.
 * FindPlcData returns nothing, so its outcome shows only in the record handed out afterwards, and
 * that record stays as it was when no match is found. Two tests also load the catalogue from the
 * program's own folder.
 */
#include <gtest/gtest.h>

#include <string>

#include "DefaultSettings.h"
#include "FileSystem.h"
#include "Interface/KRMXApp.h"
#include "Interface/PlcCatalogue.h"
#include "KREditor/Lzw/XmlLzw.h"
#include "TempDir.h"

namespace plc_catalogue_test {

namespace {

// The UTF-8 byte order mark, put in front of each XML text before it is packed.
constexpr const char* kBom = "\xEF\xBB\xBF";

class PlcCatalogueTest : public ::testing::Test {
protected:
    // A catalogue file packed the way the build packs the shipped one.
    CString Packed(const std::string& xml, const char* name = "PlcType.data")
    {
        // Each call overwrites the same source file, and the packed file too unless another name
        // is given. That works because each catalogue is loaded before the next one is packed.
        CString source = m_dir.File("source.xml");
        krtest::WriteFileBytes(source, kBom + xml);
        CString packed = m_dir.File(name);
        // EXPECT is needed here: GoogleTest's fatal ASSERT macros return without a value and do
        // not compile in a function that returns one.
        EXPECT_EQ(XmlFiletoLzwFile(source, packed), 0u);
        return packed;
    }

    // The extra elements go inside Data after DataVer, so a test can give one version a field that
    // another lacks.
    static std::string Version(int ver, const std::string& extra = "")
    {
        return "<Data><DataVer>" + std::to_string(ver) + "</DataVer>" + extra + "</Data>";
    }

    krtest::TempDir m_dir;
};

// Words the default device table takes, up to the start of the interrupt area.
int DefaultDeviceWords() { return static_cast<int>(krtest::DefaultSettingsBlock().areas.OmTop.Top[TopI]); }

TEST_F(PlcCatalogueTest, ShippedCatalogueHoldsEveryModel)
{
    CPlcCatalogue catalogue;
    ASSERT_EQ(catalogue.LoadPlcTypeXml(kr::JoinPath(KR_BIN_DIR, CPlcCatalogue::kFileName)), 1);
    EXPECT_EQ(catalogue.GetFileVer(), 1);
    const int deviceWords = DefaultDeviceWords();
    const struct {
        const char* name;
        int code;
    } models[] = {{"LQ30", PLC_LQ30},   {"LQ40", PLC_LQ40},   {"LQ60", PLC_LQ60},
                  {"LQ60E", PLC_LQ60E}, {"LQ60F", PLC_LQ60F}, {"LQ60G", PLC_LQ60G}};
    for (const auto& m : models) {
        // The checks below are the same for each model; the trace adds the model's name to a
        // failure message.
        SCOPED_TRACE(m.name);
        int code = 0;
        ASSERT_TRUE(CPlcCatalogue::GetPlcModelCode(m.name, code));
        EXPECT_EQ(code, m.code);
        // A find without a match would leave the previous model's record selected, so for later
        // models the null check alone does not show that this model was found.
        catalogue.FindPlcData(code);
        const PlcTypeData* data = catalogue.GetPlcTypeData();
        ASSERT_NE(data, nullptr);
        // FindPlcData takes the data version equal to the model's latest version, and
        // GetCurrentDataVer must report that same number.
        EXPECT_EQ(data->DataVer, catalogue.GetCurrentDataVer());
        EXPECT_GT(data->ProgramSize, 0);
        // The default device table must fit the model's device memory and
        // its high-speed counters the 16 counter devices of that table.
        EXPECT_GE(data->OmSize, deviceWords);
        EXPECT_GE(data->HighSpeedCounterNum, 1);
        EXPECT_LE(data->HighSpeedCounterNum, 16);
        EXPECT_GE(data->SerialNum, 1);
        // Every count says how many units follow.
        EXPECT_EQ(data->AnalogInputNum, static_cast<int>(data->AnalogInput.size()));
        EXPECT_EQ(data->AnalogOutputNum, static_cast<int>(data->AnalogOutput.size()));
        EXPECT_EQ(data->SerialNum, static_cast<int>(data->Serial.size()));
        // The counts are nested: a port says how many RS entries it has, and each of those how
        // many protocols can be selected.
        for (const PlcTypeSerialUnit& port : data->Serial) {
            EXPECT_EQ(port.RsNum, static_cast<int>(port.Rs.size()));
            for (const PlcTypeRsData& rs : port.Rs)
                EXPECT_EQ(rs.ProtocolNum, static_cast<int>(rs.Select.size()));
        }
        // The four lists have the same type, so one loop serves them all; pointers keep the lists
        // from being copied.
        for (const auto* units : {&data->Ethernet, &data->Usb, &data->Can, &data->EtherCat})
            for (const PlcTypeComUnit& unit : *units)
                EXPECT_EQ(unit.ProtocolNum, static_cast<int>(unit.Protocol.size()));
        EXPECT_EQ(data->EthernetNum, static_cast<int>(data->Ethernet.size()));
        EXPECT_EQ(data->UsbNum, static_cast<int>(data->Usb.size()));
        EXPECT_EQ(data->CanNum, static_cast<int>(data->Can.size()));
        EXPECT_EQ(data->EtherCatNum, static_cast<int>(data->EtherCat.size()));
    }
}

TEST_F(PlcCatalogueTest, ModelNamesAreExact)
{
    // Starting from a real code shows that a failed lookup leaves the output alone: after three
    // refusals it is still PLC_LQ40.
    int code = PLC_LQ40;
    EXPECT_FALSE(CPlcCatalogue::GetPlcModelCode("lq60e", code));
    EXPECT_FALSE(CPlcCatalogue::GetPlcModelCode("LQ60E ", code));
    EXPECT_FALSE(CPlcCatalogue::GetPlcModelCode("", code));
    EXPECT_EQ(code, PLC_LQ40);
}

TEST_F(PlcCatalogueTest, ReadsEveryFieldOfADataVersion)
{
    CPlcCatalogue catalogue;
    ASSERT_EQ(catalogue.LoadPlcTypeXml(Packed(
                  "<KRP><FileVer>7</FileVer><PlcType><LQ40><LatestVer>3</LatestVer>"
                  "<Data><DataVer>3</DataVer><ProgramSize>32000</ProgramSize><OmSize>40000</OmSize>"
                  "<OmTypeSet>2</OmTypeSet><InstructionSet>4</InstructionSet>"
                  "<HighSpeedIO><HInputNum>8</HInputNum><HOutputNum>4</HOutputNum></HighSpeedIO>"
                  "<LocalAxisNum>2</LocalAxisNum><HighSpeedCounterNum>6</HighSpeedCounterNum><PwmNum>3</PwmNum>"
                  "<Unknown><PwmNum>9</PwmNum></Unknown>"
                  "<Serial><SerialNum>1</SerialNum><Port><InstallationMode>1</InstallationMode><RsNum>1</RsNum>"
                  "<Default>1</Default><RS1><RsType>2</RsType><Protocol><ProtocolNum>1</ProtocolNum>"
                  "<Default>3</Default><Select1>3</Select1></Protocol></RS1></Port></Serial>"
                  "<USB><UsbNum>1</UsbNum><Port><InstallationMode>0</InstallationMode><ProtocolNum>1</ProtocolNum>"
                  "<Protocol1>5</Protocol1></Port></USB>"
                  "<SdCard><InstallationMode>2</InstallationMode></SdCard></Data>"
                  "</LQ40></PlcType></KRP>")),
              1);
    EXPECT_EQ(catalogue.GetFileVer(), 7);
    // LatestVer and DataVer are both 3 in this text; without that match nothing would be selected.
    catalogue.FindPlcData(PLC_LQ40);
    const PlcTypeData* data = catalogue.GetPlcTypeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->ProgramSize, 32000);
    EXPECT_EQ(data->OmSize, 40000);
    EXPECT_EQ(data->OmTypeSet, 2);
    EXPECT_EQ(data->InstructionSet, 4);
    EXPECT_EQ(data->HInputNum, 8);
    EXPECT_EQ(data->HOutputNum, 4);
    EXPECT_EQ(data->LocalAxisNum, 2);
    EXPECT_EQ(data->HighSpeedCounterNum, 6);
    // The text holds PwmNum twice, 3 directly under Data and 9 under the unknown tag. Reading by
    // element name alone would end with 9.
    EXPECT_EQ(data->PwmNum, 3) << "an element under an unknown tag is not read";
    ASSERT_EQ(data->Serial.size(), 1u);
    ASSERT_EQ(data->Serial[0].Rs.size(), 1u);
    // Default also occurs twice, as 1 in the port and as 3 in its protocol. The RS entry takes the
    // one from Protocol.
    EXPECT_EQ(data->Serial[0].Rs[0].Default, 3);
    ASSERT_EQ(data->Usb.size(), 1u);
    EXPECT_EQ(data->Usb[0].Protocol, std::vector<int>{5});
    // InstallationMode is 1 for the serial port, 0 for USB and 2 for the SD card, so the enclosing
    // element decides which field a value goes to.
    EXPECT_EQ(data->SdCardInstallationMode, 2);
}

TEST_F(PlcCatalogueTest, LatestVersionIsOnlyTheFirstChild)
{
    CPlcCatalogue catalogue;
    // LQ30 has no LatestVer: its first data version is taken for it and not
    // read, and the latest version stays 0.
    ASSERT_EQ(catalogue.LoadPlcTypeXml(
                  Packed("<KRP><PlcType><LQ30>" + Version(1) + Version(0) + Version(2) + "</LQ30></PlcType></KRP>")),
              1);
    ASSERT_EQ(catalogue.GetPlcTypes().size(), 1u);
    const PlcType& type = catalogue.GetPlcTypes()[0];
    EXPECT_EQ(type.LatestVer, 0);
    // Of the versions 1, 0 and 2 the first is used up in place of LatestVer, which leaves 0 and 2.
    ASSERT_EQ(type.Data.size(), 2u);
    EXPECT_EQ(type.Data[0].DataVer, 0);
    catalogue.FindPlcData(PLC_LQ30);
    ASSERT_NE(catalogue.GetPlcTypeData(), nullptr);
    // Selection looks for the version equal to LatestVer, not for the highest: 0 matches 0,
    // although version 2 is also present.
    EXPECT_EQ(catalogue.GetPlcTypeData()->DataVer, 0);
}

TEST_F(PlcCatalogueTest, EachDataVersionStartsFromZero)
{
    CPlcCatalogue catalogue;
    ASSERT_EQ(
        catalogue.LoadPlcTypeXml(Packed("<KRP><PlcType><LQ60><LatestVer>2</LatestVer>" +
                                        Version(1, "<PwmNum>4</PwmNum>") + Version(2) + "</LQ60></PlcType></KRP>")),
        1);
    catalogue.FindPlcData(PLC_LQ60);
    ASSERT_NE(catalogue.GetPlcTypeData(), nullptr);
    EXPECT_EQ(catalogue.GetPlcTypeData()->DataVer, 2);
    // Version 1 sets PwmNum to 4 and version 2 leaves it out. A record reused between versions
    // would still show 4 here.
    EXPECT_EQ(catalogue.GetPlcTypeData()->PwmNum, 0);
}

TEST_F(PlcCatalogueTest, UnknownModelsAndOtherRootsAddNothing)
{
    CPlcCatalogue catalogue;
    EXPECT_EQ(catalogue.LoadPlcTypeXml(
                  Packed("<KRP><Other><LQ30></LQ30></Other><PlcType><LQ99><LatestVer>1</LatestVer>" + Version(1) +
                         "</LQ99><lq30><LatestVer>1</LatestVer>" + Version(1) + "</lq30></PlcType></KRP>")),
              1);
    // A result of 1 means the file could be read, not that it held a model. LQ30 stands outside
    // PlcType, LQ99 is no known name and lq30 differs in case, so none of them is added.
    EXPECT_TRUE(catalogue.GetPlcTypes().empty());
    EXPECT_EQ(catalogue.LoadPlcTypeXml(Packed("<Catalogue><FileVer>3</FileVer></Catalogue>")), 1);
    // FileVer is read only below a KRP root: the 3 under the other root is ignored.
    EXPECT_EQ(catalogue.GetFileVer(), 0);
    EXPECT_EQ(catalogue.LoadPlcTypeXml(m_dir.File("missing.data")), 0);
    EXPECT_TRUE(catalogue.GetPlcTypes().empty());
}

TEST_F(PlcCatalogueTest, DamagedCatalogueChangesNothing)
{
    CPlcCatalogue catalogue;
    const std::string good =
        "<KRP><PlcType><LQ40><LatestVer>1</LatestVer>" + Version(1, "<PwmNum>2</PwmNum>") + "</LQ40></PlcType></KRP>";
    ASSERT_EQ(catalogue.LoadPlcTypeXml(Packed(good)), 1);
    // A record is selected before the damaged files are loaded, so the checks below have something
    // that could be lost.
    catalogue.FindPlcData(PLC_LQ40);
    // Cut off inside the second model: nothing of it may pass for its limits.
    const std::string cut = "<KRP><PlcType><LQ60F><LatestVer>1</LatestVer><Data><DataVer>1</DataVer><PwmNum>8";
    // The packing is sound here and only the XML inside ends early. Its DataVer was complete, yet
    // the load fails as a whole, so models may join the list only once the text has been read to
    // its end.
    EXPECT_EQ(catalogue.LoadPlcTypeXml(Packed(cut, "cut.data")), 0);
    // Here the packed file itself is damaged, so the load fails without any XML to read.
    krtest::WriteFileBytes(m_dir.File("garbage.data"), std::string(300, '\xA5'));
    EXPECT_EQ(catalogue.LoadPlcTypeXml(m_dir.File("garbage.data")), 0);
    EXPECT_EQ(catalogue.GetPlcTypes().size(), 1u);
    catalogue.FindPlcData(PLC_LQ60F);
    ASSERT_NE(catalogue.GetPlcTypeData(), nullptr);
    // LQ60F never entered the list, so the find matches nothing and LQ40's record stays: PwmNum is
    // 2, not the 8 from the cut file.
    EXPECT_EQ(catalogue.GetPlcTypeData()->PwmNum, 2) << "the current model data stays";
}

TEST_F(PlcCatalogueTest, FindPlcDataLooksOnAndKeepsTheCurrentRecord)
{
    CPlcCatalogue catalogue;
    // The first LQ40 entry lacks its latest version; a later one has it.
    ASSERT_EQ(catalogue.LoadPlcTypeXml(Packed("<KRP><PlcType>"
                                              "<LQ40><LatestVer>2</LatestVer>" +
                                              Version(1) +
                                              "</LQ40>"
                                              "<LQ60G><LatestVer>5</LatestVer>" +
                                              Version(4) +
                                              "</LQ60G>"
                                              "<LQ40><LatestVer>2</LatestVer>" +
                                              Version(2, "<PwmNum>6</PwmNum>") + "</LQ40></PlcType></KRP>")),
              1);
    catalogue.FindPlcData(PLC_LQ40);
    ASSERT_NE(catalogue.GetPlcTypeData(), nullptr);
    // The first LQ40 entry names version 2 but holds only version 1. The search must go on past it
    // to the third entry, whose version 2 has PwmNum 6.
    EXPECT_EQ(catalogue.GetPlcTypeData()->PwmNum, 6);
    catalogue.FindPlcData(PLC_LQ60G);
    ASSERT_NE(catalogue.GetPlcTypeData(), nullptr);
    EXPECT_EQ(catalogue.GetPlcTypeData()->PwmNum, 6) << "no data version 5: the record stays";
    // Models read later do not unsettle the current record.
    ASSERT_EQ(catalogue.LoadPlcTypeXml(kr::JoinPath(KR_BIN_DIR, CPlcCatalogue::kFileName)), 1);
    ASSERT_NE(catalogue.GetPlcTypeData(), nullptr);
    // Another load may move or replace what the model list stores, so the selected record must not
    // depend on that storage. It changes only when FindPlcData finds a match.
    EXPECT_EQ(catalogue.GetPlcTypeData()->PwmNum, 6);
}

} // namespace

} // namespace plc_catalogue_test
