// The firmware update against the simulated controller, with images from a
// test folder or from a stand-in for the update server.
#include "FakeClock.h"
#include "Interface/LoadInfo.h"
#include "KRPlugin/KRPluginApi.h"
#include "KRPlugin/Link/LinkMessages.h"
#include "KRPlugin/Link/Transfers.h"
#include "ScriptedMessageBox.h"
#include "SimProjectFixture.h"

namespace sim_firmware_test {

namespace {

using krsim::Fault;
using krsim::FaultKind;

// The update server: images by folder, and the fetches asked of it.
class FakeServer : public IFirmwareServer {
public:
    // Installing itself hands back the server that was set before, and the destructor puts that
    // one back. The object must therefore live as long as the downloads that should reach it.
    FakeServer() : m_previous(SetFirmwareServer(this)) { }
    ~FakeServer() override { SetFirmwareServer(m_previous); }
    // Scripted results are used up first, one per call. Any result but Done ends the fetch with an
    // error text and no file. A scripted Done, or an empty script, lets the image map decide, so
    // Done for an unknown image still gives NoFile.
    Result Fetch(const CString& folder, const CString& name, const CString& localPath, CString& error) override
    {
        // Recorded before the outcome is known, so failed fetches are counted too.
        fetches.push_back({folder.GetString(), name.GetString(), localPath.GetString()});
        if (!results.empty()) {
            Result r = results.front();
            results.erase(results.begin());
            if (r != Done) {
                error = "host said no";
                return r;
            }
        }
        // The key is folder, slash and file name, compared exactly, so a folder built with other
        // letter case ends as NoFile.
        auto found = images.find(std::string(folder.GetString()) + "/" + name.GetString());
        if (found == images.end())
            return NoFile;
        krtest::WriteFileBytes(localPath, found->second);
        return Done;
    }
    struct Asked {
        std::string folder, name, local;
    };
    std::vector<Asked> fetches;
    std::vector<Result> results;
    std::map<std::string, std::string> images;

private:
    IFirmwareServer* m_previous;
};

// The tests share one settings block, load, which the library is given by address. A test can
// change load.UpgradeMode between downloads without calling InitLibrary again.
class Firmware : public ProjectTest {
protected:
    Firmware()
    {
        // The version text becomes a folder name on the update server, and the boot value 7 is
        // what the simulator must hold after a download.
        load.VersionNum = "V2.1.5";
        load.DownloadBoot = 7;
        load.UpgradeMode = 3;
        InitLibrary(DI(), nullptr, &load);
        SetFirmwareImageFolder(dir.Path());
        // Tests script only the answer to the question about local images; the failure messages
        // that may follow it come unscripted.
        boxes.AllowUnscripted();
    }
    // The library was given the address of load, a member of this fixture. This body runs before
    // the members are destroyed, so the pointer is withdrawn while load still exists.
    ~Firmware() override
    {
        SetFirmwareImageFolder(CString());
        InitLibrary(nullptr, nullptr, nullptr);
    }
    static std::string Runtime(size_t size)
    {
        // Byte i is i * 31 + 7 cut to eight bits: 7, 38, 69 and so on, with byte 9 wrapping from
        // 286 to 30. The pattern repeats after 256 bytes.
        std::string bytes;
        for (size_t i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>(i * 31 + 7));
        return bytes;
    }
    // An FPGA image: the header (magic, version big-endian, board class),
    // filler up to 30 bytes, then the body.
    static std::string Fpga(DWORD version, BYTE board, bool magic = true, size_t body = 3000)
    {
        // The wrong magic differs in its last byte only, so a check of the first three bytes would
        // let it through.
        std::string bytes = magic ? std::string("\x4F\x3F\x2F\x1F", 4) : std::string("\x4F\x3F\x2F\x1E", 4);
        // The highest byte goes first: 0x1128AA00 is stored as 11 28 AA 00.
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>((version >> shift) & 0xFF));
        bytes.push_back(static_cast<char>(board));
        // The header fields take 9 bytes, with the board class at offset 8. Zeros fill offsets 9
        // to 29, so the body starts at offset 30.
        bytes.resize(30, '\0');
        for (size_t i = 0; i < body; ++i)
            bytes.push_back(static_cast<char>(i * 17 + 3));
        return bytes;
    }
    void LocalImages(const std::string& runtime, const std::string& fpga)
    {
        Write(kRuntimeImageName, runtime);
        Write(kFpgaImageName, fpga);
    }
    // The requests as (type, command), runs of image frames as one.
    std::vector<std::pair<DWORD, DWORD>> Sequence()
    {
        std::vector<std::pair<DWORD, DWORD>> seq;
        for (const CByteArray& r : sim.Requests()) {
            kr::DocPtr doc = Decoded(r);
            DWORD command = 0;
            kr::DocGetU32(doc.get(), "COMM_COMMAND", command);
            std::pair<DWORD, DWORD> item{TypeOf(doc.get()), command};
            // Only a type 39 request equal to the one before it is dropped; other repeats stay
            // visible. A runtime image of 2500 bytes goes in three frames (1024, 1024 and 452) and
            // appears as a single {39, 62}. The test for an empty list must come first, as back()
            // needs an element.
            if (seq.empty() || item.first != 39 || seq.back() != item)
                seq.push_back(item);
        }
        return seq;
    }
    std::vector<UINT> Messages()
    {
        std::vector<UINT> ids;
        for (const auto& shown : boxes.All())
            ids.push_back(shown.stringId);
        return ids;
    }
    static std::vector<BYTE> Bytes(const std::string& s) { return std::vector<BYTE>(s.begin(), s.end()); }

    LoadInfo load;
    krtest::ScriptedMessageBox boxes;
};

TEST_F(Firmware, TheUpgradeModeChoosesTheImages)
{
    const std::string runtime = Runtime(2500);
    const std::string fpga = Fpga(0x1128AA00, 2);
    LocalImages(runtime, fpga);
    using Seq = std::vector<std::pair<DWORD, DWORD>>;
    // The order matters as well as the content: version, boot state, runtime frames, FPGA frames,
    // then the FPGA upgrade ahead of the runtime upgrade.
    const Seq both = {{70, 4}, {80, 81}, {39, 62}, {39, 66}, {40, 67}, {40, 63}};
    struct Case {
        int mode;
        Seq sequence;
    };
    // Mode 1 sends the runtime image alone and mode 2 the FPGA image alone. Mode 3 sends both, and
    // so do the values 0 and 7.
    const Case cases[] = {
        {1, {{70, 4}, {80, 81}, {39, 62}, {40, 63}}},
        {2, {{70, 4}, {80, 81}, {39, 66}, {40, 67}}},
        {3, both},
        {7, both},
        {0, both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        load.UpgradeMode = c.mode;
        boxes.Clear();
        boxes.Expect(IDYES);
        sim.ClearRequests();
        ProgressLog progress;
        ASSERT_EQ(krDownloadFirmware(Root(), DI(), &progress), 0);
        EXPECT_EQ(Messages(), (std::vector<UINT>{IDS_USE_LOCAL_FIRMWARE}));
        EXPECT_EQ(Sequence(), c.sequence);
        EXPECT_TRUE(progress.Monotonic());
        EXPECT_NE(std::find(progress.seen.begin(), progress.seen.end(), 90), progress.seen.end());
        EXPECT_EQ(sim.BootState(), 7u);
        EXPECT_FALSE(IsLongOperation());
    }
    // The controller took the images: the FPGA image without the 30 bytes of
    // its header, as the model 103 wants it.
    EXPECT_EQ(sim.RuntimeImage(), Bytes(runtime));
    EXPECT_EQ(sim.FpgaImage(), Bytes(fpga.substr(30)));
    // Of the five modes tried, four include the runtime image (1, 3, 7, 0) and four the FPGA image
    // (2, 3, 7, 0).
    EXPECT_EQ(sim.RuntimeUpgrades(), 4);
    EXPECT_EQ(sim.FpgaUpgrades(), 4);
}

TEST_F(Firmware, ARuntimeImageGoesInFramesWithARunningSum)
{
    // 1500 bytes make one full frame of 1024 and a last one of 476.
    const std::string runtime = Runtime(1500);
    LocalImages(runtime, Fpga(0x1128AA00, 2));
    load.UpgradeMode = 1;
    boxes.Expect(IDYES);
    ASSERT_EQ(krDownloadFirmware(Root(), DI(), nullptr), 0);
    std::vector<std::tuple<DWORD, DWORD, DWORD>> frames;
    for (const CByteArray& r : sim.Requests()) {
        kr::DocPtr doc = Decoded(r);
        if (TypeOf(doc.get()) == 39)
            frames.emplace_back(U32(doc.get(), "FW_FRMNO"), U32(doc.get(), "FW_READ_SIZE"),
                                U32(doc.get(), "FW_CHECKSUM"));
    }
    // The variable all sums every byte, while first keeps the value it had after byte 1023, the
    // end of the first frame.
    DWORD first = 0, all = 0;
    for (size_t i = 0; i < runtime.size(); ++i) {
        all += static_cast<unsigned char>(runtime[i]);
        if (i < 1024)
            first = all;
    }
    // The last frame carries the number 65535 in place of 1, and its checksum covers all 1500
    // bytes, not just its own 476.
    EXPECT_EQ(frames, (std::vector<std::tuple<DWORD, DWORD, DWORD>>{{0, 1024, first}, {65535, 476, all}}));
}

TEST_F(Firmware, TheFpgaHeaderMustFitTheController)
{
    struct Case {
        const char* what;
        std::vector<DWORD> version; // the controller's record
        std::string fpga;
        int result;
        std::vector<UINT> messages;
    };
    // In these records the fifth word is the model, the sixth the FPGA version and the seventh the
    // board kind. In board5 the value 0x105 has a further bit set above kind 5.
    const std::vector<DWORD> model101 = {2, 1, 5, 0, 101, 0x01020304, 3};
    const std::vector<DWORD> board2 = {2, 1, 5, 0, 101, 0x01020304, 2};
    const std::vector<DWORD> board5 = {2, 1, 5, 0, 101, 0x01020304, 0x105};
    // For model 103 the record's FPGA version is 0, yet the image with 0x1128AA00 passes: that
    // model is held to the fixed version, not to its record. The three-byte image begins like the
    // magic but is reported as a model mismatch, not as a file that is no image.
    const Case cases[] = {
        {"no magic", model101, Fpga(0x01020304, 2, false), -1, {IDS_FPGA_NOT_AN_IMAGE}},
        {"model 103, its fixed version", {2, 1, 5, 0, 103, 0, 0}, Fpga(0x1128AA00, 1), 0, {}},
        {"model 103, another version", {2, 1, 5, 0, 103, 0, 0}, Fpga(0x01020304, 2), -1, {IDS_MODEL_MISMATCH}},
        {"board kind 3 wants class 2", model101, Fpga(0x01020304, 2), 0, {}},
        {"board kind 3 refuses class 1", model101, Fpga(0x01020304, 1), -1, {IDS_MODEL_MISMATCH}},
        {"board kind 2 wants class 1", board2, Fpga(0x01020304, 1), 0, {}},
        {"board kind 5 refuses class 2", board5, Fpga(0x01020304, 2), -1, {IDS_MODEL_MISMATCH}},
        {"another FPGA version", model101, Fpga(0x01020305, 2), -1, {IDS_MODEL_MISMATCH}},
        {"an image shorter than its header", model101, std::string("\x4F\x3F\x2F", 3), -1, {IDS_MODEL_MISMATCH}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.SetVersion(c.version);
        LocalImages(Runtime(100), c.fpga);
        boxes.Clear();
        boxes.Expect(IDYES);
        sim.ClearRequests();
        EXPECT_EQ(krDownloadFirmware(Root(), DI(), nullptr), c.result);
        std::vector<UINT> expected = {IDS_USE_LOCAL_FIRMWARE};
        expected.insert(expected.end(), c.messages.begin(), c.messages.end());
        EXPECT_EQ(Messages(), expected);
        // Nothing is flashed unless the image fits.
        bool flashed = false;
        // The upgrade mode is still 3 here, so runtime frames would count as well: an FPGA header
        // that does not fit also holds back the runtime image.
        for (const auto& item : Sequence())
            flashed = flashed || item.first == 39;
        EXPECT_EQ(flashed, c.result == 0);
    }
}

TEST_F(Firmware, DecliningTheLocalImagesSendsNothing)
{
    // These are the other pair of local names, not the ones LocalImages writes; they bring up the
    // same question.
    Write(kRuntimeLocalName, Runtime(10));
    Write(kFpgaLocalName, Fpga(0x1128AA00, 2));
    boxes.Expect(IDNO);
    ProgressLog progress;
    EXPECT_EQ(krDownloadFirmware(Root(), DI(), &progress), -10);
    EXPECT_EQ(Messages(), (std::vector<UINT>{IDS_USE_LOCAL_FIRMWARE}));
    // Not even the version is read, so the question comes before the first exchange with the
    // controller. The result -10 keeps a refusal by the user apart from a failure, which gives -1.
    EXPECT_TRUE(sim.Requests().empty());
    EXPECT_EQ(DI()->FirmwarePath, "");
}

TEST_F(Firmware, ImagesFromTheServerGoThroughAPrivateFolder)
{
    FakeServer server;
    const std::string runtime = Runtime(3000);
    server.images["ZORM_DL/firmware/V2.1.5/KRRuntime.bin"] = runtime;
    // The FPGA folder is the version 0x1128AA00 in lower-case hex. It has to be known before the
    // fetch, so it cannot come from the image's own header.
    server.images["ZORM_DL/firmware/V2.1.5/fpga/1128aa00/KRFpga.bin"] = Fpga(0x1128AA00, 2);
    // The program names its own temporary folder in the image paths.
    krtest::TempDir programTemp;
    DI()->FirmwarePath = programTemp.File("firmware.bin");
    DI()->FpgaPath = programTemp.File("firmware_fpga.bin");
    ProgressLog progress;
    ASSERT_EQ(krDownloadFirmware(Root(), DI(), &progress), 0);
    // No local images were written in this test, so the user is not asked anything.
    EXPECT_TRUE(boxes.All().empty());
    EXPECT_TRUE(progress.Monotonic());
    EXPECT_EQ(sim.RuntimeImage(), Bytes(runtime));
    ASSERT_EQ(server.fetches.size(), 2u);
    // Both copies lay in one new folder of their own inside the program's,
    // which goes with the program however it ends; this one is gone
    // already, and the paths name the program's folder again.
    const std::string local = server.fetches[0].local;
    const std::string folder = local.substr(0, local.rfind('/'));
    EXPECT_EQ(server.fetches[1].local, folder + "/KRFpga.bin");
    EXPECT_EQ(folder.substr(0, folder.rfind('/')), programTemp.Path().Std());
    EXPECT_FALSE(kr::PathExists(folder.c_str()));
    EXPECT_EQ(DI()->FirmwarePath, programTemp.File("firmware.bin"));
    EXPECT_EQ(DI()->FpgaPath, programTemp.File("firmware_fpga.bin"));

    // A "develop" file in the program folder takes the development folder.
    Write("develop", "");
    // Emptied so that index 0 below means the first fetch of the second download.
    server.fetches.clear();
    server.images["ZORM_DL/develop/firmware/V2.1.5/KRRuntime.bin"] = runtime;
    server.images["ZORM_DL/develop/firmware/V2.1.5/fpga/1128aa00/KRFpga.bin"] = Fpga(0x1128AA00, 2);
    ASSERT_EQ(krDownloadFirmware(Root(), DI(), nullptr), 0);
    EXPECT_EQ(server.fetches[0].folder, "ZORM_DL/develop/firmware/V2.1.5");
    const std::string again = server.fetches[0].local;
    // Two parts are cut off, the file name and the private folder. In "/t/p/x.bin" the inner
    // search finds the slash at 4, the outer one starts at 3 and finds the slash at 2, which
    // leaves "/t".
    EXPECT_EQ(again.substr(0, again.rfind('/', again.rfind('/') - 1)), programTemp.Path().Std());
}

TEST_F(Firmware, AFailedFetchNamesItsStep)
{
    struct Case {
        const char* what;
        std::vector<IFirmwareServer::Result> results;
        bool runtimeThere;
        const char* shown;
    };
    // The runtime image is fetched first, so one scripted failure hits it. To fail at the FPGA
    // image the script needs a Done ahead of NoFile. The second case has neither script nor image
    // and gets NoFile from the map.
    const Case cases[] = {
        {"no connection", {IFirmwareServer::NoConnection}, true, "ERR:1"},
        {"no runtime image", {}, false, "ERR:2"},
        {"no FPGA image", {IFirmwareServer::Done, IFirmwareServer::NoFile}, true, "ERR:3"},
        {"the server's own error", {IFirmwareServer::Failed}, true, "host said no"},
    };
    krtest::TempDir programTemp;
    DI()->FirmwarePath = programTemp.File("firmware.bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new server for each case keeps images and unused results from reaching the next one.
        FakeServer server;
        server.results = c.results;
        if (c.runtimeThere)
            server.images["ZORM_DL/firmware/V2.1.5/KRRuntime.bin"] = Runtime(10);
        boxes.Clear();
        sim.ClearRequests();
        EXPECT_EQ(krDownloadFirmware(Root(), DI(), nullptr), -1);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Last().text.find(c.shown), std::string::npos) << boxes.Last().text;
        // Only the version was read: nothing was flashed, and nothing of
        // the fetch stays.
        EXPECT_EQ(Sequence(), (std::vector<std::pair<DWORD, DWORD>>{{70, 4}}));
        EXPECT_TRUE(kr::ListDirectory(programTemp.Path()).empty());
    }
}

TEST_F(Firmware, AControllerThatMisbehavesFailsTheUpdateInTime)
{
    LocalImages(Runtime(2000), Fpga(0x1128AA00, 2));
    struct Case {
        const char* what;
        Fault fault;
        std::vector<UINT> messages;
    };
    // A fault is aimed at a request type and mostly at a command too, so the steps before it still
    // succeed and the message shows which step failed.
    const Case cases[] = {
        {"the boot state unanswered", {FaultKind::Silence, 0, 80}, {IDS_COMM_FAILED_NETWORK}},
        {"a runtime frame cut off", {FaultKind::ShortData, 0, 39, 62, 1}, {IDS_RUNTIME_SEND_FAILED}},
        {"a garbled FPGA frame", {FaultKind::BadSum, 0, 39, 66}, {IDS_FPGA_SEND_FAILED}},
        {"the FPGA upgrade refused", {FaultKind::Refuse, 4, 40, 67}, {IDS_FPGA_UPGRADE_FAILED}},
        {"garbage for the runtime upgrade", {FaultKind::BadHeader, 0, 40, 63}, {IDS_RUNTIME_UPGRADE_FAILED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        krtest::FakeClock clock;
        Watch(clock);
        // The limit checked below is 100 * 250500 = 25050000 ms, almost seven hours, but on the
        // fake clock, so the test itself does not wait that long.
        const std::uint64_t start = clock.TickCount();
        sim.ClearFaults();
        sim.InjectFault(c.fault, 200);
        boxes.Clear();
        boxes.Expect(IDYES);
        EXPECT_EQ(krDownloadFirmware(Root(), DI(), nullptr), -1);
        std::vector<UINT> expected = {IDS_USE_LOCAL_FIRMWARE};
        expected.insert(expected.end(), c.messages.begin(), c.messages.end());
        EXPECT_EQ(Messages(), expected);
        // The long-operation mark must be cleared on the failure paths too, not only after a
        // successful update.
        EXPECT_FALSE(IsLongOperation());
        // Within the long waits of one frame or upgrade.
        EXPECT_LE(clock.TickCount() - start, 100u * (250000u + 500u));
        sim.ClearFaults();
    }
}

TEST_F(Firmware, AnFpgaImageThatCannotBeReadIsNamed)
{
    // Long enough for the header check, too short to hold a body.
    LocalImages(Runtime(100), Fpga(0x1128AA00, 2).substr(0, 30));
    // Mode 2 leaves the runtime image out, so the messages below concern the FPGA image alone.
    load.UpgradeMode = 2;
    boxes.Expect(IDYES);
    EXPECT_EQ(krDownloadFirmware(Root(), DI(), nullptr), -1);
    // One failure gives two messages: first that the image could not be opened, then that sending
    // it failed.
    EXPECT_EQ(Messages(), (std::vector<UINT>{IDS_USE_LOCAL_FIRMWARE, IDS_FPGA_OPEN_FAILED, IDS_FPGA_SEND_FAILED}));
    // Index 0 is the question about local images, so index 1 is the message about opening, whose
    // text must say which image it means.
    EXPECT_NE(boxes.All()[1].text.find("FPGA"), std::string::npos);
}

TEST(FirmwareUrl, OnlyAHostAndPlainFolderPiecesMakeAnAddress)
{
    struct Case {
        const char* address;
        const char* folder;
        const char* name;
        const char* url;
    };
    // An empty URL means refusal. The function adds port 21 itself and takes no port, user or path
    // within the address. A ".." is refused in the folder and in the name alike. A space becomes
    // %20, while slashes in the folder stay as separators.
    const Case cases[] = {
        {"update.example.com", "ZORM_DL/firmware/V2.1", "KRRuntime.bin",
         "ftp://update.example.com:21/ZORM_DL/firmware/V2.1/KRRuntime.bin"},
        {"10.0.0.5", "a b/c", "x.bin", "ftp://10.0.0.5:21/a%20b/c/x.bin"},
        {"", "a", "x.bin", ""},
        {"user@host", "a", "x.bin", ""},
        {"host:2121", "a", "x.bin", ""},
        {"host/path", "a", "x.bin", ""},
        {"host", "a/../..", "x.bin", ""},
        {"host", "a", "../x.bin", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirmwareUrl(c.address, c.folder, c.name), c.url) << c.address << " " << c.folder;
}

} // namespace

} // namespace sim_firmware_test
