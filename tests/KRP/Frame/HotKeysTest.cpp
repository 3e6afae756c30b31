// The list of keys (帮助 › 快捷键一览) against what binds the keys: the main
// window's accelerators (the ribbon's keys), the keys the ladder view drops,
// the editor's key and letter tables and the view's own moves. Each row must say what its key does, in the
// words given below for each thing a key can do.
#include <QKeySequence>
#include <QTreeWidget>

#include <map>
#include <sstream>

#include "FrameFixture.h"
#include "Interface/KeyCodes.h"
#include "KREditor/Commands/CommandTable.h"
#include "KRP/Frame/HotkeysWnd.h"
#include "KRP/Frame/RibbonBar.h"
#include "KRP/Resources/AppResource.h"
#include "KRP/View/LadderView.h"

namespace hot_keys_test {

namespace {

using Op = KeyOperation;

// The words for each thing a key can do; "" for a command that does nothing.
std::string Phrase(const KeyEffect& e)
{
    // Keyed by command id. An empty text, as for 3005, means a known command that adds nothing to
    // a row, whereas an id absent from the map fails the test. 2051, 2093 and 2901 are absent
    // because only rows with given words reach them, and those rows are never put through Phrase.
    static const std::map<UINT, std::string> commands = {
        {ID_HELP_FINDER, "显示帮助"},
        {ID_FILE_NEW, "新建项目"},
        {ID_FILE_OPEN, "打开项目"},
        {ID_FILE_SAVE, "保存项目"},
        {ID_FILE_CLOSE, "关闭程序窗口"},
        {ID_FILE_PRINT, "打印"},
        {ID_EDIT_UNDO, "撤消"},
        {ID_EDIT_CUT, "剪切"},
        {ID_EDIT_COPY, "复制"},
        {ID_EDIT_PASTE, "粘贴"},
        {ID_EDIT_SELECT_ALL, "全选"},
        {2001, "插入一行"},
        {2002, "删除一行"},
        {2013, "竖线删除"},
        {2020, "复制一行"},
        {2021, "粘贴一行"},
        {2023, "触点线圈列表"},
        {2024, "软元件使用列表"},
        {2026, "指定步编号的查找"},
        {2027, "插入一列"},
        {2035, "编写软元件注释"},
        {2037, "编写行间注释"},
        {2039, "编写线圈注释"},
        {2041, "软元件注释显示的切换"},
        {2042, "行间注释显示的切换"},
        {2043, "线圈注释显示的切换"},
        {2053, "写入至PLC"},
        {2054, "监视注册"},
        {2056, "监视注册解除（全部）"},
        {2068, "运行/停止切换"},
        {2069, "软元件 设置/重置"},
        {2070, "改变当前值"},
        {2071, "软元件全部清空"},
        {2077, "软元件编号加1"},
        {2078, "编辑保护的切换"},
        {2080, "复用编辑"},
        {2081, "删除梯形图块"},
        {2082, "指定软元件的查找"},
        {2083, "指定软元件（触点）的查找"},
        {2084, "指定软元件（线圈）的查找"},
        {2085, "指定指令的查找"},
        {2089, "跳转指针列表"},
        {2091, "软元件编号减1"},
        {2094, "全部监控"},
        {3005, ""},
    };
    // Entry ids have a map of their own because KeyEffect::id is read according to kind; an id
    // looked up in the wrong map would end in the failure below.
    static const std::map<UINT, std::string> entries = {
        {2005, "LD/AND指令的输入"}, {2006, "LDI/ANI指令的输入"},     {2007, "OR指令的输入"},
        {2008, "ORI指令的输入"},    {2009, "线圈（OUT指令）的输入"}, {2010, "应用指令的输入"},
        {2015, "上升沿脉冲的输入"}, {2016, "下降沿脉冲的输入"},
    };
    // ToggleInputMode and PauseMonitor have no words here, since just the Insert and Esc rows use
    // them and both have given words. Taking such a row out of the given list means adding its
    // words here.
    static const std::map<Op, std::string> operations = {
        {Op::ConvertProgram, "转换"},
        {Op::DeleteLeftElement, "删除光标左侧的元件"},
        {Op::DeleteElementOrSelection, "删除光标处的元件或选择的范围"},
        {Op::DeleteRowFromCursor, "删除本行从光标到行末的元件"},
        {Op::DeleteRowUntilCursor, "删除本行从行首到光标的元件"},
        {Op::DeleteVerticalLinesBelow, "删除光标下方至块末的竖线"},
        {Op::ClearRowAndGoDown, "删除本行全部元件并移到下一行"},
        {Op::PasteRow, "粘贴一行"},
        {Op::CopyRow, "复制一行"},
        {Op::CopyBlock, "复制光标处的梯形图块"},
        {Op::CursorToLastColumn, "光标移到行末"},
        {Op::CursorToProgramStart, "光标移到程序开头"},
        {Op::CursorToProgramEnd, "光标移到程序末尾"},
        {Op::DrawLine, "沿光标的移动画连接线"},
        {Op::EraseLine, "沿光标的移动删除连接线"},
        {Op::RisingTrigger, "上升沿触发"},
        {Op::FallingTrigger, "下降沿触发"},
        {Op::FocusRibbon, "移到功能区"},
        {Op::PageUp, "向上翻页"},
        {Op::PageDown, "向下翻页"},
        {Op::CursorToFirstColumn, "光标移到行首"},
        {Op::MoveCursor, "移动光标"},
    };
    // Generic over the three maps, whose key types differ. The fallback has to be a std::string,
    // as both returns of the lambda must deduce the same type.
    auto find = [&e](const auto& map, auto key) {
        auto it = map.find(key);
        if (it != map.end())
            return it->second;
        // A non-fatal failure, so the remaining rows are still checked; the "?" then shows up in
        // the row's composed text.
        ADD_FAILURE() << "no words for what a key does: kind " << e.kind << " id " << e.id;
        return std::string("?");
    };
    // The kind decides how id is read: as a command, as an entry, or cast back to a KeyOperation.
    // Any other kind means no effect and yields "", which Phrases leaves out.
    switch (e.kind) {
    case KeyEffect::Command: return find(commands, e.id);
    case KeyEffect::Entry: return find(entries, e.id);
    case KeyEffect::Operation: return find(operations, static_cast<Op>(e.id));
    default: return "";
    }
}

// One key in one modifier state, as a row's key text names it.
struct Press {
    // Used only to build the QKeySequence that is compared with the ribbon's shortcuts, and in
    // failure messages.
    int qtKey;
    UINT key; // the view's key code; for a letter, the letter
    // Chooses the table EffectsOf asks: CharEffect for letters, KeyDownEffect together with
    // OwnKeyEffect for all other keys.
    bool letter;
    // KEY_SHIFT and KEY_CTRL bits; 0 for a key without modifiers.
    int state;
};

// "Shift/Ctrl + PegeUp" names two presses, "← ↑ → ↓" four.
std::vector<Press> Presses(const std::string& text)
{
    // Split at " + ", spaces included: "Shift + Ctrl + F4" gives "Shift", "Ctrl", "F4". The last
    // token is the key and those before it are modifiers.
    std::vector<std::string> tokens;
    for (size_t at = 0;;) {
        const size_t plus = text.find(" + ", at);
        // With no further separator the length is npos, so substr takes the rest of the text.
        // There is thus at least one token, even for an empty text, and back() below is valid.
        tokens.push_back(text.substr(at, plus == std::string::npos ? plus : plus - at));
        if (plus == std::string::npos)
            break;
        at = plus + 3;
    }
    // One entry per alternative modifier state. It starts as a single 0, so a key without
    // modifiers still gets one pass through the loop that makes the presses.
    std::vector<int> states = {0};
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i] == "Shift/Ctrl") {
            // This replaces the states collected so far instead of combining with them, so
            // "Shift/Ctrl" has to be the first modifier in a text.
            states = {KEY_SHIFT, KEY_CTRL};
            continue;
        }
        // Modifiers add up: "Shift + Ctrl" ends as KEY_SHIFT | KEY_CTRL. Any other modifier text
        // sets a separate bit, so that a misspelt one does not leave the state of an unmodified
        // press.
        for (int& s : states)
            s |= tokens[i] == "Shift" ? KEY_SHIFT : tokens[i] == "Ctrl" ? KEY_CTRL : 0x100;
    }
    struct Name {
        const char* text;
        int qt;
        UINT vk;
    };
    // "PegeUp" and "PegeDown" stand beside the usual spellings because the list's Shift/Ctrl rows
    // are written that way. Both spellings lead to the same key codes.
    static const Name names[] = {
        {"Insert", Qt::Key_Insert, VK_INSERT},     {"Delete", Qt::Key_Delete, VK_DELETE},
        {"BackSpace", Qt::Key_Backspace, VK_BACK}, {"End", Qt::Key_End, VK_END},
        {"Home", Qt::Key_Home, VK_HOME},           {"PageUp", Qt::Key_PageUp, VK_PRIOR},
        {"PageDown", Qt::Key_PageDown, VK_NEXT},   {"PegeUp", Qt::Key_PageUp, VK_PRIOR},
        {"PegeDown", Qt::Key_PageDown, VK_NEXT},   {"Esc", Qt::Key_Escape, VK_ESCAPE},
    };
    std::vector<Press> presses;
    // The key is matched as text, so the four arrows have to keep this exact order and spacing to
    // be recognised.
    const std::string& key = tokens.back();
    for (int state : states) {
        if (key == "← ↑ → ↓") {
            for (auto [qt, vk] : {std::pair{Qt::Key_Left, VK_LEFT},
                                  {Qt::Key_Up, VK_UP},
                                  {Qt::Key_Right, VK_RIGHT},
                                  {Qt::Key_Down, VK_DOWN}})
                presses.push_back({qt, vk, false, state});
        } else if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') {
            // Offsets from A give the Qt key, so "H" is Qt::Key_A + 7, while the view's code is
            // the capital letter itself. This test stands before the function keys, so a lone "F"
            // is taken as a letter and stoi never sees an empty string.
            presses.push_back({Qt::Key_A + (key[0] - 'A'), static_cast<UINT>(key[0]), true, state});
        } else if (key[0] == 'F' && key.size() <= 3) {
            // "F10" gives n = 10, hence Qt::Key_F1 + 9 and VK_F1 + 9.
            const int n = std::stoi(key.substr(1));
            presses.push_back({Qt::Key_F1 + n - 1, VK_F1 + static_cast<UINT>(n - 1), false, state});
        } else {
            // A name not found here adds no press; the row test then stops at its check for an
            // empty result.
            for (const Name& n : names)
                if (key == n.text)
                    presses.push_back({n.qt, n.vk, false, state});
        }
    }
    return presses;
}

// What the press does while editing or monitoring, in the order it is done.
std::vector<KeyEffect> EffectsOf(const Press& p, bool monitoring)
{
    // Only Shift and Ctrl are carried over, so a shortcut with another modifier never equals the
    // press.
    const Qt::KeyboardModifiers modifiers((p.state & KEY_SHIFT ? Qt::ShiftModifier : Qt::NoModifier) |
                                          (p.state & KEY_CTRL ? Qt::ControlModifier : Qt::NoModifier));
    const QKeySequence pressed(QKeyCombination(modifiers, Qt::Key(p.qtKey)));
    // The window's accelerators take the key first, in either mode.
    for (const RibbonCategory& category : GetRibbonLayout())
        for (const RibbonPanel& panel : category.panels)
            for (const RibbonCommand& command : panel.commands)
                if (command.shortcut && QKeySequence(QString::fromLatin1(command.shortcut)) == pressed)
                    return {{KeyEffect::Command, command.id}};
    // A dropped key reaches neither the editor's tables nor the view's moves. The accelerators
    // were tried before this, so a key dropped here can still be a ribbon shortcut.
    if (CKRMXMainView::IsKeyDropped(monitoring ? 1 : 0, p.state, p.key))
        return {};
    if (p.letter) {
        // With Ctrl a letter arrives as its control character: "Ctrl + C" is 67 - 64 = 3. Without
        // Ctrl the capital's own code is passed.
        const UINT ch = p.state & KEY_CTRL ? p.key - 64 : p.key;
        return {kr::edit::CharEffect(ch, p.state, monitoring)};
    }
    // Both handle the same press, the editor first. Phrases relies on this order, as only an
    // earlier effect can silence a later one.
    return {kr::edit::KeyDownEffect(p.key, p.state, monitoring), CKRMXMainView::OwnKeyEffect(p.key, p.state)};
}

// The words of what a press does in one mode: a move or a conversion that
// an earlier effect already made says nothing more.
std::vector<std::string> Phrases(const std::vector<KeyEffect>& effects)
{
    // Pairs of an earlier effect and the later one it makes redundant. CursorToProgramStart
    // followed by PageUp gives only the words of the first; in the opposite order both would be
    // named.
    static const std::vector<std::pair<Op, Op>> covers = {
        {Op::CursorToProgramStart, Op::CursorToFirstColumn},
        {Op::CursorToProgramStart, Op::PageUp},
        {Op::CursorToProgramEnd, Op::CursorToLastColumn},
        {Op::DrawLine, Op::MoveCursor},
        {Op::EraseLine, Op::MoveCursor},
        {Op::ConvertProgram, Op::ConvertProgram},
    };
    std::vector<std::string> phrases;
    for (size_t i = 0; i < effects.size(); ++i) {
        const KeyEffect& e = effects[i];
        bool covered = false;
        // Looks only at effects before this one, so an effect cannot cover itself, and the
        // ConvertProgram pair silences just a repeated conversion.
        for (size_t j = 0; j < i; ++j)
            for (const auto& [first, then] : covers)
                covered = covered || (effects[j] == KeyEffect::Of(first) && e == KeyEffect::Of(then));
        // A covered effect skips the lookup, so it needs no words of its own.
        const std::string phrase = covered ? "" : Phrase(e);
        if (!phrase.empty())
            phrases.push_back(phrase);
    }
    return phrases;
}

std::string Join(const std::vector<std::string>& phrases)
{
    // The separator goes only between phrases; no phrases give "", which Describe takes as doing
    // nothing.
    std::string text;
    for (const std::string& p : phrases)
        text += (text.empty() ? "" : "，") + p;
    return text;
}

// A row's description in the manner of the list: one text when both modes
// do the same, else each mode's; a key that does nothing is unassigned.
std::string Describe(const std::vector<std::string>& editing, const std::vector<std::string>& monitoring)
{
    const std::string e = Join(editing);
    const std::string m = Join(monitoring);
    // Equal texts include two empty ones, the case that becomes 未分配.
    if (e == m)
        return e.empty() ? "未分配" : e;
    if (e.empty())
        return "监控模式：" + m;
    if (m.empty())
        return "编辑模式：" + e;
    // Editing comes first, with a space before the ；. The row's text is compared exactly, so the
    // table must use the same punctuation.
    return "编辑模式：" + e + " ；监控模式：" + m;
}

// Position does not matter and further effects are ignored, so a row with given words is checked
// only for the effects it lists.
bool Contains(const std::vector<KeyEffect>& effects, const KeyEffect& e)
{
    return std::find(effects.begin(), effects.end(), e) != effects.end();
}

TEST(HotKeyList, EachRowSaysWhatItsKeyDoes)
{
    // The rows whose words are given keep them; what they say holds.
    const KeyEffect help{KeyEffect::Command, ID_HELP_FINDER};
    // Rows whose words are not composed from the maps above. An empty effect list checks nothing
    // in that mode and does not claim that the key is idle there, as with "End" while monitoring.
    const struct {
        const char* key;
        const char* description;
        std::vector<KeyEffect> editing; // each done while editing
        std::vector<KeyEffect> monitoring;
    } given[] = {
        {"F1", "显示帮助", {help}, {help}},
        {"F2", "切换到监控模式", {{KeyEffect::Command, 2051}}, {{KeyEffect::Command, 2093}}},
        {"F4",
         "编辑模式：转换 ；监控模式：切换到编辑模式",
         {KeyEffect::Of(Op::ConvertProgram)},
         {{KeyEffect::Command, 2901}}},
        {"F5",
         "编辑模式：LD/AND指令的输入 ；监控模式：全部监控",
         {{KeyEffect::Entry, 2005}},
         {{KeyEffect::Command, 2094}}},
        {"Insert", "覆盖/插入模式切换", {KeyEffect::Of(Op::ToggleInputMode)}, {KeyEffect::Of(Op::ToggleInputMode)}},
        {"End", "转换", {KeyEffect::Of(Op::ConvertProgram)}, {}},
        {"Esc", "监控模式：暂停监控", {}, {KeyEffect::Of(Op::PauseMonitor)}},
        {"Shift + N", "指定步编号的查找", {{KeyEffect::Command, 2026}}, {{KeyEffect::Command, 2026}}},
        {"Shift + Insert", "插入一行", {{KeyEffect::Command, 2001}}, {}},
        {"Shift + Delete", "删除一行", {{KeyEffect::Command, 2002}}, {}},
    };
    const std::vector<HotKeyRow>& rows = GetHotKeyTable();
    // 78 keys and an empty closing row. Being an ASSERT, it also keeps rows.back() and the loop
    // bound below valid.
    ASSERT_EQ(rows.size(), 79u);
    std::ostringstream expected;
    // Stops before the closing row, whose empty key would yield no presses.
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        const std::string key = rows[i].key.ToUtf8();
        const std::string description = rows[i].description.ToUtf8();
        SCOPED_TRACE(key);
        const std::vector<Press> presses = Presses(key);
        // Must end the test here, since presses[0] is read below.
        ASSERT_FALSE(presses.empty());
        auto it = std::find_if(std::begin(given), std::end(given), [&](const auto& g) { return key == g.key; });
        if (it != std::end(given)) {
            EXPECT_EQ(description, it->description);
            for (const KeyEffect& e : it->editing)
                EXPECT_TRUE(Contains(EffectsOf(presses[0], false), e)) << "editing: " << e.kind << " " << e.id;
            for (const KeyEffect& e : it->monitoring)
                EXPECT_TRUE(Contains(EffectsOf(presses[0], true), e)) << "monitoring: " << e.kind << " " << e.id;
            // These rows skip the composed description, and so they are also missing from the text
            // printed at the end.
            continue;
        }
        // Every press a row names does the same; the row says what.
        const std::vector<std::string> editing = Phrases(EffectsOf(presses[0], false));
        const std::vector<std::string> monitoring = Phrases(EffectsOf(presses[0], true));
        // Covers rows naming several presses: "Shift/Ctrl + PegeUp" compares the Ctrl press with
        // the Shift press, an arrow row compares all four.
        for (const Press& p : presses) {
            EXPECT_EQ(Phrases(EffectsOf(p, false)), editing) << "key " << p.qtKey << " state " << p.state;
            EXPECT_EQ(Phrases(EffectsOf(p, true)), monitoring) << "key " << p.qtKey << " state " << p.state;
        }
        EXPECT_EQ(description, Describe(editing, monitoring));
        // Laid out as an initializer line of the table, holding the description the effects call
        // for and not the one the row has now.
        expected << "    {\"" << key << "\", \"" << Describe(editing, monitoring) << "\"},\n";
    }
    EXPECT_TRUE(rows.back().key.IsEmpty() && rows.back().description.IsEmpty());
    // Any failure in this test prints the collected lines, so they can be compared with the table
    // or copied into it.
    if (HasFailure())
        std::cout << expected.str();
}

// The key texts are the list's own, spelling included.
TEST(HotKeyList, KeyTextsAreTheListsOwn)
{
    // In the table's order, with the empty closing row last. Adding, moving or respelling a row
    // has to be repeated here, and a new count also in the row test above.
    const char* const keys[] = {"F1",
                                "F2",
                                "F4",
                                "F5",
                                "F6",
                                "F7",
                                "F8",
                                "F9",
                                "F10",
                                "F11",
                                "Insert",
                                "Delete",
                                "BackSpace",
                                "End",
                                "Home",
                                "PageUp",
                                "PageDown",
                                "← ↑ → ↓",
                                "Esc",
                                "Shift + N",
                                "Shift + H",
                                "Shift + Q",
                                "Shift + G",
                                "Shift + J",
                                "Shift + Insert",
                                "Shift + Delete",
                                "Shift + End",
                                "Shift + F2",
                                "Shift + F5",
                                "Shift + F6",
                                "Shift + F7",
                                "Shift + F8",
                                "Shift + F9",
                                "Shift + F10",
                                "Shift + ← ↑ → ↓",
                                "Shift/Ctrl + PegeUp",
                                "Shift/Ctrl + PegeDown",
                                "Ctrl + A",
                                "Ctrl + B",
                                "Ctrl + C",
                                "Ctrl + D",
                                "Ctrl + F",
                                "Ctrl + G",
                                "Ctrl + H",
                                "Ctrl + J",
                                "Ctrl + K",
                                "Ctrl + L",
                                "Ctrl + N",
                                "Ctrl + O",
                                "Ctrl + P",
                                "Ctrl + Q",
                                "Ctrl + S",
                                "Ctrl + T",
                                "Ctrl + U",
                                "Ctrl + V",
                                "Ctrl + X",
                                "Ctrl + Y",
                                "Ctrl + Z",
                                "Ctrl + Home",
                                "Ctrl + End",
                                "Ctrl + ← ↑ → ↓",
                                "Ctrl + F1",
                                "Ctrl + F2",
                                "Ctrl + F3",
                                "Ctrl + F4",
                                "Ctrl + F5",
                                "Ctrl + F6",
                                "Ctrl + F7",
                                "Ctrl + F8",
                                "Ctrl + F9",
                                "Ctrl + F10",
                                "Shift + Ctrl + F4",
                                "Shift + Ctrl + F5",
                                "Shift + Ctrl + F6",
                                "Shift + Ctrl + F7",
                                "Shift + Ctrl + F8",
                                "Shift + Ctrl + F9",
                                "Shift + Ctrl + F10",
                                ""};
    const std::vector<HotKeyRow>& rows = GetHotKeyTable();
    // Has to stop on a mismatch, because the loop indexes keys by the number of rows.
    ASSERT_EQ(rows.size(), std::size(keys));
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].key.ToUtf8(), keys[i]) << "row " << i + 1;
}

} // namespace

} // namespace hot_keys_test
