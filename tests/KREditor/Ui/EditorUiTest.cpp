// How the windows of the two libraries' Qt parts and the tests' stand-ins
// are found: each part answers its own windows and hands the rest on,
// whatever order the libraries loaded in and whichever unloads first; a
// stand-in hides every part.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EditorUiDouble.h"

namespace editor_ui_test {

namespace {

std::vector<std::string> g_heard;

// Windows no Qt part of the editor library answers, so the test reaches
// no real window when its parts are out of the way.
class ScanTimePart : public kr::CEditorUiPart {
public:
    void RunScanTime(CKRMXView*) override { g_heard.push_back("scan part"); }
};

class RangesPart : public kr::CEditorUiPart {
public:
    void RunDeviceRanges(CKRMXView*) override { g_heard.push_back("ranges part"); }
};

std::vector<std::string> AskBoth()
{
    g_heard.clear();
    kr::GetEditorUi().RunScanTime(nullptr);
    kr::GetEditorUi().RunDeviceRanges(nullptr);
    return g_heard;
}

const std::vector<std::string> kBothParts{"scan part", "ranges part"};

TEST(EditorUi, EachPartAnswersItsOwnWindowsWhateverOrderTheyLoadedIn)
{
    for (const bool scanFirst : {true, false}) {
        SCOPED_TRACE(scanFirst ? "scan part first" : "ranges part first");
        std::unique_ptr<kr::IEditorUi> first, second;
        if (scanFirst) {
            first = std::make_unique<ScanTimePart>();
            second = std::make_unique<RangesPart>();
        } else {
            first = std::make_unique<RangesPart>();
            second = std::make_unique<ScanTimePart>();
        }
        EXPECT_EQ(AskBoth(), kBothParts);
        // The part beneath unloads first: the one above still answers.
        const std::string stays = scanFirst ? "ranges part" : "scan part";
        first.reset();
        EXPECT_EQ(AskBoth(), std::vector<std::string>{stays});
        second.reset();
        EXPECT_EQ(AskBoth(), std::vector<std::string>{});
    }
}

TEST(EditorUi, StandInsHideThePartsAndPassOnToEachOther)
{
    ScanTimePart scan;
    RangesPart ranges;
    {
        krtest::CCancelledUi nothing;
        EXPECT_EQ(AskBoth(), std::vector<std::string>{});
        class ScriptedScan : public krtest::CCancelledUi {
        public:
            void RunScanTime(CKRMXView*) override { g_heard.push_back("scan stand-in"); }
        };
        ScriptedScan inner;
        {
            krtest::CCancelledUi outer;
            EXPECT_EQ(AskBoth(), std::vector<std::string>{"scan stand-in"});
        }
        EXPECT_EQ(AskBoth(), std::vector<std::string>{"scan stand-in"});
    }
    EXPECT_EQ(AskBoth(), kBothParts);
}

} // namespace

} // namespace editor_ui_test
