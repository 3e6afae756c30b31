// The program download against the simulated controller: the file list,
// the frames of each file, the finishing steps and what goes wrong.
#include <functional>

#include <fcntl.h>
#include <unistd.h>

#include "FakeClock.h"
#include "KRPlugin/Link/LinkMessages.h"
#include "KRPlugin/Link/Transfers.h"
#include "ScriptedMessageBox.h"
#include "SimProjectFixture.h"

namespace sim_download_test {

namespace {

using krsim::Fault;
using krsim::FaultKind;

// Most tests lay out a project with parts and programs, call WriteProject, run krDownload, and
// then compare three records: the requests the simulator received, the files it holds and the
// message boxes shown. Because those records accumulate, tests that download more than once clear
// the requests and boxes between runs.
class Download : public ProjectTest {
protected:
    Download() { boxes.AllowUnscripted(); }
    // The string ids come in the order the boxes are listed, so a comparison checks both which
    // messages appeared and their sequence.
    std::vector<UINT> Messages()
    {
        std::vector<UINT> ids;
        for (const auto& shown : boxes.All())
            ids.push_back(shown.stringId);
        return ids;
    }
    // Every byte lies between 0x80 and 0xFE, so summing them as signed values would give a
    // different checksum. The pattern repeats after 127 bytes, which does not divide 1024, so
    // neighbouring frames start at different points and swapped frames would be noticed.
    static std::string Pattern(size_t size)
    {
        std::string bytes;
        for (size_t i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>(0x80 + (i * 13) % 127));
        return bytes;
    }
    // Bytes are widened as unsigned, so 0x80 adds 128. The sum starts at the beginning of the
    // file, whichever frame is being checked.
    static DWORD SumOf(const std::string& bytes, size_t count)
    {
        DWORD sum = 0;
        for (size_t i = 0; i < count; ++i)
            sum += static_cast<unsigned char>(bytes[i]);
        return sum;
    }
    krtest::ScriptedMessageBox boxes;
};

TEST_F(Download, EachFileGoesOutInNumberedFramesWithARunningSum)
{
    struct Case {
        size_t size;
        // number, bytes, end mark of each frame
        std::vector<std::tuple<DWORD, DWORD, DWORD>> frames;
    };
    // A frame holds at most 1024 bytes. An empty file still sends one frame with the end mark, and
    // an exact multiple such as 2048 is not followed by an empty frame. When there are several
    // frames, the last is numbered 65535 whatever its position.
    const Case cases[] = {
        {0, {{0, 0, 1}}},
        {1, {{0, 1, 1}}},
        {1024, {{0, 1024, 1}}},
        {1025, {{0, 1024, 0}, {65535, 1, 1}}},
        {2048, {{0, 1024, 0}, {65535, 1024, 1}}},
        {2500, {{0, 1024, 0}, {1, 1024, 0}, {65535, 452, 1}}},
        {3072, {{0, 1024, 0}, {1, 1024, 0}, {65535, 1024, 1}}},
    };
    for (const Case& c : cases) {
        const std::string name = "S" + std::to_string(c.size);
        // The 1 selects the part for download; a part listed with 0 is left out, as the case of
        // the project file alone shows.
        parts.push_back({name, "bin", 1});
        Write(name + ".bin", Pattern(c.size));
    }
    WriteProject();
    ProgressLog progress;
    ASSERT_EQ(krDownload(Root(), DI(), &progress), 0);
    EXPECT_TRUE(progress.Monotonic());

    const std::vector<FileFrame> frames = FileFrames();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const std::string name = "S" + std::to_string(c.size) + ".bin";
        const std::string bytes = Pattern(c.size);
        std::vector<FileFrame> mine;
        // The log mixes the frames of all files in the download, so those of this file are picked
        // out by name.
        for (const FileFrame& f : frames)
            if (f.name == name)
                mine.push_back(f);
        ASSERT_EQ(mine.size(), c.frames.size());
        size_t sent = 0;
        for (size_t i = 0; i < mine.size(); ++i) {
            const auto [number, size, end] = c.frames[i];
            // The size is added before the checks because a frame's sum includes its own data. For
            // 2500 bytes, the third frame's sum covers all 2500 and not just its 452.
            sent += size;
            EXPECT_EQ(mine[i].number, number);
            EXPECT_EQ(mine[i].size, size);
            EXPECT_EQ(mine[i].dataBytes, static_cast<int>(size));
            EXPECT_EQ(mine[i].end, end);
            EXPECT_EQ(mine[i].sum, SumOf(bytes, sent));
        }
        // The controller holds the file as it was sent.
        std::vector<BYTE> held = sim.FileBytes(name);
        EXPECT_EQ(std::string(held.begin(), held.end()), bytes);
    }
    // The steps are the normal update 5, the file count 0, one rename 1 per file, and the final
    // update 2. The ten renames are the seven files made here plus the project file, VariMem and
    // Task.
    EXPECT_EQ(FinishSteps(), (std::vector<DWORD>{5, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}));
    EXPECT_EQ(sim.NormalUpdate(), 5u);
    // The final update takes the files out of staging, so none may be left there.
    EXPECT_TRUE(sim.StagedFiles().empty());
}

// The controller takes a file's last frame only under the number 65535,
// unless it is the file's first and only frame.
TEST_F(Download, ALastFrameNumberedOtherwiseIsRefused)
{
    // Requests are built by hand here because krDownload numbers its frames correctly and could
    // not produce the refused one.
    auto send = [&](DWORD type, DWORD command, const std::function<void(document*)>& fill) {
        kr::DocPtr request(docCreate(type));
        kr::DocSetU32(request.get(), "COMM_COMMAND", command);
        fill(request.get());
        CByteArray bytes;
        EXPECT_TRUE(kr::DocEncode(request.get(), bytes));
        EXPECT_EQ(krSendPacket(Root(), &bytes), 0);
        return krRecvAck(Root(), 5, 20, bytes);
    };
    const std::string data = Pattern(2048);
    auto frame = [&](const char* name, DWORD number, size_t from, size_t size, bool end) {
        return send(85, 82, [&](document* d) {
            kr::DocSetU32(d, "FL_READ_SIZE", static_cast<DWORD>(size));
            kr::DocSetU32(d, "FL_FRMNO", number);
            // The sum runs from the start of the data through the end of this frame, so the second
            // frame of a file sends the sum of all 2048 bytes.
            kr::DocSetU32(d, "FL_CHECKSUM", SumOf(data, from + size));
            docSetField(d, "FL_DATA", data.data() + from, static_cast<uint32_t>(size));
            kr::DocSetU32(d, "FL_END", end ? 1 : 0);
            docSetField(d, "FL_FULL_NAME", name, 0);
        });
    };
    // The start request has to be accepted before any file frame is sent.
    ASSERT_EQ(send(48, 71, [](document*) {}), 0);
    EXPECT_EQ(frame("A.bin", 0, 0, 1024, false), 0);
    // This is the second frame and carries the end mark, but its number is 1, so it is refused.
    // B.bin sends the same data under 65535 and is accepted.
    EXPECT_EQ(frame("A.bin", 1, 1024, 1024, true), static_cast<int>(krsim::kRefuseFrameOrder));
    EXPECT_EQ(frame("B.bin", 0, 0, 1024, false), 0);
    EXPECT_EQ(frame("B.bin", 65535, 1024, 1024, true), 0);
    EXPECT_EQ(frame("C.bin", 0, 0, 10, true), 0);
    DWORD complete = 0;
    EXPECT_EQ(krDownloadFinishGetFileConut(Root(), DI(), complete), 0);
    // B.bin and C.bin count as complete. A.bin does not, since its last frame was refused.
    EXPECT_EQ(complete, 2u);
}

TEST_F(Download, ProgressStepsByEntryAndEndsAtAHundred)
{
    // Naming only the "i" type leaves out the comment file, which keeps the download at four files
    // and the steps at 25.
    AddProgram(3, Code(4), {"i"});
    WriteProject();
    ProgressLog progress;
    ASSERT_EQ(krDownload(Root(), DI(), &progress), 0);
    // PROJECT, VariMem, Task, 3.i.
    EXPECT_EQ(progress.seen, (std::vector<int>{0, 25, 50, 75, 100, 100}));
    // The expected list is in name order, not the order of sending.
    EXPECT_EQ(sim.Files(), (std::vector<std::string>{"3.i", "PROJECT.KRProj", "Task.Info", "VariMem.aoc"}));
}

TEST_F(Download, ListsThatCannotBeSentSendNothing)
{
    struct Case {
        const char* what;
        std::vector<Part> parts;
        std::vector<std::string> rawIds;
        int result;
        // A message of 0 means that no box may appear, and then the shown text is not looked at.
        UINT message;
        std::string shown;
    };
    const Case cases[] = {
        {"the project file alone", {{"VariMem", "aoc", 0}}, {}, kDownloadTooFewFiles, 0, ""},
        {"the same program twice", {{"VariMem", "aoc", 1}}, {"3", "3"}, -20, IDS_NAME_REPEATED, "3"},
        {"a part name that climbs out", {{"..", "aoc", 1}}, {}, kDownloadFailureShown, IDS_FILE_FAILED, "...aoc"},
        {"a part name with a separator", {{"a/b", "aoc", 1}}, {}, kDownloadFailureShown, IDS_FILE_FAILED, "a/b.aoc"},
        {"a program id that climbs out",
         {{"VariMem", "aoc", 1}},
         {"../x"},
         kDownloadFailureShown,
         IDS_FILE_FAILED,
         "../x.i"},
        {"an empty program id", {{"VariMem", "aoc", 1}}, {""}, kDownloadFailureShown, IDS_FILE_FAILED, ".i"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        parts = c.parts;
        rawTaskIds = c.rawIds;
        WriteProject();
        boxes.Clear();
        // Requests are cleared just before the call, so an empty list afterwards proves that this
        // download sent nothing, not even the start request.
        sim.ClearRequests();
        EXPECT_EQ(krDownload(Root(), DI(), nullptr), c.result);
        EXPECT_TRUE(sim.Requests().empty());
        if (c.message) {
            // The count is asserted first because Last is read right after it.
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Last().stringId, c.message);
            EXPECT_NE(boxes.Last().text.find(c.shown), std::string::npos) << boxes.Last().text;
        } else {
            EXPECT_EQ(boxes.Count(), 0u);
        }
    }
    // A name that differs only by its type is no repeat.
    parts = {{"VariMem", "aoc", 1}, {"VariMem", "bak", 1}};
    // The last case left an empty program id behind, which would make this download fail as well.
    rawTaskIds.clear();
    Write("VariMem.bak", "x");
    WriteProject();
    EXPECT_EQ(krDownload(Root(), DI(), nullptr), 0);
}

TEST_F(Download, AFileBeyondTheFrameNumbersIsRefusedBeforeAnythingIsSent)
{
    parts.push_back({"Huge", "bin", 1});
    WriteProject();
    // A sparse file one byte longer than 65535 frames.
    int fd = ::open(dir.Utf8("Huge.bin").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kMaxTransferFile) + 1), 0);
    ::close(fd);
    EXPECT_EQ(krDownload(Root(), DI(), nullptr), kDownloadFailureShown);
    EXPECT_TRUE(sim.Requests().empty());
    EXPECT_EQ(Messages(), (std::vector<UINT>{IDS_FILE_FAILED}));
}

TEST_F(Download, AMissingCommentFileCostsOnlyItsMessage)
{
    AddProgram(3, Code(4));
    WriteProject();
    // The file is removed after WriteProject, so the project still lists it and the download finds
    // it missing.
    kr::RemoveFile(dir.File("Download/3.lcmt"));
    // A missing comment file shows its box but the result stays 0, and the program itself still
    // arrives.
    EXPECT_EQ(krDownload(Root(), DI(), nullptr), 0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().stringId, IDS_FILE_FAILED);
    EXPECT_NE(boxes.Last().text.find("[3.lcmt]"), std::string::npos);
    EXPECT_EQ(sim.FileBytes("3.i"), Code(4));
    EXPECT_TRUE(sim.FileBytes("3.lcmt").empty());
}

TEST_F(Download, AMissingProgramEndsTheDownloadWithoutAnErrorReport)
{
    AddProgram(3, Code(4));
    WriteProject();
    kr::RemoveFile(dir.File("Download/3.i"));
    EXPECT_EQ(krDownload(Root(), DI(), nullptr), kDownloadFailureShown);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().text.find("[3.i]"), std::string::npos);
    // Unlike a missing comment file, a missing program stops the download before the finishing
    // steps, so the controller ends up with no files at all.
    EXPECT_TRUE(FinishSteps().empty());
    EXPECT_TRUE(sim.Files().empty());
}

TEST_F(Download, TheNormalUpdateFollowsTheFirmwareVersion)
{
    struct Case {
        DWORD version[3];
        int option;
        DWORD normal; // 0: none
        bool warned;
    };
    // The version parts are compared from the left: 1.11.0 counts as newer than 1.10.34 and
    // 0.99.99 as older. On a new enough controller, option 0 gives step 5 and option 1 gives step
    // 3. On an old one the step is dropped, and only option 0 brings the warning.
    const Case cases[] = {
        {{1, 10, 34}, 0, 0, true}, {{1, 10, 34}, 1, 0, false}, {{1, 10, 135}, 0, 5, false},
        {{1, 11, 0}, 1, 3, false}, {{2, 0, 0}, 0, 5, false},   {{0, 99, 99}, 0, 0, true},
    };
    WriteProject();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version[0] << "." << c.version[1] << "." << c.version[2]);
        // Version and option are changed in the block alone, after the project was written once,
        // so the download must take them from there.
        std::copy(std::begin(c.version), std::end(c.version), block.info.PlcVersion);
        block.info.DownloadOption = c.option;
        boxes.Clear();
        sim.ClearRequests();
        ASSERT_EQ(krDownload(Root(), DI(), nullptr), 0);
        // Without a program three files are sent, hence three renames between the count and the
        // final update. The normal update goes in front when there is one.
        std::vector<DWORD> expected = {0, 1, 1, 1, 2};
        if (c.normal)
            expected.insert(expected.begin(), c.normal);
        EXPECT_EQ(FinishSteps(), expected);
        EXPECT_EQ(Messages(), c.warned ? std::vector<UINT>{IDS_OLD_CONTROLLER} : std::vector<UINT>{});
    }
}

TEST_F(Download, RenamesNeverExceedTheFilesSent)
{
    AddProgram(3, Code(2), {"i"});
    WriteProject();
    // The stages of a download are called one by one here, so that the finish can be given a file
    // count that differs from what was sent.
    ASSERT_EQ(krDownloadStart(Root(), DI()), 0);
    FILE_INFO file;
    file.Name = "3";
    file.Type = "i";
    file.Path = dir.File("Download/3.i");
    ASSERT_EQ(krDownloadFileData(Root(), DI(), &file), DL_DONE);
    // The controller counts one file; told that none was sent, the link
    // asks for no rename, and the controller will not take the set.
    EXPECT_EQ(krDownloadFileFinish(Root(), DI(), 0), 1);
    EXPECT_EQ(FinishSteps(), (std::vector<DWORD>{5, 0, 2}));
    EXPECT_EQ(Messages(), (std::vector<UINT>{IDS_UPDATE_FAILED}));
    sim.ClearRequests();
    // The file is not sent again. The controller still has it from before, so a finish with the
    // right count asks for one rename and succeeds.
    EXPECT_EQ(krDownloadFileFinish(Root(), DI(), 1), 0);
    EXPECT_EQ(FinishSteps(), (std::vector<DWORD>{5, 0, 1, 2}));
}

TEST_F(Download, AControllerThatMisbehavesFailsTheDownloadInTime)
{
    AddProgram(3, Code(600), {"i"}); // 2400 bytes: three frames
    WriteProject();
    struct Case {
        const char* what;
        Fault fault;
        std::vector<UINT> messages;
        // The list ends with the step that failed: a silent count gives 5 and 0 and nothing after.
        // It is empty when the download fails before the finish begins.
        std::vector<DWORD> finish;
    };
    // The last number of a fault picks the matching request, counted from 0. For type 49, 1 is the
    // file count, right after the normal update, and 6 is the final update, after four renames.
    const Case cases[] = {
        // The third file frame of the download: 3.i's second.
        {"a refused frame", {FaultKind::Refuse, 7, 85, krsim::kAny, 2}, {IDS_FILE_FAILED}, {}},
        {"a frame cut off", {FaultKind::ShortData, 0, 85, krsim::kAny, 4}, {IDS_FILE_FAILED}, {}},
        {"garbage for a frame", {FaultKind::BadHeader, 0, 85, krsim::kAny, 0}, {IDS_FILE_FAILED}, {}},
        {"a start refused", {FaultKind::Refuse, 9, 48}, {}, {}},
        {"a silent file count", {FaultKind::Silence, 0, 49, krsim::kAny, 1}, {IDS_COUNT_FAILED}, {5, 0}},
        {"a short rename reply", {FaultKind::ShortData, 0, 49, krsim::kAny, 2}, {IDS_RENAME_FAILED}, {5, 0, 1}},
        {"a refused information update",
         {FaultKind::Refuse, 3, 49, krsim::kAny, 6},
         {IDS_UPDATE_FAILED},
         {5, 0, 1, 1, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh clock, and the waiting is measured on it rather than in real
        // time.
        krtest::FakeClock clock;
        Watch(clock);
        const std::uint64_t start = clock.TickCount();
        sim.ClearFaults();
        // One refusal is enough to fail a request. The other faults are repeated 60 times to
        // outlast the 50 tries, so that a retry cannot get past them.
        sim.InjectFault(c.fault, c.fault.Kind == FaultKind::Refuse ? 1 : 60);
        boxes.Clear();
        sim.ClearRequests();
        EXPECT_LT(krDownload(Root(), DI(), nullptr), 0);
        EXPECT_EQ(Messages(), c.messages);
        EXPECT_EQ(FinishSteps(), c.finish);
        // Within the wait of one frame's acknowledgement: 50 tries of the
        // receive time-out and the pause, on the clock.
        EXPECT_LE(clock.TickCount() - start, 50u * (5000u + 50u) + 1000u);
        // Unused repeats of the fault would otherwise spoil the next case or the good download
        // after the loop.
        sim.ClearFaults();
    }
    // The link and the controller are usable at once.
    boxes.Clear();
    EXPECT_EQ(krDownload(Root(), DI(), nullptr), 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(Download, OverTheSerialLine)
{
    // 300 words make 1200 bytes, so the program needs two frames on the serial line too.
    AddProgram(3, Code(300));
    WriteProject();
    // The line is switched before DeviceOpen, so the device is opened on the serial line.
    UseSerialLine();
    ASSERT_EQ(DeviceOpen(Root()), 0);
    ProgressLog progress;
    // The checks from here on are non-fatal, so DeviceClose is reached even when one of them
    // fails.
    EXPECT_EQ(krDownload(Root(), DI(), &progress), 0);
    EXPECT_TRUE(progress.Monotonic());
    EXPECT_EQ(sim.FileBytes("3.i"), Code(300));
    DeviceClose(Root());
}

} // namespace

} // namespace sim_download_test
