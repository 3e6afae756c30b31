#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "TestPaths.h"

namespace include_pairs_test {

namespace {

namespace fs = std::filesystem;

// Each source file of the tree (its path under src/ without the extension)
// and the headers of the tree it includes, its own left out. A quoted name
// is looked up beside the file first, then at each include root.
std::map<std::string, std::set<std::string>> SourceIncludes(const fs::path& src)
{
    std::set<std::string> headers;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src))
        if (entry.path().extension() == ".h")
            headers.insert(fs::relative(entry.path(), src).replace_extension().generic_string());
    const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\.h")");
    std::map<std::string, std::set<std::string>> uses;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
        if (entry.path().extension() != ".cpp")
            continue;
        const fs::path relative = fs::relative(entry.path(), src);
        const std::string own = fs::path(relative).replace_extension().generic_string();
        std::ifstream in(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(in, line)) {
            if (!std::regex_search(line, match, include))
                continue;
            for (const fs::path& root :
                 {relative.parent_path(), fs::path(), fs::path("platform"), fs::path("KRCommon")}) {
                const std::string name = (root / match[1].str()).lexically_normal().generic_string();
                if (headers.count(name)) {
                    if (name != own)
                        uses[own].insert(name);
                    break;
                }
            }
        }
    }
    return uses;
}

// Two sources that each include the other's header are one piece of code in
// two files: neither can be read, changed or tested without the other.
TEST(SourceTree, NoTwoSourcesIncludeEachOthersHeader)
{
    const std::map<std::string, std::set<std::string>> uses = SourceIncludes(fs::path(KR_SOURCE_DIR) / "src");
    auto includes = [&](const std::string& source, const std::string& header) {
        auto found = uses.find(source);
        return found != uses.end() && found->second.count(header) > 0;
    };
    // The scan resolves names beside the file and at the include roots.
    ASSERT_TRUE(includes("KRP/ConfigModels/ProgramListEdit", "KRP/ConfigModels/TaskEdit"));
    ASSERT_TRUE(includes("KRPlugin/Link/CommSettings", "KRPlugin/Link/LinkMessages"));
    ASSERT_TRUE(includes("KRP/Frame/MainFrm", "KRP/Frame/LadderViewWnd"));
    ASSERT_TRUE(includes("KRP/Document/MainDoc", "KRP/Document/UndoRecord"));

    std::string pairs;
    for (const auto& [source, headers] : uses)
        for (const std::string& other : headers)
            if (source < other && includes(other, source))
                pairs += source + " <-> " + other + "\n";
    EXPECT_EQ(pairs, "");
}

} // namespace

} // namespace include_pairs_test
