// The upload against the simulated controller: what a download left comes
// back byte for byte.
#include "FakeClock.h"
#include "KRPlugin/Link/Transfers.h"
#include "SimProjectFixture.h"

namespace sim_upload_test {

namespace {

using krsim::Fault;
using krsim::FaultKind;

// Each test starts from a project on disk with two programs, one of 2500 bytes and one empty. A
// test that needs a controller with content runs krDownload first, then krUpload fills data, and
// the result is compared with the files the simulator holds. BlocksAsked reads the simulator's
// request log afterwards, so it shows how the upload split its reads.
class Upload : public ProjectTest {
protected:
    Upload()
    {
        data.DocRegistry = block.info.DocRegistry;
        AddProgram(3, Code(625)); // 2500 bytes: three blocks
        AddProgram(4, Code(0));
        WriteProject();
    }
    // The blocks asked for: file, offset, size, number.
    std::vector<std::tuple<std::string, DWORD, DWORD, DWORD>> BlocksAsked()
    {
        std::vector<std::tuple<std::string, DWORD, DWORD, DWORD>> blocks;
        for (const CByteArray& r : sim.Requests()) {
            kr::DocPtr doc = Decoded(r);
            // The log holds the upload's other requests too; only type 87 asks for a block of a
            // file.
            if (TypeOf(doc.get()) != 87)
                continue;
            blocks.emplace_back(static_cast<const char*>(docGetField(doc.get(), "FL_FULL_NAME")),
                                U32(doc.get(), "FL_DATA_START"), U32(doc.get(), "FL_READ_SIZE"),
                                U32(doc.get(), "FL_FRMNO"));
        }
        return blocks;
    }
    UploadData data;
};

TEST_F(Upload, WhatWasDownloadedComesBackByteForByte)
{
    ASSERT_EQ(krDownload(Root(), DI(), nullptr), 0);
    sim.ClearRequests();
    ProgressLog progress;
    ASSERT_EQ(krUpload(Root(), &data, &progress), 0);
    const std::vector<std::string> held = sim.Files();
    ASSERT_EQ(data.Files.size(), held.size());
    for (size_t i = 0; i < held.size(); ++i) {
        SCOPED_TRACE(held[i]);
        EXPECT_EQ(std::string(data.Files[i].Name.GetString()), held[i]);
        EXPECT_EQ(data.Files[i].Data, sim.FileBytes(held[i]));
        EXPECT_EQ(data.Files[i].Size, data.Files[i].Data.size());
    }
    // The program of 2500 bytes in three blocks; the empty one asks for none.
    std::vector<std::tuple<std::string, DWORD, DWORD, DWORD>> program;
    for (const auto& b : BlocksAsked()) {
        EXPECT_NE(std::get<0>(b), "4.i");
        if (std::get<0>(b) == "3.i")
            program.push_back(b);
    }
    // Each offset is the block's number times 1024, and the last block asks only for what is left:
    // 2500 - 2048 = 452.
    EXPECT_EQ(program,
              (std::vector<std::tuple<std::string, DWORD, DWORD, DWORD>>{
                  {"3.i", 0, 1024, 0}, {"3.i", 1024, 1024, 1}, {"3.i", 2048, 452, 2}}));
    // Seven files: the bar steps by 12 and ends at 95, then 100.
    EXPECT_EQ(progress.seen, (std::vector<int>{0, 12, 24, 36, 48, 60, 72, 84, 95, 100}));
}

TEST_F(Upload, EachFailingStepHasItsResultAndKeepsTheListAsItWas)
{
    ASSERT_EQ(krDownload(Root(), DI(), nullptr), 0);
    struct Case {
        const char* what;
        Fault fault;
        int result;
        // False means only that the list goes unchecked: by the time blocks are read it may
        // already be replaced.
        bool listKept;
    };
    // A fault's last number is how many matching requests pass first. The check and the list are
    // both type 25, so skipping one lets the check through and garbles the list.
    const Case cases[] = {
        {"the check refused", {FaultKind::Refuse, 4, 25}, 20, true},
        {"the list garbled", {FaultKind::BadSum, 0, 25, krsim::kAny, 1}, 30, true},
        {"a block refused", {FaultKind::Refuse, 4, 87, krsim::kAny, 1}, 40, false},
        {"a block cut short", {FaultKind::ShortData, 0, 87}, 40, false},
        {"a silent block", {FaultKind::Silence, 0, 87}, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        krtest::FakeClock clock;
        Watch(clock);
        // Set anew for each case, since a case that fails in the blocks may leave another list
        // behind.
        data.Files.assign(1, UploadFileInfo{});
        data.Files[0].Name = "kept";
        sim.InjectFault(c.fault);
        EXPECT_EQ(krUpload(Root(), &data, nullptr), c.result);
        if (c.listKept) {
            ASSERT_EQ(data.Files.size(), 1u);
            EXPECT_EQ(data.Files[0].Name, "kept");
        }
        // A fault left over would strike the next case's upload.
        sim.ClearFaults();
    }
}

TEST_F(Upload, AControllerWithoutAProjectRefusesTheCheck)
{
    // Nothing was downloaded here, so the controller's own refusal gives the same 20 as the
    // injected one.
    EXPECT_EQ(krUpload(Root(), &data, nullptr), 20);
    EXPECT_TRUE(data.Files.empty());
}

} // namespace

} // namespace sim_upload_test
