// One engineer's round through the configuration windows of the running
// program, with the controller simulated: a new project made in the main
// window, each settings window opened where the user opens it with one value
// changed and confirmed, the project saved, the program ended and started
// again on the project, the project downloaded, and the program window's
// search, list, jump, option, remark, motion-control and replace windows
// and its device panes used, a replace undone. A picture of each window is
// kept as
// build/artifacts/acceptance_main_<n>_<window>-<screen>.png.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "Common.h"
#include "DialogKeys.h"
#include "Interface/DeviceCapacity.h"
#include "Interface/IOBasicInfo.h"
#include "ItemViewClicks.h"
#include "KREditor/Dialogs/ContactCoilList.h"
#include "KREditor/Dialogs/DownloadDialog.h"
#include "KREditor/Dialogs/DownloadSelProgDlg.h"
#include "KREditor/Dialogs/JumpDialogs.h"
#include "KREditor/Dialogs/McDialogs.h"
#include "KREditor/Dialogs/ReplaceDialogs.h"
#include "KREditor/Dialogs/UseOmListDlg.h"
#include "KREditor/Lzw/XmlLzw.h"
#include "KRP/ConfigModels/CanAxisEdit.h"
#include "KRP/ConfigModels/ConfigResource.h"
#include "KRP/ConfigModels/DeviceInitValEdit.h"
#include "KRP/Dialogs/CanNetWnd.h"
#include "KRP/Dialogs/CreateProgDialog.h"
#include "KRP/Dialogs/DeviceInitValDialog.h"
#include "KRP/Dialogs/DeviceMemoryDialog.h"
#include "KRP/Dialogs/FuncSettingsDialog.h"
#include "KRP/Dialogs/InterruptDialog.h"
#include "KRP/Dialogs/OptionDialog.h"
#include "KRP/Dialogs/PageTask.h"
#include "KRP/Dialogs/TaskNewDialog.h"
#include "KRP/Document/VariableDoc.h"
#include "KRP/Frame/ChildFrm.h"
#include "KRP/Frame/LadderViewWnd.h"
#include "KRP/Frame/MainFrm.h"
#include "KRP/Frame/RibbonBar.h"
#include "KRP/PaneModels/PaneResource.h"
#include "KRP/Panes/DeviceUseWnd.h"
#include "KRP/Resources/AppResource.h"
#include "KRP/View/VariableView.h"
#include "KRPlugin/Settings/CommentListEdit.h"
#include "ProjectDialogs.h"
#include "PumpEvents.h"
#include "qt/QtCellGrid.h"
#include "qt/QtModal.h"
#include "qt/QtTreeCtrl.h"
#include "QtTestApp.h"
#include "Registry.h"
#include "Screenshot.h"
#include "ScriptedMessageBox.h"
#include "Simulator.h"

namespace krtest::main_window_acceptance_test {
namespace {

// ---- what the controller received

// The text of a part the controller holds: unpacked when the project packs
// it, the bytes themselves otherwise; white space between elements dropped.
std::string HeldText(const std::vector<BYTE>& bytes)
{
    std::vector<BYTE> unpacked(16u << 20);
    const unsigned size = bytes.empty() ? 0
                                        : LzwMemtoXmlMem(bytes.data(), static_cast<unsigned>(bytes.size()),
                                                         unpacked.data(), static_cast<unsigned>(unpacked.size()));
    const std::string text =
        size ? std::string(unpacked.begin(), unpacked.begin() + size) : std::string(bytes.begin(), bytes.end());
    std::string compact;
    for (size_t i = 0; i < text.size(); ++i) {
        if (std::isspace(static_cast<unsigned char>(text[i]))) {
            size_t next = i;
            while (next < text.size() && std::isspace(static_cast<unsigned char>(text[next])))
                ++next;
            const bool betweenTags =
                (compact.empty() || compact.back() == '>') && (next == text.size() || text[next] == '<');
            if (betweenTags) {
                i = next - 1;
                continue;
            }
        }
        compact += text[i];
    }
    return compact;
}

// What stands between the first <tag> and the </tag> after it; empty
// without one.
std::string Section(const std::string& text, const std::string& tag)
{
    const size_t open = text.find("<" + tag + ">");
    if (open == std::string::npos)
        return {};
    const size_t from = open + tag.size() + 2;
    const size_t close = text.find("</" + tag + ">", from);
    return close == std::string::npos ? std::string() : text.substr(from, close - from);
}

// The parts of the last download as the controller holds them.
class Held {
public:
    explicit Held(krsim::CControllerSim& sim)
    {
        for (const std::string& name : sim.Files())
            m_text[name] = HeldText(sim.FileBytes(name));
    }
    // The part's text; a failure when the controller has no such part.
    std::string Part(const std::string& name) const
    {
        auto found = m_text.find(name);
        EXPECT_NE(found, m_text.end()) << name << " was not downloaded";
        return found == m_text.end() ? std::string() : found->second;
    }
    // Whether the part holds the text.
    bool Has(const std::string& name, const std::string& text) const
    {
        return Part(name).find(text) != std::string::npos;
    }

private:
    std::map<std::string, std::string> m_text;
};

// ---- the user's hands

void Press(QWidget* widget, int key, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &up);
}

int QtKeyOf(char c)
{
    if (std::isalpha(static_cast<unsigned char>(c)))
        return Qt::Key_A + (std::toupper(static_cast<unsigned char>(c)) - 'A');
    if (std::isdigit(static_cast<unsigned char>(c)))
        return Qt::Key_0 + (c - '0');
    return c == ' ' ? Qt::Key_Space : 0;
}

void TypeKeys(QWidget* widget, const std::string& text)
{
    for (char c : text)
        Press(widget, QtKeyOf(c), QString(QChar(c)));
}

using krtest::DoubleClick;

// A cell of a settings grid typed into: chosen, typed, left.
void TypeInto(CCellGrid& grid, int row, int col, const CString& text)
{
    ASSERT_TRUE(grid.SetCurrentCell(row, col, true)) << row << "," << col;
    grid.OnUpdateEdit(text);
    ASSERT_TRUE(grid.Commit()) << row << "," << col;
}

using krtest::ClickOk;

template <class W> W* Child(QWidget& window, const QString& name)
{
    W* widget = window.findChild<W*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString() << " in " << window.metaObject()->className();
    return widget;
}

bool IsA(const QWidget& window, const char* className)
{
    return QByteArray(window.metaObject()->className()) == className;
}

// The box of a device kind in the device range window: the one on the row
// its name labels.
QLineEdit* RangeBox(QDialog& dialog, const char* kind)
{
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() != kind)
            continue;
        auto* grid = qobject_cast<QGridLayout*>(label->parentWidget()->layout());
        if (!grid)
            continue;
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
        if (QLayoutItem* item = grid->itemAtPosition(row, column + 2))
            return qobject_cast<QLineEdit*>(item->widget());
    }
    ADD_FAILURE() << "no box for " << kind;
    return nullptr;
}

CString T(UINT id) { return LoadResString(id); }

// ---- the round

class MainWindowAcceptance : public AppTest {
protected:
    // One configuration window: where the user opens it, the one value
    // changed in it before OK, and where that value is found again: in the
    // project after it was saved and opened anew, and in the parts the
    // controller received with the download.
    struct WindowStep {
        const char* name;
        std::function<void()> open;
        std::function<void(QDialog&)> change;
        std::function<void(CKRMXMainApp&)> kept;
        std::function<void(const Held&)> sent;
        // The modal windows met on the way: a list and the window it opens
        // are two; a window of the program area is none, and open uses it.
        int windows = 1;
    };

    void SetUp() override
    {
        EnsureQtApplication();
        AppTest::SetUp();
        ASSERT_TRUE(kr::CreateDirectories(m_location));
        const int port = sim.Start(0);
        ASSERT_GT(port, 0);
        WriteRegString(HKEY_CURRENT_USER, kCommKey, "CommType", "2");
        WriteRegString(HKEY_CURRENT_USER, kCommKey, "IPAddr", "127.0.0.1");
        WriteRegString(HKEY_CURRENT_USER, kCommKey, "IPPort", std::to_string(port).c_str());
        m_previousRunner = kr::SetModalRunner([this](QDialog& dialog) { return Meet(dialog); });
    }
    void TearDown() override
    {
        kr::SetModalRunner(m_previousRunner);
        sim.Stop();
        AppTest::TearDown();
    }

    // Every modal dialog of the round comes here in place of its loop.
    int Meet(QDialog& dialog)
    {
        ++m_met;
        if (m_answer)
            return m_answer(dialog);
        ADD_FAILURE() << "a window nobody expected: " << dialog.metaObject()->className() << " "
                      << dialog.windowTitle().toStdString();
        return QDialog::Rejected;
    }
    // Runs what opens a window; the window is answered by answer. The
    // number of modal windows met.
    int With(std::function<int(QDialog&)> answer, const std::function<void()>& open)
    {
        m_answer = std::move(answer);
        m_met = 0;
        open();
        m_answer = nullptr;
        return m_met;
    }

    // Keeps a picture of the window: the whole screen under an X server
    // (what the user sees), the window itself offscreen.
    void Shot(QWidget* window, const char* name)
    {
        window->show();
        window->raise();
        window->activateWindow();
        EXPECT_TRUE(Pump([&] { return window->windowHandle() && window->windowHandle()->isExposed(); })) << name;
        QApplication::processEvents();
        const bool screen = QGuiApplication::platformName() == "xcb";
        const QImage picture =
            screen ? QGuiApplication::primaryScreen()->grabWindow(0).toImage() : window->grab().toImage();
        char file[160];
        std::snprintf(file, sizeof file, "acceptance_main_%02d_%s-%s.png", ++m_shots, name,
                      screen ? "xvfb" : "offscreen");
        EXPECT_TRUE(picture.save(ArtifactsDir() + "/" + file)) << file;
    }

    kr::CTreeCtrlView* ParameterTree()
    {
        auto* tree = dynamic_cast<kr::CTreeCtrlView*>(m_frame->findChild<QTreeView*>("parameterTree"));
        EXPECT_TRUE(tree && tree->isVisible());
        return tree;
    }
    // A double-click on a node of the parameter pane.
    std::function<void()> TreeNode(UINT parent, UINT node)
    {
        return [this, parent, node] { DoubleClickNode(T(parent), T(node)); };
    }
    void DoubleClickNode(const CString& parent, const CString& node)
    {
        kr::CTreeCtrlView* tree = ParameterTree();
        ASSERT_NE(tree, nullptr);
        HTREEITEM item = m_app->GetParameterTree().FindNode(parent, node);
        ASSERT_NE(item, nullptr) << node.ToUtf8();
        DoubleClick(tree, tree->Model().IndexOf(item));
    }
    // The context menu of a node, opened with the right mouse button; the
    // entry is chosen with the keyboard.
    void ChooseFromMenu(QTreeView* tree, const QModelIndex& node, const char* entry)
    {
        ASSERT_TRUE(tree && node.isValid()) << entry;
        bool chosen = false;
        bool shown = false;
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            poll.stop();
            shown = true;
            for (QAction* action : menu->actions())
                if (action->text() == QString::fromUtf8(entry) && action->isEnabled()) {
                    menu->setActiveAction(action);
                    chosen = true;
                }
            Press(menu, chosen ? Qt::Key_Return : Qt::Key_Escape);
        });
        poll.start();
        tree->scrollTo(node);
        const QPoint at = tree->visualRect(node).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &event);
        poll.stop();
        EXPECT_TRUE(shown) << "no menu for " << entry;
        EXPECT_TRUE(chosen) << entry;
    }
    // The node of a tree view that shows the text.
    static QModelIndex NodeOf(QTreeView* tree, const CString& text, const QModelIndex& under = {})
    {
        const QAbstractItemModel* model = tree ? tree->model() : nullptr;
        for (int row = 0; model && row < model->rowCount(under); ++row) {
            const QModelIndex index = model->index(row, 0, under);
            if (index.data().toString().toStdString() == text.ToUtf8())
                return index;
            if (QModelIndex found = NodeOf(tree, text, index); found.isValid())
                return found;
        }
        return {};
    }
    // A ribbon button, pressed once it is offered.
    std::function<void()> Command(UINT id)
    {
        return [this, id] {
            m_frame->UpdateCommandUI();
            QAction* button = m_frame->GetRibbonBar()->FindCommand(id);
            ASSERT_NE(button, nullptr) << id;
            ASSERT_TRUE(button->isEnabled()) << id;
            button->trigger();
        };
    }

    std::vector<WindowStep> Windows();

    // The program's window, opened from the program pane and in front.
    CLadderViewWnd* OpenProgram(const char* name)
    {
        auto* tree = m_frame->findChild<QTreeView*>("programTree");
        EXPECT_NE(tree, nullptr);
        if (!tree)
            return nullptr;
        const QModelIndex found = NodeOf(tree, name);
        EXPECT_TRUE(found.isValid()) << name;
        DoubleClick(tree, found);
        CChildFrame* child = m_frame->MDIGetActive();
        auto* window = child ? dynamic_cast<CLadderViewWnd*>(child->widget()) : nullptr;
        EXPECT_NE(window, nullptr) << name;
        return window;
    }
    // A line typed at the ladder view: its first key in the view opens the
    // entry window, the rest goes into the window's field, then Enter.
    void Type(CLadderViewWnd* window, const std::string& line)
    {
        const int met = With(
            [&](QDialog& dialog) {
                if (!IsA(dialog, "CInputInstructionDialog"))
                    return m_inner ? m_inner(dialog) : int(QDialog::Rejected);
                dialog.show();
                auto* edit = dialog.findChild<QLineEdit*>();
                EXPECT_NE(edit, nullptr);
                if (!edit)
                    return int(QDialog::Rejected);
                TypeKeys(edit, line.substr(1));
                EXPECT_EQ(edit->text().toStdString(), line);
                Press(edit, Qt::Key_Return);
                EXPECT_FALSE(dialog.isVisible()) << line << " refused";
                if (dialog.isVisible())
                    Press(edit, Qt::Key_Escape);
                return dialog.result();
            },
            [&] { Press(window, QtKeyOf(line[0]), QString(QChar(line[0]))); });
        EXPECT_GE(met, 1) << line;
    }

    // The download command with every program chosen, waited for; the
    // choice pictured when named.
    void Download(const char* picture = nullptr)
    {
        m_box.Expect(IDNO); // no restart: the round goes on with the controller stopped
        const int met = With(
            [&](QDialog& dialog) {
                if (auto* select = dynamic_cast<CDownloadSelProgDlg*>(&dialog)) {
                    select->OnAllSel();
                    if (picture)
                        Shot(select, picture);
                    select->OnOK();
                    return dialog.result();
                }
                if (auto* progress = dynamic_cast<CTransferProgressDialog*>(&dialog)) {
                    EXPECT_TRUE(Pump([&] { return !progress->IsBusy(); }));
                    return dialog.result();
                }
                ADD_FAILURE() << "a window nobody expected: " << dialog.metaObject()->className();
                return int(QDialog::Rejected);
            },
            Command(2053));
        EXPECT_EQ(met, 2);
    }

    static constexpr const char* kCommKey = "Software\\KR\\KRPLC\\CustomDLL\\Zo";
    krsim::CControllerSim sim;
    ScriptedMessageBox m_box;
    NewProjectAnswer m_project;
    kr::ModalRunner m_previousRunner;
    std::function<int(QDialog&)> m_answer;
    // Answers the windows a window opens in its turn (the motion-control list).
    std::function<int(QDialog&)> m_inner;
    int m_met = 0;
    int m_shots = 0;
    CKRMXMainApp* m_app = nullptr;
    CMainFrame* m_frame = nullptr;
};

// The configuration windows, in the order the round opens them. A window
// joins with one entry: where it opens, what is changed, where it is found.
std::vector<MainWindowAcceptance::WindowStep> MainWindowAcceptance::Windows()
{
    std::vector<WindowStep> windows;

    // The scan: a constant scan time of 2.5 ms.
    windows.push_back({
        "scan_time",
        Command(2991),
        [this](QDialog& dialog) {
            dialog.findChild<QCheckBox*>()->setChecked(true);
            dialog.findChild<QLineEdit*>()->setText("2.5");
            Shot(&dialog, "scan_time");
            ClickOk(dialog);
        },
        [](CKRMXMainApp& app) {
            EXPECT_EQ(app.m_ParamTable.ScanExecuteMode, 1);
            EXPECT_EQ(app.m_ParamTable.ScanCycTime, 2500);
        },
        [](const Held& held) {
            const std::string scan = Section(held.Part("PROJECT.KRProj"), "ScanParameter");
            EXPECT_EQ(Section(scan, "ScanExecuteMode"), "1");
            EXPECT_EQ(Section(scan, "ScanCycTime"), "2500");
        },
    });

    // The device ranges: 4096 W devices.
    windows.push_back({
        "device_ranges",
        Command(2993),
        [this](QDialog& dialog) {
            QLineEdit* w = RangeBox(dialog, "W");
            ASSERT_NE(w, nullptr);
            w->setText("4096");
            emit w->editingFinished();
            Shot(&dialog, "device_ranges");
            ClickOk(dialog);
        },
        [](CKRMXMainApp& app) { EXPECT_EQ(app.m_DeviceAreas.OmNum.Num[OmW], 4096u); },
        [](const Held& held) { EXPECT_EQ(Section(held.Part("VariMem.aoc"), "OmNumW"), "4096"); },
    });

    // The interrupts: I5 at priority 1.
    windows.push_back({
        "interrupts",
        TreeNode(IDS_PARA_INTERRUPT_GROUP, IDS_PARA_INTERRUPT),
        [this](QDialog& d) {
            auto* dialog = dynamic_cast<CInterruptDialog*>(&d);
            ASSERT_NE(dialog, nullptr) << d.metaObject()->className();
            TypeInto(dialog->GridView()->Grid(), 6, 2, "1");
            Shot(dialog, "interrupts");
            dialog->OnOK();
        },
        [](CKRMXMainApp& app) {
            EXPECT_EQ(app.m_Interrupts.Priority[5], 1);
            EXPECT_EQ(app.m_Interrupts.Priority[4], 3);
        },
        [](const Held& held) {
            EXPECT_TRUE(held.Has("PROJECT.KRProj", "<Priority><No>5</No><Value>1</Value></Priority>"))
                << Section(held.Part("PROJECT.KRProj"), "InterruptPriority");
        },
    });

    // The function settings: function 0 named SCALE.
    windows.push_back({
        "function_settings",
        Command(2076),
        [this](QDialog& d) {
            auto* dialog = dynamic_cast<CFuncSettingsDialog*>(&d);
            ASSERT_NE(dialog, nullptr) << d.metaObject()->className();
            TypeInto(dialog->GridView()->Grid(), 1, 1, "scale");
            Shot(dialog, "function_settings");
            dialog->OnOK();
        },
        [](CKRMXMainApp& app) { EXPECT_EQ(app.m_FuncSettings[0].Name, "SCALE"); },
        [](const Held& held) {
            EXPECT_TRUE(held.Has("PROJECT.KRProj", "<Func><Name>SCALE</Name>"))
                << Section(held.Part("PROJECT.KRProj"), "FuncInfo");
        },
    });

    // The Ethernet port: the controller's address, an active link object
    // and a Modbus mapping of input registers, one page each.
    windows.push_back({
        "ethernet",
        TreeNode(IDS_PARA_COMM, IDS_PARA_ETHERNET),
        [this](QDialog& dialog) {
            Child<QSpinBox>(dialog, "address3")->setValue(77);
            Shot(&dialog, "ethernet_general");
            auto* tabs = dialog.findChild<QTabWidget*>();
            ASSERT_NE(tabs, nullptr);
            tabs->setCurrentIndex(1);
            CCellGrid& links = Child<kr::CCellGridView>(dialog, "linkObjects")->Grid();
            TypeInto(links, 2, 1, "ACTIVE DEV");
            TypeInto(links, 2, 6, "192.168.1.50");
            TypeInto(links, 2, 7, "9000");
            Shot(&dialog, "ethernet_links");
            tabs->setCurrentIndex(2);
            // Entry 13 of the input registers: D1000, from address 100, 20 registers.
            CCellGrid& map = Child<kr::CCellGridView>(dialog, "modbusMap")->Grid();
            TypeInto(map, 37, 4, "d1000");
            TypeInto(map, 38, 4, "100");
            TypeInto(map, 39, 4, "20");
            Shot(&dialog, "ethernet_modbus");
            ClickOk(dialog);
            // The next online operation goes to the address set. The
            // simulator answers on the loopback, which no controller's port
            // may be given: the link is pointed back at it.
            EXPECT_EQ(ReadRegString(HKEY_CURRENT_USER, kCommKey, "IPAddr"), "192.168.1.77");
            WriteRegString(HKEY_CURRENT_USER, kCommKey, "IPAddr", "127.0.0.1");
        },
        [](CKRMXMainApp& app) {
            EXPECT_EQ(app.m_PlcDev.Ethernet.IpAddr, "192.168.1.77");
            EXPECT_EQ(app.m_PlcDev.LinkObj.Obj[1],
                      (LinkObject{"ACTIVE DEV", "Socket Link", "TCP", "", "192.168.1.50", "9000"}));
            EXPECT_EQ(app.m_EthernetMap.Row[MdbRegiInput][12], (ModbusMatchRow{"D1000", "100", "20"}));
        },
        [](const Held& held) {
            const std::string ethernet = Section(held.Part("PLC.dev"), "Ethernet");
            EXPECT_EQ(Section(ethernet, "IpAddr"), "192.168.1.77");
            EXPECT_NE(ethernet.find("<LinkIpAddr>192.168.1.50</LinkIpAddr><LinkPort>9000</LinkPort>"),
                      std::string::npos)
                << ethernet;
            const std::string inputs = Section(Section(held.Part("Modbus.prot"), "Ethernet"), "RegiInput");
            EXPECT_NE(inputs.find("<OM>D1000</OM><ModbusOM>100</ModbusOM><Points>20</Points>"), std::string::npos)
                << inputs;
        },
    });

    // Serial port 1: a Modbus RTU slave at station 9.
    windows.push_back({
        "serial_port_1",
        TreeNode(IDS_PARA_SERIAL, IDS_PARA_SERIAL_1),
        [this](QDialog& dialog) {
            auto* role = Child<QComboBox>(dialog, "role");
            ASSERT_NE(role, nullptr);
            role->setCurrentIndex(1);
            emit role->activated(1);
            Child<QLineEdit>(dialog, "station")->setText("9");
            Child<QComboBox>(dialog, "baudRate")->setCurrentIndex(1);
            Shot(&dialog, "serial_port_1");
            ClickOk(dialog);
        },
        [](CKRMXMainApp& app) {
            EXPECT_EQ(app.m_PlcDev.RtuBasic.Port[0].CommType, RoleRtuSlave);
            EXPECT_EQ(app.m_PlcDev.RtuBasic.Port[0].BaudRate, 1);
            EXPECT_EQ(app.m_PlcDev.RtuInnate.Port[0].LocNo, 9);
        },
        [](const Held& held) {
            // The first port's records come first.
            const std::string plc = held.Part("PLC.dev");
            const std::string port = Section(Section(plc, "Serial"), "NewBasicInfo");
            EXPECT_EQ(Section(port, "ComPortNumber"), "1");
            EXPECT_EQ(Section(port, "CommType"), "1");
            EXPECT_EQ(Section(port, "BaudRate"), "19200");
            const std::string station = Section(Section(plc, "MdbUse"), "NewInherentInfo");
            EXPECT_EQ(Section(station, "ComPortNumber"), "1");
            EXPECT_EQ(Section(station, "LocNo"), "9");
        },
    });

    // The I/O module: an input filter of 25 on X0.
    windows.push_back({
        "io_module",
        TreeNode(IDS_PARA_COMM, IDS_PARA_IO_MODULE),
        [this](QDialog& dialog) {
            Child<QLineEdit>(dialog, "1638")->setText("25");
            Shot(&dialog, "io_module");
            Child<QPushButton>(dialog, "1")->click();
        },
        [](CKRMXMainApp& app) {
            ASSERT_NE(app.m_NodeData.IOModule, nullptr);
            EXPECT_EQ(app.m_NodeData.IOModule->Smoothing[0], 25);
        },
        [](const Held& held) { EXPECT_EQ(Section(Section(held.Part("PLC.dev"), "SIO"), "SmoothingX0"), "25"); },
    });

    // The comment list: X0 is the start switch.
    windows.push_back({
        "comment_list",
        Command(2036),
        [this](QDialog& dialog) {
            auto* grid = Child<kr::CCellGridView>(dialog, QString::number(CCommentListEdit::IDC_GRID));
            ASSERT_NE(grid, nullptr);
            // The list opens on the first device's comment.
            EXPECT_EQ(Child<QLineEdit>(dialog, QString::number(CCommentListEdit::IDC_OPERAND))->text(), "X0");
            TypeInto(grid->Grid(), grid->Grid().GetRow(), grid->Grid().GetCol(), CString::FromUtf8("启动"));
            Shot(&dialog, "comment_list");
            Child<QPushButton>(dialog, "1")->click();
        },
        [](CKRMXMainApp& app) { EXPECT_EQ(app.m_pCoupler->GetComment("X0", 1), CString::FromUtf8("启动")); },
        [](const Held& held) { EXPECT_TRUE(held.Has("LdrCmt.tdb", "启动")); },
    });

    // The task pages: MAIN1 waits 5 ms before its scan, set through the
    // program list of the program pane's menu.
    windows.push_back({
        "task_pages",
        [this] {
            auto* tree = m_frame->findChild<QTreeView*>("programTree");
            ASSERT_NE(tree, nullptr);
            ChooseFromMenu(tree, tree->model()->index(0, 0), "程序列表...");
        },
        [this](QDialog& dialog) {
            if (auto* list = dynamic_cast<CCreateProgDialog*>(&dialog)) {
                auto* programs = Child<kr::CListCtrlView>(*list, "programs");
                programs->setCurrentIndex(programs->model()->index(0, 0));
                Child<QPushButton>(*list, "modify")->click();
                Shot(list, "program_list_modified");
                Child<QPushButton>(*list, "ok")->click();
                return;
            }
            auto* task = dynamic_cast<CTaskNewDialog*>(&dialog);
            ASSERT_NE(task, nullptr) << dialog.metaObject()->className();
            ASSERT_EQ(task->GetShownPage(), task->GetScanPage());
            task->GetScanPage()->PreDelay()->setText("5");
            Shot(task, "task_pages");
            task->OnOK();
        },
        [](CKRMXMainApp& app) {
            ASSERT_EQ(app.m_TaskList.size(), 1u);
            EXPECT_EQ(app.m_TaskList[0].PreDelayTime, 5);
        },
        [](const Held& held) {
            const std::string task = Section(held.Part("Task.Info"), "Task");
            EXPECT_EQ(Section(task, "ProgName"), "MAIN1");
            EXPECT_EQ(Section(task, "PreDelayTime"), "5");
        },
        2,
    });

    // The device memory: a new block from the parameter pane's menu, D0 = 12.
    windows.push_back({
        "device_memory",
        [this] {
            ChooseFromMenu(ParameterTree(), NodeOf(ParameterTree(), T(IDS_PARA_MEMORY_LIST)), "新建存储器");
            ASSERT_EQ(m_app->m_DeviceMemory[0].MemoryNo, 1);
            DoubleClickNode(T(IDS_PARA_MEMORY_LIST), m_app->m_DeviceMemory[0].MemoryName);
        },
        [this](QDialog& d) {
            auto* dialog = dynamic_cast<CDeviceMemoryDialog*>(&d);
            ASSERT_NE(dialog, nullptr) << d.metaObject()->className();
            CCellGrid& grid = dialog->GridView()->Grid();
            ASSERT_EQ(grid.GetTextMatrix(1, 0), "D0");
            TypeInto(grid, 1, 1, "12");
            Shot(dialog, "device_memory");
            dialog->OnOK();
        },
        [](CKRMXMainApp& app) {
            ASSERT_EQ(app.m_DeviceMemory[0].Items.size(), 1u);
            EXPECT_EQ(app.m_DeviceMemory[0].Items[0], (DeviceMemoryItem{0, "D", 1, {{0, 1, {12}}}}));
        },
        [](const Held& held) {
            // The last run of the file: D0, one value, 12.
            const std::string file = held.Part("DeviceMemory.dm");
            const std::string run("\x00\x00\x00\x00\x01\x00\x00\x00\x0C\x00", 10);
            EXPECT_EQ(file.substr(file.size() < run.size() ? 0 : file.size() - run.size()), run);
        },
    });

    // The initial values: D0 and D1 taken from that block and applied.
    windows.push_back({
        "initial_values",
        [this] {
            ChooseFromMenu(ParameterTree(), NodeOf(ParameterTree(), T(IDS_PARA_INITVAL_LIST)), "新建初始值");
            ASSERT_EQ(m_app->m_DeviceInitVal.InitValNo, 1);
            DoubleClickNode(T(IDS_PARA_INITVAL_LIST), m_app->m_DeviceInitVal.InitValName);
        },
        [this](QDialog& d) {
            auto* dialog = dynamic_cast<CDeviceInitValDialog*>(&d);
            ASSERT_NE(dialog, nullptr) << d.metaObject()->className();
            dialog->MemoryBox()->setCurrentIndex(0);
            CCellGrid& grid = dialog->GridView()->Grid();
            TypeInto(grid, 1, CDeviceInitValEdit::ColFirst, "d0");
            TypeInto(grid, 1, CDeviceInitValEdit::ColCount, "2");
            EXPECT_EQ(grid.GetTextMatrix(1, CDeviceInitValEdit::ColLast), "D1");
            m_box.Expect(IDOK);
            dialog->ApplyButton()->click();
            EXPECT_EQ(m_box.Last().stringId, static_cast<UINT>(IDS_INITVAL_WRITTEN));
            Shot(dialog, "initial_values");
            dialog->OnOK();
        },
        [](CKRMXMainApp& app) {
            EXPECT_EQ(app.m_InitValApply, 1);
            ASSERT_EQ(app.m_DeviceInitVal.Ranges.size(), 1u);
            EXPECT_EQ(app.m_DeviceInitVal.Ranges[0], (DeviceData{0, "", "D0", "D1", 2}));
        },
        [](const Held& held) {
            const std::string file = held.Part("DeviceInitVal.iv");
            EXPECT_EQ(file.substr(file.size() < 4 ? 0 : file.size() - 4), std::string("\x0C\x00\x00\x00", 4));
        },
    });

    // A CAN axis: axis 102 counts in electronic gear units of 3/4, set from
    // its list.
    windows.push_back({
        "can_axis",
        TreeNode(IDS_PARA_CAN_AXES_GROUP, IDS_PARA_CAN_AXES),
        [this](QDialog& dialog) {
            using E = CCanAxisEdit;
            if (auto* list = dynamic_cast<CCanNetWnd*>(&dialog)) {
                list->ListView()->setCurrentIndex(list->ListView()->model()->index(1, 0));
                list->OkButton()->click();
                Shot(list, "can_axes");
                list->reject();
                return;
            }
            auto* axis = dynamic_cast<CCanNetAxis*>(&dialog);
            ASSERT_NE(axis, nullptr) << dialog.metaObject()->className();
            EXPECT_EQ(axis->Box(E::IDC_AXIS_NO)->currentText(), "102");
            axis->Box(E::IDC_UNIT)->setCurrentIndex(1);
            axis->Field(E::IDC_DEN)->setText("3");
            axis->Field(E::IDC_NUM)->setText("4");
            // The home switch and the limits are inputs every axis names.
            axis->Field(E::IDC_DOG)->setText("20");
            axis->Field(E::IDC_FOR_LIMIT)->setText("21");
            axis->Field(E::IDC_REV_LIMIT)->setText("22");
            Shot(axis, "can_axis");
            axis->OnOK();
        },
        [](CKRMXMainApp& app) {
            const AxisInfo& axis = app.m_CanNet.Axis[1];
            EXPECT_EQ(axis.UnitType, 1);
            EXPECT_EQ(axis.Den, 3u);
            EXPECT_EQ(axis.Num, 4u);
        },
        [](const Held& held) {
            const std::string part = held.Part("cannet.prot");
            const size_t at = part.find("<AxisNo>102</AxisNo>");
            ASSERT_NE(at, std::string::npos) << part.substr(0, 400);
            const std::string axis = part.substr(at, part.find("</AXIS>", at) - at);
            EXPECT_EQ(Section(axis, "Den"), "3") << axis;
            EXPECT_EQ(Section(axis, "Num"), "4") << axis;
            EXPECT_EQ(Section(axis, "UnitType"), "1") << axis;
        },
        2,
    });

    // A CAN axis group: group 703 interpolates axes 101 and 103.
    windows.push_back({
        "can_axis_group",
        TreeNode(IDS_PARA_CAN_GROUPS_GROUP, IDS_PARA_CAN_AXIS_GROUPS),
        [this](QDialog& dialog) {
            using E = CCanGroupEdit;
            if (auto* list = dynamic_cast<CCanNetWnd*>(&dialog)) {
                list->ListView()->setCurrentIndex(list->ListView()->model()->index(2, 0));
                list->OkButton()->click();
                Shot(list, "can_axis_groups");
                list->reject();
                return;
            }
            auto* group = dynamic_cast<CCanNetAxisGrop*>(&dialog);
            ASSERT_NE(group, nullptr) << dialog.metaObject()->className();
            EXPECT_EQ(group->Box(E::IDC_GROUP_NO)->currentText(), "703");
            group->Box(E::IDC_IN_USE)->setCurrentIndex(1);
            group->Box(E::IDC_AXIS_X)->setCurrentIndex(1);
            group->Box(E::IDC_AXIS_Y)->setCurrentIndex(3);
            Shot(group, "can_axis_group");
            group->OnOK();
        },
        [](CKRMXMainApp& app) {
            EXPECT_EQ(app.m_CanNet.Group[2], (AxisGroupInfo{703, 1, 101, 103, 0}));
        },
        [](const Held& held) {
            const std::string part = held.Part("cannet.prot");
            EXPECT_NE(part.find("<GrpNo>703</GrpNo><AxisGropEnable>1</AxisGropEnable><AxisX>101</AxisX>"
                                "<AxisY>103</AxisY>"),
                      std::string::npos);
        },
        2,
    });

    // A variable table, new from the parameter pane's menu: Pump1 on M10.
    // It is the project's: the controller has no variable tables.
    windows.push_back({
        "variable_table",
        [this] {
            ChooseFromMenu(ParameterTree(), NodeOf(ParameterTree(), T(IDS_PARA_VARI_LIST)), "新建变量表");
            ASSERT_EQ(m_app->m_VariInfo.size(), 1u);
            const CString path =
                kr::JoinPath(m_app->GetProjectDataPath(), m_app->m_VariInfo.begin()->first + CVariableDoc::kExtension);
            CVariableDoc* doc = m_app->GetVariableTemplate().FindDocument(path);
            ASSERT_NE(doc, nullptr);
            auto* view = dynamic_cast<CVariableView*>(doc->GetFirstView());
            ASSERT_NE(view, nullptr);
            CCellGrid& grid = view->Grid();
            for (const auto& [col, text] :
                 std::vector<std::pair<int, const char*>>{{CVariableView::ColClass, "VAR"},
                                                          {CVariableView::ColName, "Pump1"},
                                                          {CVariableView::ColType, "BOOL"},
                                                          {CVariableView::ColDevice, "M10"}}) {
                ASSERT_TRUE(grid.OnClickGrid(1, col));
                grid.OnUpdateEdit(text);
                grid.PreTranslateKey(CellKey::Enter);
            }
            Shot(m_frame, "variable_table");
        },
        nullptr,
        [](CKRMXMainApp& app) {
            ASSERT_EQ(app.m_VariInfo.size(), 1u);
            const tagVariInfo& row = app.m_VariInfo.begin()->second[1];
            EXPECT_EQ(row.VariCLASS, "VAR");
            EXPECT_EQ(row.VariLNAME, "Pump1");
            EXPECT_EQ(row.VariDATA, "BOOL");
            EXPECT_EQ(row.VariOM, "M10");
        },
        nullptr,
        0,
    });

    return windows;
}

TEST_F(MainWindowAcceptance, EveryConfigurationWindowFromTheMainWindowToTheController)
{
    const std::vector<WindowStep> windows = Windows();
    {
        CKRMXMainApp app(KR_BIN_DIR);
        ASSERT_TRUE(app.InitInstance({}));
        m_app = &app;
        m_frame = app.GetMainFrame();
        m_frame->setGeometry(0, 0, 1280, 800);
        m_frame->show();

        // File > New: the project, its model and folder, and one program.
        m_project.name = "Demo";
        m_project.model = "LQ60E";
        m_project.folder = m_location.ToUtf8();
        m_project.programs = {{"MAIN1", "1", 1}};
        m_project.filled = [this](QDialog& dialog) {
            Shot(&dialog,
                 dynamic_cast<CNewWindow*>(&dialog)              ? "new_project"
                     : dynamic_cast<CCreateProgDialog*>(&dialog) ? "program_list"
                                                                 : "new_program");
        };
        With([this](QDialog& dialog) { return AnswerProjectDialog(dialog, m_project); }, Command(ID_FILE_NEW));
        ASSERT_EQ(app.m_ProjTitle, "Demo");
        ASSERT_EQ(app.m_TaskList.size(), 1u);
        m_project.filled = nullptr;

        // The ladder, typed at the keyboard.
        CLadderViewWnd* window = OpenProgram("MAIN1");
        ASSERT_NE(window, nullptr);
        CKRMXMainView* view = window->GetView();
        auto* doc = dynamic_cast<CKRMXMainDoc*>(view->GetDocument());
        ASSERT_NE(doc, nullptr);
        for (const char* line : {"ld x0", "out y0", "ld m5", "mov d0 d1"})
            Type(window, line);
        Press(window, Qt::Key_Left);
        for (const char* line : {"p5", "ld x1", "out y1"})
            Type(window, line);
        EXPECT_EQ(BlockText(doc->m_pContactMemZoneArray),
                  (std::vector<std::string>{"|[X0] - - - - - - - - - - (Y0)", "|[M5] - - - - - - - - {MOV D0 D1}",
                                            "P5: |[X1] - - - - - - - - - - (Y1)", "|- - - - - - - - - - - #{END}"}));
        Press(window, Qt::Key_F4);
        Shot(m_frame, "program");

        // Each configuration window: opened, one value changed, OK.
        for (const WindowStep& step : windows) {
            SCOPED_TRACE(step.name);
            m_box.Clear();
            EXPECT_EQ(With(
                          [&](QDialog& dialog) {
                              step.change(dialog);
                              return dialog.result();
                          },
                          step.open),
                      step.windows);
            EXPECT_TRUE(m_box.ScriptDone());
        }

        // Saved, and the program ends.
        m_box.Clear();
        Command(ID_FILE_SAVE)();
        EXPECT_EQ(doc->IsModified(), 0);
        app.ExitInstance();
        m_app = nullptr;
        m_frame = nullptr;
    }

    CKRMXMainApp app(KR_BIN_DIR);
    ASSERT_TRUE(app.InitInstance({Archive()}));
    m_app = &app;
    m_frame = app.GetMainFrame();
    m_frame->setGeometry(0, 0, 1280, 800);
    m_frame->show();
    ASSERT_EQ(app.m_ProjTitle, "Demo");
    // The project opened again holds what each window set.
    for (const WindowStep& step : windows) {
        SCOPED_TRACE(step.name);
        step.kept(app);
    }

    // Downloaded: the controller holds what each window set.
    CLadderViewWnd* window = OpenProgram("MAIN1");
    ASSERT_NE(window, nullptr);
    CKRMXMainView* view = window->GetView();
    auto* doc = dynamic_cast<CKRMXMainDoc*>(view->GetDocument());
    ASSERT_NE(doc, nullptr);
    m_box.Clear();
    Download("download_selection");
    EXPECT_TRUE(m_box.ScriptDone());
    const Held held(sim);
    for (const WindowStep& step : windows) {
        SCOPED_TRACE(step.name);
        if (step.sent)
            step.sent(held);
    }

    // The program window's own windows, each opened where the user opens
    // it: what is done in it, and what that did.
    struct ProgramStep {
        const char* name;
        std::function<void()> open;
        // Meets the modal window that opens; null for a window that is not
        // modal, which open uses itself.
        std::function<int(QDialog&)> use;
        std::function<void()> done;
    };
    auto cursor = [view](int column, int row) {
        view->m_CursorColumn = column;
        view->m_CursorRow = row;
    };
    std::vector<std::string> rows;
    std::vector<std::string> before;
    int shownWidth = 0;
    int items = 0;
    const ProgramStep programSteps[] = {
        // A device search: the next use of M5 from the top.
        {"device_search",
         [&] {
             cursor(1, 0);
             Command(2082)();
             QDialog* search = nullptr;
             for (QWidget* top : QApplication::topLevelWidgets())
                 if (top->objectName() == "OperandSearch" && top->isVisible())
                     search = qobject_cast<QDialog*>(top);
             ASSERT_NE(search, nullptr);
             Child<QLineEdit>(*search, "text")->setText("M5");
             Child<QPushButton>(*search, "search")->click();
             Shot(search, "device_search");
             search->close();
         },
         nullptr,
         [&] {
             EXPECT_EQ(view->m_CursorRow, 1);
             EXPECT_EQ(view->m_CursorColumn, 1);
         }},
        // The contacts and coils of Y0.
        {"contact_coil_list", Command(2023),
         [&](QDialog& dialog) {
             auto& list = dynamic_cast<CContactCoilList&>(dialog);
             list.DeviceEdit()->setText("Y0");
             list.SearchButton()->click();
             rows.clear();
             for (int r = 0; r < list.List().GetItemCount(); ++r)
                 rows.push_back(list.List().GetItemText(r, 0).ToUtf8());
             Shot(&dialog, "contact_coil_list");
             return int(QDialog::Rejected);
         },
         [&] { EXPECT_EQ(rows, std::vector<std::string>{"0"}) << "the coil at step 0"; }},
        // The use of three devices from D0.
        {"used_operand_list", Command(2024),
         [&](QDialog& dialog) {
             auto& list = dynamic_cast<CUseOmListDlg&>(dialog);
             list.DeviceEdit()->setText("D0");
             list.CountEdit()->setText("3");
             list.SearchButton()->click();
             rows.clear();
             for (int r = 0; r < list.List().GetItemCount(); ++r)
                 rows.push_back(list.List().GetItemText(r, 0).ToUtf8() + "|" + list.List().GetItemText(r, 1).ToUtf8());
             Shot(&dialog, "used_operand_list");
             return int(QDialog::Rejected);
         },
         [&] {
             EXPECT_EQ(rows, (std::vector<std::string>{"D0|1", "D1|1", "D2|0"}));
         }},
        // A jump to pointer P5.
        {"pointer_jump",
         [&] {
             cursor(1, 0);
             Command(2089)();
         },
         [&](QDialog& dialog) {
             auto& jump = dynamic_cast<CJumpDlg&>(dialog);
             jump.NumberEdit()->setText("5");
             Shot(&dialog, "pointer_jump");
             jump.JumpButton()->click();
             return int(QDialog::Rejected);
         },
         [&] { EXPECT_EQ(view->m_CursorRow, 2); }},
        // Wider columns, in the view and the next time the options open.
        {"options", Command(2074),
         [&](QDialog& dialog) {
             auto& options = dynamic_cast<COptionDialog&>(dialog);
             options.WidthSlider()->setValue(80);
             options.Tabs()->setCurrentIndex(1);
             Shot(&options, "options");
             options.OnOK();
             return options.result();
         },
         [&] {
             EXPECT_EQ(app.m_ColumnWidth, 80);
             EXPECT_EQ(view->GetColumnWidth(), 80);
             EXPECT_EQ(With(
                           [&](QDialog& dialog) {
                               shownWidth = dynamic_cast<COptionDialog&>(dialog).WidthSlider()->value();
                               dialog.reject();
                               return dialog.result();
                           },
                           Command(2074)),
                       1);
             EXPECT_EQ(shownWidth, 80);
         }},
        // A remark on Y0's statement.
        {"remark",
         [&] {
             cursor(1, 0);
             Command(2039)();
         },
         [&](QDialog& dialog) {
             EXPECT_TRUE(IsA(dialog, "CRemarkDlg")) << dialog.metaObject()->className();
             for (QLineEdit* edit : dialog.findChildren<QLineEdit*>())
                 if (!edit->isReadOnly())
                     edit->setText(QString::fromUtf8("运转灯"));
             Shot(&dialog, "remark");
             ClickOk(dialog);
             return dialog.result();
         },
         [&] {
             CContact* output = doc->GetContact(doc->GetColumns(), 0);
             ASSERT_NE(output, nullptr);
             EXPECT_EQ(output->GetNote(), CString::FromUtf8("运转灯"));
         }},
        // A motion-control instruction: MCLIN typed, its item made in the
        // list with New, chosen, OK; then converted like any other.
        {"motion_instruction",
         [&] {
             cursor(1, 3);
             Type(window, "ld m0");
             m_inner = [&](QDialog& dialog) {
                 if (auto* item = dynamic_cast<CMotionItemDialog*>(&dialog)) {
                     ++items;
                     item->PositionText(kr::motion::PosX)->setText("100");
                     item->PositionText(kr::motion::PosY)->setText("200");
                     Shot(item, "motion_item");
                     item->OnOK();
                     return item->result();
                 }
                 auto* list = dynamic_cast<CMcInstructionDialog*>(&dialog);
                 EXPECT_NE(list, nullptr) << dialog.metaObject()->className();
                 if (!list)
                     return int(QDialog::Rejected);
                 Child<QPushButton>(*list, QString::number(CMcInstructionDialog::IDC_NEW))->click();
                 EXPECT_EQ(list->List()->rowCount(), 1);
                 list->List()->selectRow(0);
                 Shot(list, "motion_list");
                 ClickOk(*list);
                 return list->result();
             };
             Type(window, "mclin");
             m_inner = nullptr;
             Press(window, Qt::Key_F4);
         },
         nullptr,
         [&] {
             EXPECT_EQ(items, 1);
             EXPECT_EQ(BlockText(doc->m_pContactMemZoneArray)[3], "|[M0] - - - - {MCLIN K0 K701 K100 K200 M0 D0}");
             ASSERT_EQ(app.m_CanNet.Mclin.Items.size(), 1u);
             EXPECT_EQ(app.m_CanNet.Mclin.Items[0].GrpNo, 701);
             EXPECT_FALSE(doc->GetContactMemZone(3)->IsModified());
             EXPECT_FALSE(doc->GetContactMemZone(3)->GetCode()->IsEmpty());
         }},
        // Every contact of X1 turned into a break contact, without asking.
        {"contact_replace",
         [&] {
             before = BlockText(doc->m_pContactMemZoneArray);
             Command(2032)();
         },
         [&](QDialog& dialog) {
             auto& replace = dynamic_cast<CContactAllReplace&>(dialog);
             replace.DeviceEdit()->setText("x1");
             replace.ConfirmBox()->setChecked(false);
             Shot(&replace, "contact_replace");
             m_box.Expect(IDYES); // replace?
             m_box.Expect(IDOK);  // done
             replace.ReplaceButton()->click();
             return replace.result();
         },
         [&] {
             std::vector<std::string> want = before;
             want[2] = "P5: |[/X1] - - - - - - - - - - (Y1)";
             EXPECT_EQ(BlockText(doc->m_pContactMemZoneArray), want);
             before = want;
         }},
        // D0 and D1 renumbered from D100 in every step, then undone in one.
        {"operand_replace", Command(2033),
         [&](QDialog& dialog) {
             auto& replace = dynamic_cast<COmReplaceDlg&>(dialog);
             replace.SourceStartEdit()->setText("d0");
             replace.SourceEndEdit()->setText("d1");
             replace.DestinationEdit()->setText("d100");
             replace.WithoutAskingBox()->setChecked(true);
             replace.AllStepsRadio()->click();
             m_box.Expect(IDYES);
             m_box.Expect(IDOK);
             replace.ReplaceButton()->click();
             EXPECT_NE(replace.result(), QDialog::Accepted) << "the window stays for the next run";
             Shot(&replace, "operand_replace");
             return int(QDialog::Rejected);
         },
         [&] {
             const std::vector<std::string> replaced = BlockText(doc->m_pContactMemZoneArray);
             EXPECT_EQ(replaced[1], "|[M5] - - - - - - - - {MOV D100 D101}");
             EXPECT_EQ(replaced[3], "|[M0] - - - - {MCLIN K0 K701 K100 K200 M0 D100}");
             Shot(m_frame, "operand_replaced");
             Command(ID_EDIT_UNDO)();
             EXPECT_EQ(BlockText(doc->m_pContactMemZoneArray), before);
         }},
        // The device panes of the view tab: the uses of Y0 and Y1, and where
        // X1 stands, now a break contact.
        {"device_panes",
         [&] {
             for (UINT pane : {ID_VIEW_DEVICE_USE, ID_VIEW_DEVICE_CROSS}) {
                 Command(pane)();
                 CDeviceSearchPane* shown = pane == ID_VIEW_DEVICE_USE
                     ? static_cast<CDeviceSearchPane*>(m_frame->GetDeviceUseWnd())
                     : m_frame->GetDeviceCrossWnd();
                 ASSERT_NE(shown, nullptr);
                 ASSERT_TRUE(shown->IsPaneVisible());
                 QLineEdit* edit = shown->GetDeviceEdit();
                 edit->clear();
                 TypeKeys(edit, pane == ID_VIEW_DEVICE_USE ? "y0" : "x1");
                 Press(edit, Qt::Key_Return);
                 shown->raise();
                 Shot(m_frame, pane == ID_VIEW_DEVICE_USE ? "device_use" : "device_cross");
             }
         },
         nullptr,
         [&] {
             CCellGrid& uses = m_frame->GetDeviceUseWnd()->GetSearch().Grid();
             EXPECT_EQ(uses.GetTextMatrix(1, 0), "Y0");
             EXPECT_EQ(uses.GetTextMatrix(1, 1), "1");
             EXPECT_EQ(uses.GetTextMatrix(2, 0), "Y1");
             EXPECT_EQ(uses.GetTextMatrix(2, 1), "1");
             CCellGrid& cross = m_frame->GetDeviceCrossWnd()->GetSearch().Grid();
             ASSERT_EQ(cross.GetRows(), 2);
             EXPECT_EQ(cross.GetTextMatrix(1, CDeviceUseSearch::CrossColSymbol).ToUtf8(), "常闭触点");
         }},
    };
    for (const ProgramStep& step : programSteps) {
        SCOPED_TRACE(step.name);
        m_box.Clear();
        if (step.use)
            EXPECT_EQ(With(step.use, step.open), 1);
        else
            step.open();
        step.done();
        EXPECT_TRUE(m_box.ScriptDone());
    }
    Shot(m_frame, "program_after");

    // Saved and downloaded again: the controller holds the item and the
    // remark with the program.
    m_box.Clear();
    Command(ID_FILE_SAVE)();
    Download();
    EXPECT_TRUE(m_box.ScriptDone());
    const Held again(sim);
    const std::string item = Section(again.Part("cannet.prot"), "MCLINE");
    EXPECT_EQ(Section(item, "GrpNo"), "701") << item;
    EXPECT_EQ(Section(item, "GrpVelocity"), "500") << item;
    EXPECT_TRUE(again.Has("1.lcmt", CString::FromUtf8("运转灯").Std()));
    app.ExitInstance();
}

} // namespace
} // namespace krtest::main_window_acceptance_test
