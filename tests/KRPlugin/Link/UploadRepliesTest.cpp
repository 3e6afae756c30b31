// The upload against replies a controller should not send: lists that do
// not add up, names that could leave the upload folder, blocks that hold
// less than asked.
#include "../PluginDeviceTable.h"
#include "KREditor/LinkMessage/DocAccess.h"
#include "KRPlugin/Link/Transfers.h"
#include "LinkFixture.h"

namespace upload_replies_test {

using namespace linktest;

namespace {

// A file list: count, sizes and the names text.
std::string List(DWORD count, std::vector<DWORD> sizes, const char* names)
{
    document* doc = docCreate(86);
    kr::DocSetU32(doc, "COMM_COMMAND", 2);
    // The count and the sizes are set apart from each other so that a case can make them disagree.
    kr::DocSetU32(doc, "UPDATA_SUM", count);
    kr::DocSetU32Array(doc, "UPDATA_ARR_SIZE", sizes);
    // A null names leaves the field out altogether, which is not the same as an empty text.
    if (names)
        docSetField(doc, "FL_FULL_NAME", names, 0);
    return FramedDoc(doc);
}

std::string Block(size_t bytes)
{
    document* doc = docCreate(61);
    kr::DocSetU32(doc, "COMM_COMMAND", 2);
    // A fixed fill byte lets the test compare the stored file exactly.
    std::vector<BYTE> data(bytes, 0x5A);
    docSetField(doc, "FL_DATA", data.data(), static_cast<uint32_t>(data.size()));
    return FramedDoc(doc);
}

class UploadReplies : public LinkTest {
protected:
    UploadReplies()
    {
        // A registry that is already there is used again; one is set up just when there is none.
        data.DocRegistry = docRegistryGet() ? docRegistryGet() : docRegistryInit();
        docRegistrySet(static_cast<doc_registry*>(data.DocRegistry));
    }
    int Run(ScriptedPeer& peer)
    {
        UseTcp(peer.Port());
        return krUpload(Root(), &data, nullptr);
    }
    UploadData data;
};

TEST_F(UploadReplies, ListsAndBlocksThatDoNotAddUpFail)
{
    struct Case {
        const char* what;
        std::vector<std::string> replies;
        int result;
        size_t files;
    };
    const std::string longName(35, 'n');
    // 30 is the result when the list is refused and 40 when a block falls short. The five files of
    // kMaxTransferFile each keep to the limit for one file, so it is their total that is refused.
    const Case cases[] = {
        {"an empty list", {Accepted(), List(0, {}, "")}, 0, 0},
        {"two names for three files", {Accepted(), List(3, {1, 1, 1}, "a.i,b.i")}, 30, 1},
        {"sizes that disagree with the count", {Accepted(), List(2, {1}, "a.i,b.i")}, 30, 1},
        {"no names text", {Accepted(), List(1, {1}, nullptr)}, 30, 1},
        {"a name that climbs out", {Accepted(), List(1, {1}, "../x")}, 30, 1},
        {"a name with a separator", {Accepted(), List(1, {1}, "a/b")}, 30, 1},
        {"a name of 35 bytes", {Accepted(), List(1, {1}, longName.c_str())}, 30, 1},
        {"a size no transfer could carry", {Accepted(), List(1, {kMaxTransferFile + 1}, "a.i")}, 30, 1},
        {"more than an upload holds",
         {Accepted(), List(5, std::vector<DWORD>(5, kMaxTransferFile), "a.i,b.i,c.i,d.i,e.i")},
         30,
         1},
        {"a block shorter than asked", {Accepted(), List(1, {10}, "a.i"), Block(9)}, 40, 1},
        {"a block with nothing", {Accepted(), List(1, {10}, "a.i"), Accepted(61)}, 40, 1},
        {"a block longer than asked", {Accepted(), List(1, {10}, "a.i"), Block(500)}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One placeholder entry shows what happens to the old list: a refused list leaves it at
        // one entry, while an accepted empty list clears it.
        data.Files.assign(1, UploadFileInfo{});
        ScriptedPeer peer(c.replies);
        EXPECT_EQ(Run(peer), c.result);
        EXPECT_EQ(data.Files.size(), c.files);
        if (c.result == 0 && c.files == 1) {
            // The block of 500 bytes is cut to the 10 that the list announced.
            EXPECT_EQ(data.Files[0].Data, std::vector<BYTE>(10, 0x5A));
        }
    }
}

// Unlike StringSplit, an empty field is dropped here. A field of blanks is different again: it
// stops the split, so "a.i,   ,b.i" loses b.i. The return value is the number of names stored.
TEST(SplitCString, NamesAreTrimmedAndEmptyFieldsSkipped)
{
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {" a.i , b.i ,,c.i", {"a.i", "b.i", "c.i"}},
        {",,a.i", {"a.i"}},
        {"a.i,   ,b.i", {"a.i"}}, // a field of blanks ends the list
        {"", {}},
        {"PROJECT.KRProj", {"PROJECT.KRProj"}},
    };
    for (const Case& c : cases) {
        CStringArray list;
        EXPECT_EQ(SplitCString(c.text, ",", list), static_cast<int>(c.names.size())) << c.text;
        std::vector<std::string> got;
        for (const CString& s : list)
            got.push_back(s.GetString());
        EXPECT_EQ(got, c.names) << c.text;
    }
}

} // namespace

} // namespace upload_replies_test
