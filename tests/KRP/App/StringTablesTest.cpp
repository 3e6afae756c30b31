#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Library.h"
#include "Resources.h"
#include "TestPaths.h"

namespace string_tables_test {

namespace {

// The plug-in's tables are registered when it is loaded, as in the program.
class StringTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_plugin = LoadLibrary((CString(KR_BIN_DIR) + "/KRPlugin.krp").ToUtf8().c_str());
        ASSERT_NE(m_plugin, nullptr) << GetLibraryError().Std();
    }
    void TearDown() override
    {
        if (m_plugin)
            FreeLibrary(m_plugin);
    }

private:
    HMODULE m_plugin = nullptr;
};

struct HeaderId {
    std::string module;
    std::string where; // file and name, for the message
    UINT id;
};

// The ids of texts that the headers name, each with the library it belongs
// to: every id of the libraries' text-id headers ("...TextIds.h"), and the
// text ids (IDS_) of every header of the main program, whose id headers
// ("...Resource.h") also name commands, menus and windows without a text.
std::vector<HeaderId> IdsOfTheIdHeaders()
{
    namespace fs = std::filesystem;
    std::vector<HeaderId> ids;
    const fs::path src = fs::path(KR_SOURCE_DIR) / "src";
    const std::regex entry(R"((\w+) = (0x[0-9A-Fa-f]+|\d+)[,;])");
    // An enumerator without a number follows the one before it.
    const std::regex next(R"(^\s*(IDS?_\w+),)");
    for (const auto& file : fs::recursive_directory_iterator(src)) {
        const std::string name = file.path().filename().string();
        if (!file.is_regular_file())
            continue;
        const std::string module = fs::relative(file.path(), src).begin()->string();
        const bool textIds = name.ends_with("TextIds.h");
        if (!textIds && !(module == "KRP" && name.ends_with(".h")))
            continue;
        const auto named = [&](const std::string& id) { return textIds || id.starts_with("IDS_"); };
        std::ifstream in(file.path());
        std::string line;
        std::smatch m;
        UINT last = 0;
        while (std::getline(in, line)) {
            if (std::regex_search(line, m, entry)) {
                last = static_cast<UINT>(std::stoul(m[2].str(), nullptr, 0));
                if (named(m[1].str()))
                    ids.push_back({module, name + " " + m[1].str(), last});
            } else if (last != 0 && std::regex_search(line, m, next)) {
                ++last;
                if (named(m[1].str()))
                    ids.push_back({module, name + " " + m[1].str(), last});
            }
        }
    }
    return ids;
}

// Whether a file is its folder's id header, the one place its text ids are
// declared: "...Resource.h" in the main program, "...TextIds.h" in the libraries.
bool IsIdHeader(const std::string& name) { return name.ends_with("Resource.h") || name.ends_with("TextIds.h"); }

} // namespace

// The tables are written apart, one per library or layer folder; an id given
// two texts would show the wrong message somewhere.
TEST_F(StringTables, EveryIdHasOneText) { EXPECT_EQ(kr::ConflictingStringIds(), std::vector<std::string>{}); }

// An id named for a text but given none shows an empty window title,
// label or message. The text must be in the id's own library: the lookup
// would otherwise fall back to another library's text of the same number.
TEST_F(StringTables, EveryIdOfTheIdHeadersHasAText)
{
    const std::vector<HeaderId> ids = IdsOfTheIdHeaders();
    for (const char* module : {"KREditor", "KRPlugin", "KRP"})
        ASSERT_TRUE(std::any_of(ids.begin(), ids.end(), [&](const HeaderId& h) { return h.module == module; }))
            << module;
    for (const HeaderId& h : ids) {
        CString text;
        EXPECT_TRUE(kr::FindModuleString(h.module.c_str(), h.id, text) && !text.IsEmpty())
            << h.module << " " << h.where << " = " << h.id;
    }
}

// Texts of ours must not take ids that the scan-time and replace dialogs
// show their own messages under: those dialogs would show ours instead.
TEST_F(StringTables, TheDialogsIdsAreLeftToThem)
{
    // The dialogs may take their ids for their own texts; ours never stand there.
    struct Reserved {
        const char* module;
        UINT id;
        const char* ours;
    };
    for (const Reserved& r :
         {Reserved{"KRPlugin", 4043, "该设置窗口尚未提供。"}, Reserved{"KREditor", 59437, "选项设置窗口尚未提供。"},
          Reserved{"KREditor", 59438, "密码不正确。"}, Reserved{"KREditor", 59441, "是否要删除程序密码？"}}) {
        CString text;
        if (kr::FindModuleString(r.module, r.id, text)) {
            EXPECT_NE(text.ToUtf8(), r.ours) << r.module << " " << r.id;
        }
    }
    // The texts themselves are still there, under ids of their own.
    CString text;
    EXPECT_TRUE(kr::FindModuleString("KREditor", 59549, text));
    EXPECT_TRUE(kr::FindModuleString("KREditor", 1600, text));
    // Every settings window is built: no text is left to say one is missing.
    for (const auto& [module, id] : {std::pair{"KRPlugin", 59550u}, std::pair{"KRP", 59872u}})
        EXPECT_FALSE(kr::FindModuleString(module, id, text)) << module << " " << id;
}

// A text id declared in some other header is missed by the check above and by
// whoever looks for a free number in the folder's id header, so two texts end
// up under one number. Each folder keeps at most one id header.
TEST(StringIdHeaders, TextIdsAreDeclaredOnlyInTheFoldersIdHeader)
{
    namespace fs = std::filesystem;
    const fs::path src = fs::path(KR_SOURCE_DIR) / "src";
    const std::regex textId(R"(^\s*IDS_\w+\s*=\s*(0x[0-9A-Fa-f]+|\d+)\s*[,;]?)");
    std::map<std::string, std::vector<std::string>> idHeaders;
    bool scanned = false;
    for (const char* module : {"KRP", "KREditor", "KRPlugin"}) {
        for (const auto& file : fs::recursive_directory_iterator(src / module)) {
            if (!file.is_regular_file())
                continue;
            const std::string name = file.path().filename().string();
            const std::string where = fs::relative(file.path(), src).string();
            if (IsIdHeader(name)) {
                idHeaders[fs::relative(file.path().parent_path(), src).string()].push_back(name);
                continue;
            }
            if (!name.ends_with(".h") && !name.ends_with(".cpp"))
                continue;
            scanned = true;
            std::ifstream in(file.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number)
                EXPECT_FALSE(std::regex_search(line, textId)) << where << ":" << number << ": " << line;
        }
    }
    EXPECT_TRUE(scanned);
    for (const auto& [folder, names] : idHeaders)
        EXPECT_EQ(names.size(), 1u) << folder;
}

} // namespace string_tables_test
