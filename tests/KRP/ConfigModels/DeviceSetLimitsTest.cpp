// The largest device-memory and initial-value sets the windows make are
// saved with the project and come back unchanged; one past a limit is
// refused where the window is, not saved and lost.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Common.h"
#include "Interface/DeviceCapacity.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/ConfigModels/DeviceInitValEdit.h"
#include "KRP/ConfigModels/DeviceMemoryEdit.h"
#include "KRP/PaneModels/PaneResource.h"
#include "KRP/PaneModels/ParameterViewTree.h"
#include "KRP/Project/DeviceInitValFile.h"
#include "ProjectFixture.h"

namespace device_set_limits_test {

namespace {

using kr::initval::DeviceParser;

// The longest text a cell editor of the windows takes, in characters: the
// line edit's own limit where the column sets none.
constexpr int kLongestCellText = 32767;

class DeviceSetLimitsTest : public krtest::ProjectTest {
protected:
    void SetUp() override
    {
        krtest::ProjectTest::SetUp();
        NewProject("Demo");
        LargestAllocation();
        m_box.Clear();
    }

    // The most word devices the controller's memory holds, as the device
    // range window stores them: the standard words all R, W and SW, the
    // high-speed words the others leave all D.
    void LargestAllocation()
    {
        using namespace kr::devcap;
        DWORD(&n)[kOmNumCount] = app.m_DeviceAreas.OmNum.Num;
        n[OmW] = n[OmSW] = 2048;
        n[OmR] = kStandardMax - n[OmW] - n[OmSW];
        n[OmD] = 0;
        const Words others = CountWords(n, ParamLockOmNumInfo().Num).highSpeed;
        ASSERT_LT(others, kHighSpeedMax);
        n[OmD] = static_cast<DWORD>(kHighSpeedMax - others) / 2 * 2;
        ASSERT_FALSE(CheckAllocations(app.m_DeviceAreas.OmNum));
        ASSERT_FALSE(
            CheckLatchRecords(app.m_DeviceAreas.OmNum, app.m_DeviceAreas.LockOmNum, app.m_DeviceAreas.LockOmStart));
        app.m_DeviceAreas.CalcOmTopInfo(app.m_SettingsBlock.MemTable);
    }

    // The names the parameter tree gives the blocks and the set: no window
    // renames them.
    static CString TreeName(UINT id, int slot)
    {
        CString name;
        name.Format(LoadResString(id).GetString(), slot);
        return name;
    }

    CString Archive() const { return kr::JoinPath(m_location, "Demo.qvdf2"); }

    // Saved, then opened again after another project was open.
    void SaveAndReopen()
    {
        ASSERT_EQ(app.SaveProjXmlFile(), 1);
        NewProject("Other");
        ASSERT_EQ(app.OpenProject(Archive()), 1);
        EXPECT_EQ(m_box.Count(), 0u);
    }

    DeviceParser Parser()
    {
        return [this](const CString& text, tagOPERAND_INFO& info) { return app.AnalyseDevice(text, info); };
    }

    // The rows of the project's device table whose every device a window
    // takes, as `takes` judges the row's first device.
    template <typename Takes> std::vector<const tagMEMORY_TABLE*> Rows(Takes&& takes)
    {
        std::vector<const tagMEMORY_TABLE*> rows;
        for (const tagMEMORY_TABLE& row : app.m_SettingsBlock.MemTable)
            if (row.OmName && row.Count > 0 && takes(row))
                rows.push_back(&row);
        return rows;
    }

    // A comment of the most characters the cell takes, spaces at both ends;
    // mostly quotes, whose references make the part's text the longest, with
    // double-byte characters and the rest of what markup gives a meaning to.
    static CString LongestComment(int seed)
    {
        static const char* const kPieces[] = {"'", "\"", "'", "配", "'", "\"", "&", "'", "<", "\"", ">", "值"};
        std::string text = " ";
        for (int i = 1; i < kLongestCellText - 1; ++i)
            text += kPieces[(i + seed) % std::size(kPieces)];
        text += " ";
        return CString::FromUtf8(text.c_str());
    }
};

// A value for every device of every kind the device memory window shows, in
// every one of the sixteen blocks, entered in the window: odd blocks with
// every device set (the most values), even ones with every third device
// zero (the most runs).
TEST_F(DeviceSetLimitsTest, EveryBlockWithEveryDeviceSetIsSavedAndReadBack)
{
    for (int b = 0; b < kDeviceMemoryBlocks; ++b)
        app.m_DeviceMemory[b] = {b + 1, TreeName(IDS_PARA_MEMORY_NAME, b + 1), 0, {}};
    ASSERT_EQ(app.SaveMemoryToFile(), 0);

    // Every kind the window shows, and its count: the values past the D,
    // R or W the project had at first reach the controller only with the
    // allocation that gives them their devices.
    const auto kinds = [&] {
        std::vector<std::pair<std::string, int>> shown;
        for (const tagMEMORY_TABLE* row : Rows([](const tagMEMORY_TABLE& row) {
                 return CDeviceMemoryEdit::getOmMax(row.OmName, &row) > 0 && row.Kind != MemKindBit &&
                     row.Kind != MemKindDoubleWord && CString(row.OmName) != "LC" && CString(row.OmName) != "LZ";
             }))
            shown.emplace_back(row->OmName, row->Count);
        return shown;
    };
    const auto shown = kinds();
    int devices = 0;
    for (const auto& kind : shown)
        devices += kind.second;
    ASSERT_GE(devices, static_cast<int>(kr::devcap::kStandardMax + kr::devcap::kSystemCount));
    for (int b = 0; b < kDeviceMemoryBlocks; ++b) {
        CDeviceMemoryEdit edit(app, b + 1, app.m_DeviceMemory[b].MemoryName);
        edit.OnInitDialog();
        for (size_t k = 0; k < shown.size(); ++k) {
            edit.m_JumpText = CString(shown[k].first) + "0";
            ASSERT_TRUE(edit.OnDeviceJump()) << shown[k].first;
            ASSERT_EQ(edit.GetDeviceCount(), shown[k].second);
            CString text;
            for (int n = 0; n < edit.GetDeviceCount(); ++n) {
                const bool set = b % 2 == 0 || n % 3 != 2;
                // Every value from -32768 to 32767 but 0 comes up.
                const int value = static_cast<int>((n * 40503u + k * 977u + b * 13u) % 65535u) - 32768;
                text.Format("%d", set ? (value >= 0 ? value + 1 : value) : 0);
                edit.Grid().SetTextMatrix(edit.RowOf(n), edit.ColOf(n), text);
            }
        }
        ASSERT_TRUE(edit.Commit()) << b;
    }

    DeviceMemoryInfo saved[kDeviceMemoryBlocks];
    std::copy(std::begin(app.m_DeviceMemory), std::end(app.m_DeviceMemory), saved);
    SaveAndReopen();
    for (int b = 0; b < kDeviceMemoryBlocks; ++b)
        EXPECT_TRUE(app.m_DeviceMemory[b] == saved[b]) << "block " << b + 1;
    EXPECT_EQ(kinds(), shown);
}

// 256 ranges, as many of them 8000 devices long as the word devices allow,
// device texts of the most bytes the cells take and every comment at its
// longest, applied from the window.
TEST_F(DeviceSetLimitsTest, TheLargestInitialValueSetIsSavedAndReadBack)
{
    const DeviceParser parser = Parser();
    const auto kinds = Rows([&](const tagMEMORY_TABLE& row) {
        kr::initval::ResolvedRange range;
        const CString first = CString(row.OmName) + "0";
        return kr::initval::ResolveRange(parser, first, first, "1", range) == kr::initval::RangeFault::None;
    });
    struct Piece {
        const tagMEMORY_TABLE* row;
        int first;
        int count;
    };
    std::vector<Piece> pieces;
    for (const tagMEMORY_TABLE* row : kinds)
        for (int first = 0; first < row->Count; first += kr::initval::kMaxRangeCount)
            pieces.push_back({row, first, std::min(kr::initval::kMaxRangeCount, row->Count - first)});
    // Devices are split off the shorter ranges until there are 256.
    for (size_t p = pieces.size(); pieces.size() < CDeviceInitValEdit::kRanges;) {
        ASSERT_GT(p, 0u);
        Piece& from = pieces[p - 1];
        if (from.count == 1) {
            --p;
            continue;
        }
        --from.count;
        pieces.push_back({from.row, from.first + from.count, 1});
    }
    ASSERT_GE(std::count_if(pieces.begin(), pieces.end(),
                            [](const Piece& p) { return p.count == kr::initval::kMaxRangeCount; }),
              4);

    // The memory block the values come from, a value for every device.
    DeviceMemoryInfo& block = app.m_DeviceMemory[15];
    block = {16, TreeName(IDS_PARA_MEMORY_NAME, 16), 0, {}};
    for (const tagMEMORY_TABLE* row : kinds) {
        DeviceMemoryData run{0, row->Count, {}};
        for (int n = 0; n < row->Count; ++n)
            run.Values.push_back(static_cast<WORD>(n * 7 + 1));
        block.Items.push_back({block.ItemCount++, row->OmName, 1, {run}});
    }
    ASSERT_EQ(app.SaveMemoryToFile(), 0);
    app.m_DeviceInitVal.InitValNo = 1;
    app.m_DeviceInitVal.InitValName = TreeName(IDS_PARA_INITVAL_NAME, 1);

    CDeviceInitValEdit edit(app, 1, app.m_DeviceInitVal.InitValName);
    edit.OnInitDialog();
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        tagOPERAND_INFO info;
        ASSERT_TRUE(kr::initval::ParsePlainDevice(parser, CString(p.row->OmName) + "0", info));
        // As many leading zeros as the device parser takes, within the
        // cell's 16 bytes: the set keeps the text as typed.
        const auto longest = [&](int number) {
            const CString device = p.row->OmName;
            CString digits = kr::initval::DeviceText(info, number).Mid(device.GetLength());
            digits.MakeUpper(); // as the cell takes what is typed
            tagOPERAND_INFO parsed;
            for (int zeros = 16 - device.GetLength() - digits.GetLength(); zeros > 0; --zeros) {
                const CString text = device + CString(std::string(static_cast<size_t>(zeros), '0')) + digits;
                if (kr::initval::ParsePlainDevice(parser, text, parsed))
                    return text;
            }
            return device + digits;
        };
        const int row = CDeviceInitValEdit::RowOf(static_cast<int>(i));
        CString count;
        count.Format("%d", p.count);
        edit.Grid().SetTextMatrix(row, CDeviceInitValEdit::ColFirst, longest(p.first));
        edit.Grid().SetTextMatrix(row, CDeviceInitValEdit::ColLast, longest(p.first + p.count - 1));
        edit.Grid().SetTextMatrix(row, CDeviceInitValEdit::ColCount, count);
        edit.Grid().SetTextMatrix(row, CDeviceInitValEdit::ColComment, LongestComment(static_cast<int>(i)));
    }
    edit.m_MemoryText = block.MemoryName;
    m_box.Expect(IDOK);
    ASSERT_TRUE(edit.OnApply()) << m_box.Last().text;
    ASSERT_TRUE(edit.Commit());
    const DeviceInitValInfo saved = app.m_DeviceInitVal;
    ASSERT_EQ(saved.Ranges.size(), static_cast<size_t>(CDeviceInitValEdit::kRanges));
    EXPECT_GT(saved.Ranges[0].RangeStart.GetLength(), 8);
    EXPECT_EQ(saved.Ranges[255].RangeDataCmt.GetLength(), LongestComment(255).GetLength());
    m_box.Clear();

    SaveAndReopen();
    EXPECT_EQ(app.m_InitValApply, 1);
    EXPECT_TRUE(app.m_DeviceInitVal == saved) << "the set read back is the one saved";
    // Every device of every range is sent with its value from the block.
    std::string expected;
    const auto put = [&](unsigned value, int bytes) {
        for (int b = 0; b < bytes; ++b)
            expected += static_cast<char>((value >> (8 * b)) & 0xFF);
    };
    put(1000, 4);
    put(256, 4);
    for (size_t i = 0; i < pieces.size(); ++i) {
        tagOPERAND_INFO first;
        ASSERT_TRUE(kr::initval::ParsePlainDevice(parser, CString(pieces[i].row->OmName) + "0", first));
        first.Number = pieces[i].first;
        const std::string start = kr::initval::CanonicalText(first).Std();
        put(static_cast<unsigned>(i), 4);
        expected += start + std::string(static_cast<size_t>(kr::initval::kStartField) - start.size(), '\0');
        put(static_cast<unsigned>(pieces[i].count), 4);
        for (int n = pieces[i].first; n < pieces[i].first + pieces[i].count; ++n)
            put(static_cast<WORD>(n * 7 + 1), 2);
    }
    EXPECT_TRUE(krtest::ReadFileBytes(app.GetDeviceInitValFilePath()) == expected);
}

// One past each limit, at the largest allocation, with every block and the
// set in use: the window refuses it with its message, and what the project
// holds and saves stays as it was.
TEST_F(DeviceSetLimitsTest, OnePastALimitIsRefusedAndNothingIsSavedOfIt)
{
    for (int b = 0; b < kDeviceMemoryBlocks; ++b)
        app.m_DeviceMemory[b] = {b + 1, TreeName(IDS_PARA_MEMORY_NAME, b + 1), 1, {{0, "D", 1, {{5, 2, {7, 8}}}}}};
    ASSERT_EQ(app.SaveMemoryToFile(), 0);
    app.m_DeviceInitVal = {1, TreeName(IDS_PARA_INITVAL_NAME, 1), 1, 1, {{0, "", "D5", "D6", 2}}};
    const auto count = [&](const char* device) {
        for (const tagMEMORY_TABLE& row : app.m_SettingsBlock.MemTable)
            if (row.OmName && CString(row.OmName) == device)
                return row.Count;
        return 0;
    };
    const auto number = [](const char* device, int n) { return CString(device) + CString(std::to_string(n)); };
    const int d = count("D");
    const int r = count("R");
    ASSERT_GT(r, 8000);

    // A value typed into the block's last D, then OK.
    const auto memoryValue = [&](const char* value) {
        return [&, value] {
            CDeviceMemoryEdit edit(app, 16, app.m_DeviceMemory[15].MemoryName);
            edit.OnInitDialog();
            edit.Grid().SetTextMatrix(edit.RowOf(d - 1), edit.ColOf(d - 1), "1");
            if (!edit.Grid().OnClickGrid(edit.RowOf(d - 1), edit.ColOf(d - 1)))
                return true;
            edit.Grid().OnUpdateEdit(value);
            return edit.Commit();
        };
    };
    const auto memoryJump = [&](const CString& text) {
        return [&, text] {
            CDeviceMemoryEdit edit(app, 1, app.m_DeviceMemory[0].MemoryName);
            edit.OnInitDialog();
            edit.m_JumpText = text;
            return edit.OnDeviceJump() && edit.Commit();
        };
    };
    // A second range after the set's own, then OK.
    const auto range = [&](const CString& first, const CString& last, int n) {
        return [&, first, last, n] {
            CDeviceInitValEdit edit(app, 1, app.m_DeviceInitVal.InitValName);
            edit.OnInitDialog();
            edit.Grid().SetTextMatrix(2, CDeviceInitValEdit::ColFirst, first);
            edit.Grid().SetTextMatrix(2, CDeviceInitValEdit::ColLast, last);
            edit.Grid().SetTextMatrix(2, CDeviceInitValEdit::ColCount, CString(std::to_string(n)));
            m_box.Expect(IDYES);
            return edit.Commit();
        };
    };
    CParameterViewTree& tree = app.GetParameterTree();
    tree.SetTreeNode(2);
    const auto treeCommand = [&](UINT list, UINT command) {
        return [&, list, command] {
            HTREEITEM node = tree.FindNode(LoadResString(IDS_PARA_DEVICE_GROUP), LoadResString(list));
            if (!node)
                return true;
            tree.SelectItem(node);
            tree.OnCommand(command);
            return false;
        };
    };

    const struct {
        const char* what;
        std::function<bool()> edit;
        UINT message;
    } cases[] = {
        {"a value above 32767", memoryValue("32768"), IDS_DEVMEM_BAD_VALUE},
        {"a value below -32768", memoryValue("-32769"), IDS_DEVMEM_BAD_VALUE},
        {"a device past the kind's count", memoryJump(number("D", d)), IDS_DEVICE_BAD},
        {"a 17th memory block", treeCommand(IDS_PARA_MEMORY_LIST, ID_PARA_MEMORY_NEW), IDS_PARA_NO_FREE_MEMORY},
        {"a range of 8001 devices", range("R0", number("R", 8000), 8001), IDS_INITVAL_TOO_MANY},
        {"a range past the kind's count", range(number("R", r - 8000), number("R", r), 8001), IDS_DEVICE_BAD},
        {"a second initial-value set", treeCommand(IDS_PARA_INITVAL_LIST, ID_PARA_INITVAL_NEW),
         IDS_PARA_NO_FREE_INITVAL},
    };
    DeviceMemoryInfo blocks[kDeviceMemoryBlocks];
    std::copy(std::begin(app.m_DeviceMemory), std::end(app.m_DeviceMemory), blocks);
    const DeviceInitValInfo set = app.m_DeviceInitVal;
    const std::string memoryFile = krtest::ReadFileBytes(app.GetDeviceMemoryFilePath());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_box.Clear();
        m_box.Expect(IDOK);
        EXPECT_FALSE(c.edit());
        ASSERT_GT(m_box.Count(), 0u);
        EXPECT_EQ(m_box.Last().stringId, c.message);
        EXPECT_TRUE(std::equal(std::begin(blocks), std::end(blocks), std::begin(app.m_DeviceMemory)));
        EXPECT_EQ(app.m_DeviceInitVal, set);
        EXPECT_EQ(krtest::ReadFileBytes(app.GetDeviceMemoryFilePath()), memoryFile);
    }
    m_box.Clear();
    SaveAndReopen();
    EXPECT_TRUE(std::equal(std::begin(blocks), std::end(blocks), std::begin(app.m_DeviceMemory)));
    EXPECT_EQ(app.m_DeviceInitVal, set);
}

} // namespace

} // namespace device_set_limits_test
