/*
 * Carries out the platform's services with Qt: message boxes, stored settings, posted work,
 * timers, file dialogs, the clipboard, the wait cursor and opening documents. InstallQtPlatform
 * creates one object per service, keeps it in a global here and registers its raw pointer, through
 * which the service is then reached. UninstallQtPlatform takes the registrations back before it
 * destroys the objects. SetMainWindow comes after the installation, as the dialogs' object holds
 * the window. Texts and paths change between CString and QString at this border.
 */
#include "QtPlatform.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputMethod>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include <clocale>
#include <map>
#include <memory>

#include "../Clipboard.h"
#include "../Desktop.h"
#include "../DialogService.h"
#include "../FileSystem.h"
#include "../MessageBox.h"
#include "../Settings.h"
#include "../UiThread.h"
#include "../WaitCursor.h"
#include "../Window.h"
#include "QtGbkInput.h"
#include "QtText.h"
#include "QtWaitCursor.h"

namespace kr {
namespace {

// Qt's own texts: its standard buttons, file and print dialogs, the menus of
// text fields and of a program window.
constexpr const char* kQtCatalogue = "qtbase_zh_CN";

// Translates a Win32-style request into a QMessageBox and its result back into an ID value. Show
// blocks in a nested event loop, so timers and posted work can run before it returns.
class CQtMessageBox : public IMessageBoxService {
public:
    int Show(const MessageBoxRequest& r) override
    {
        QMessageBox box;
        box.setWindowTitle(ToQString(r.caption.IsEmpty() ? GetAppName() : r.caption));
        box.setText(ToQString(r.text));
        switch (r.type & MB_ICONMASK) {
        case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
        case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
        case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
        case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        // Keeps the buttons in Win32 order, because the default button is given by its position;
        // the result is looked up in the same list.
        std::vector<std::pair<QMessageBox::StandardButton, int>> buttons;
        switch (r.type & MB_TYPEMASK) {
        case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
        case MB_ABORTRETRYIGNORE:
            buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
            break;
        case MB_YESNOCANCEL:
            buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
        case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
        default: buttons = {{QMessageBox::Ok, IDOK}}; break;
        }
        QMessageBox::StandardButtons set;
        for (auto& b : buttons)
            set |= b.first;
        box.setStandardButtons(set);
        // The default button is an index from bit 8 on: MB_YESNO with MB_DEFBUTTON2 gives 0x100 >>
        // 8 = 1, which is No. An index past the last button is ignored and leaves the choice to
        // Qt.
        size_t def = (r.type & MB_DEFMASK) >> 8;
        if (def < buttons.size())
            box.setDefaultButton(buttons[def].first);
        bool timedOut = false;
        if (r.timeoutMs > 0) {
            // The box is the timer's context: if it closes first, the pending shot dies with it
            // and does not touch the two locals.
            QTimer::singleShot(static_cast<int>(r.timeoutMs), &box, [&box, &timedOut] {
                // done(0) matches no button, so the flag is what tells a timeout from a box closed
                // by the user.
                timedOut = true;
                box.done(0);
            });
        }
        // A box wants an answer: over it the pointer is the ordinary one, also
        // while the program waits behind it. The cursor is the application
        // thread's alone.
        const bool waiting = QThread::currentThread() == qApp->thread() && QApplication::overrideCursor() != nullptr;
        if (waiting)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
        int result = box.exec();
        if (waiting)
            QApplication::restoreOverrideCursor();
        // The window took input meanwhile: a wait behind the box that has not
        // shown yet is noticed only once it has lasted again.
        GetWaitCursorService().Restart();
        if (timedOut)
            return IDTIMEOUT;
        for (auto& b : buttons)
            if (result == b.first)
                return b.second;
        // Closed without a button: the cancel-like answer, else the default.
        for (auto& b : buttons)
            if (b.second == IDCANCEL)
                return IDCANCEL;
        // Reached only by button sets without Cancel, such as MB_YESNO.
        return DefaultAnswer(r.type);
    }
};

// Values keep their kind across the INI file by a prefix.
class CQtSettingsStore : public ISettingsStore {
public:
    CQtSettingsStore(const char* org, const char* app)
            : m_settings(QSettings::IniFormat, QSettings::UserScope, org, app)
    { }

    // Registry-style keys become INI groups: HKEY_CURRENT_USER with "Software\Demo\" gives
    // "HKCU/Software/Demo". Any other root falls under HKLM. Outer slashes are trimmed so that a
    // name can be appended with a single one.
    static QString Group(HKEY root, const CString& key)
    {
        CString k = key;
        k.Replace('\\', '/');
        k.Trim('/');
        return QString(root == HKEY_CURRENT_USER ? "HKCU/" : "HKLM/") + ToQString(k);
    }
    bool KeyExists(HKEY root, const CString& key) override
    {
        QString g = Group(root, key);
        m_settings.beginGroup(g);
        // allKeys also covers nested groups, so a key exists as soon as one below it holds a
        // value.
        bool any = !m_settings.allKeys().isEmpty();
        m_settings.endGroup();
        return any || m_settings.contains(g + "/.key");
    }
    bool CreateKey(HKEY root, const CString& key) override
    {
        QString g = Group(root, key);
        // An INI file keeps no empty groups, so a marker entry stands for a key that has no values
        // yet. With it, KeyExists stays true even after the key's other values are deleted.
        if (!KeyExists(root, key))
            m_settings.setValue(g + "/.key", 1);
        return m_settings.isWritable();
    }
    std::optional<SettingValue> Read(HKEY root, const CString& key, const CString& name) override
    {
        QVariant v = m_settings.value(Group(root, key) + "/" + ToQString(name));
        if (!v.isValid())
            return std::nullopt;
        // The prefix is taken off once, so a text "dword:5", stored as "sz:dword:5", comes back as
        // text and not as the number 5. A value without a prefix is read as text.
        QString s = v.toString();
        if (s.startsWith("dword:"))
            return SettingValue(static_cast<DWORD>(s.mid(6).toULongLong()));
        if (s.startsWith("sz:"))
            return SettingValue(FromQString(s.mid(3)));
        return SettingValue(FromQString(s));
    }
    bool Write(HKEY root, const CString& key, const CString& name, const SettingValue& value) override
    {
        if (!m_settings.isWritable())
            return false;
        QString text = std::holds_alternative<DWORD>(value) ? QString("dword:%1").arg(std::get<DWORD>(value))
                                                            : QString("sz:") + ToQString(std::get<CString>(value));
        m_settings.setValue(Group(root, key) + "/" + ToQString(name), text);
        // The sync writes the file now, so that status can report a failure to the caller.
        m_settings.sync();
        return m_settings.status() == QSettings::NoError;
    }
    bool DeleteValue(HKEY root, const CString& key, const CString& name) override
    {
        QString k = Group(root, key) + "/" + ToQString(name);
        bool had = m_settings.contains(k);
        m_settings.remove(k);
        m_settings.sync();
        return had;
    }
    bool DeleteKey(HKEY root, const CString& key) override
    {
        // Asked before the removal, as afterwards the answer would be false. Removing a group
        // takes its values, its nested keys and the marker with it.
        bool had = KeyExists(root, key);
        m_settings.remove(Group(root, key));
        m_settings.sync();
        return had;
    }

private:
    QSettings m_settings;
};

class CQtDispatcher : public IUiDispatcher {
public:
    void Post(std::function<void()> work) override
    {
        // Queued even when the caller is already on the application's thread: the work runs later
        // from that thread's event loop, not inside Post. Callers may be on other threads.
        QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
    }
};

class CQtTimers : public ITimerService {
public:
    void SetTimer(const void* owner, UINT id, UINT intervalMs, std::function<void()> tick) override
    {
        // An owner and an id together name one timer: setting it again replaces the tick and the
        // interval. Without the disconnect the old tick would go on running beside the new one.
        auto& t = m_timers[{owner, id}];
        if (!t)
            t = std::make_unique<QTimer>();
        t->disconnect();
        QObject::connect(t.get(), &QTimer::timeout, std::move(tick));
        t->start(static_cast<int>(intervalMs));
    }
    void KillTimer(const void* owner, UINT id) override
    {
        auto it = m_timers.find({owner, id});
        if (it == m_timers.end())
            return;
        // A timer is often killed from its own tick: delete it once the tick is over.
        it->second->stop();
        // release gives up the ownership first; otherwise the erase below would delete the timer
        // at once.
        it->second.release()->deleteLater();
        m_timers.erase(it);
    }

private:
    // The owner is just part of the key and is not dereferenced; a timer does not notice its owner
    // going away and runs on until KillTimer.
    std::map<std::pair<const void*, UINT>, std::unique_ptr<QTimer>> m_timers;
};

class CQtDialogs : public IDialogService {
public:
    CString PickFolder(const CString& title, const CString& start) override
    {
        QString picked =
            QFileDialog::getExistingDirectory(Owner(), ToQString(title), Os(start), QFileDialog::ShowDirsOnly);
        return Gbk(picked);
    }
    CString PickOpenFile(const CString& title, const CString& start, const CString& filter) override
    {
        return Gbk(QFileDialog::getOpenFileName(Owner(), ToQString(title), Os(start), ToQString(filter)));
    }
    CString PickSaveFile(const CString& title, const CString& start, const CString& filter) override
    {
        return Gbk(QFileDialog::getSaveFileName(Owner(), ToQString(title), Os(start), ToQString(filter)));
    }
    HWND GetOwnerWindow() override { return Owner(); }

    // Turns null by itself when the window is destroyed; dialogs then open without a parent.
    QPointer<QWidget> m_mainWindow;

private:
    QWidget* Owner() const { return m_mainWindow.data(); }
    static QString Os(const CString& path) { return QString::fromStdString(ToOsPath(path)); }
    // A cancelled dialog gives an empty path, which comes back as an empty CString without going
    // through the conversion.
    static CString Gbk(const QString& path) { return path.isEmpty() ? CString() : FromOsPath(path.toStdString()); }
};

class CQtDesktop : public IDesktopService {
public:
    bool OpenDocument(const CString& path) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(ToOsPath(path))));
    }
};

// Each private format travels under a MIME type of its own. A Set adds to
// the data this process last put there; data of another program is replaced.
class CQtClipboard : public IClipboard {
public:
    bool Empty() override
    {
        QClipboard* board = Board();
        if (!board)
            return false;
        board->clear();
        // The clipboard frees its old data on clear; a stale pointer could later equal the address
        // of another object.
        m_ours = nullptr;
        return true;
    }
    bool SetText(const CString& text) override
    {
        QMimeData* data = Extend();
        if (!data)
            return false;
        data->setText(ToQString(text));
        return Put(data);
    }
    bool GetText(CString& text) override
    {
        const QMimeData* data = Current();
        if (!data || !data->hasText())
            return false;
        text = FromQString(data->text());
        return true;
    }
    bool SetData(const CString& format, const std::vector<BYTE>& bytes) override
    {
        if (!IsClipboardFormatName(format))
            return false;
        QMimeData* data = Extend();
        if (!data)
            return false;
        data->setData(Mime(format),
                      QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
        return Put(data);
    }
    bool GetData(const CString& format, std::vector<BYTE>& bytes) override
    {
        const QMimeData* data = Current();
        if (!data || !IsClipboardFormatName(format) || !data->hasFormat(Mime(format)))
            return false;
        QByteArray raw = data->data(Mime(format));
        bytes.assign(raw.begin(), raw.end());
        return true;
    }
    bool IsFormatAvailable(const CString& format) override
    {
        const QMimeData* data = Current();
        return data && IsClipboardFormatName(format) && data->hasFormat(Mime(format));
    }

private:
    static QClipboard* Board()
    {
        // Without a GUI application, as in a console program, there is no clipboard: the methods
        // here get null and report failure.
        return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
    }
    static QString Mime(const CString& format) { return "application/x-kr-" + ToQString(format); }
    static const QMimeData* Current()
    {
        QClipboard* board = Board();
        return board ? board->mimeData() : nullptr;
    }
    // Starts from a copy of the clipboard's data when that is still ours, so SetText followed by
    // SetData leaves both on offer. A fresh object is needed because setMimeData deletes the
    // previous one. The caller owns the result until Put takes it.
    QMimeData* Extend()
    {
        QClipboard* board = Board();
        if (!board)
            return nullptr;
        auto* data = new QMimeData;
        const QMimeData* current = board->mimeData();
        if (current && current == m_ours) {
            for (const QString& f : current->formats())
                data->setData(f, current->data(f));
        }
        return data;
    }
    bool Put(QMimeData* data)
    {
        QClipboard* board = Board();
        if (!board) {
            delete data;
            return false;
        }
        board->setMimeData(data);
        m_ours = data;
        return true;
    }
    // Only compared, never followed: the clipboard owns and frees it.
    const QMimeData* m_ours = nullptr;
};

// These own the services, while the registered pointers are plain ones. They are empty before
// InstallQtPlatform and after UninstallQtPlatform.
std::unique_ptr<CQtMessageBox> g_box;
std::unique_ptr<CQtSettingsStore> g_store;
std::unique_ptr<CQtDispatcher> g_dispatcher;
std::unique_ptr<CQtTimers> g_timers;
std::unique_ptr<CQtDialogs> g_dialogs;
std::unique_ptr<CQtClipboard> g_clipboard;
std::unique_ptr<CQtWaitCursor> g_waitCursor;
std::unique_ptr<CQtDesktop> g_qtDesktop;

} // namespace

std::string QtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString(); }

bool InstallQtTranslations(const std::string& folder)
{
    // Static, because installTranslator does not take ownership and the application goes on using
    // the object.
    static QTranslator texts;
    if (!QCoreApplication::instance())
        return false;
    // Taken out before loading again, so a second call with another folder replaces the catalogue
    // and does not install it twice.
    QCoreApplication::removeTranslator(&texts);
    // A failed load leaves the catalogue empty: Qt's windows keep their own
    // English texts and nothing else changes.
    if (!texts.load(QString::fromUtf8(kQtCatalogue), QString::fromStdString(folder)))
        return false;
    return QCoreApplication::installTranslator(&texts);
}

void SetProgramLocale()
{
    // QApplication has already taken every category from the environment;
    // this does it again so as not to rely on that. Dates follow the user,
    // numbers must not: a decimal comma would change what is written to
    // files, what a typed value means and what is sent to the controller.
    if (!std::setlocale(LC_ALL, ""))
        std::setlocale(LC_TIME, "");
    // Comes last, because LC_ALL above sets the number format too. Under a locale with a decimal
    // comma strtod would read "1.5" as 1.
    std::setlocale(LC_NUMERIC, "C");
}

void SetInputMethodOpen(QWidget* widget, bool open)
{
    if (!widget)
        return;
    auto takesText = [](const QWidget* w) {
        return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
            qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
    };
    QList<QWidget*> widgets = widget->findChildren<QWidget*>();
    widgets.prepend(widget);
    for (QWidget* w : widgets) {
        // The widget named by the caller is switched whatever its kind; below it, at any depth,
        // just those that take text.
        if (w != widget && !takesText(w))
            continue;
        w->setAttribute(Qt::WA_InputMethodEnabled, open);
        // A composition under way would otherwise still end up in the field.
        if (!open && w->hasFocus())
            QGuiApplication::inputMethod()->reset();
    }
}

bool IsInputMethodOpen(const QWidget* widget) { return widget && widget->testAttribute(Qt::WA_InputMethodEnabled); }

// Call it after the QApplication is built, since the input guard needs one to attach to, and on
// the thread that owns the widgets.
void InstallQtPlatform(const char* organization, const char* application)
{
    InstallGbkInputGuard();
    g_box = std::make_unique<CQtMessageBox>();
    g_store = std::make_unique<CQtSettingsStore>(organization, application);
    g_dispatcher = std::make_unique<CQtDispatcher>();
    g_timers = std::make_unique<CQtTimers>();
    g_dialogs = std::make_unique<CQtDialogs>();
    g_clipboard = std::make_unique<CQtClipboard>();
    g_waitCursor = std::make_unique<CQtWaitCursor>();
    g_qtDesktop = std::make_unique<CQtDesktop>();
    SetMessageBoxService(g_box.get());
    SetSettingsStore(g_store.get());
    SetUiDispatcher(g_dispatcher.get());
    SetTimerService(g_timers.get());
    SetDialogService(g_dialogs.get());
    SetClipboard(g_clipboard.get());
    SetWaitCursorService(g_waitCursor.get());
    SetDesktopService(g_qtDesktop.get());
    // Static, because its address is handed on. The captureless lambdas turn into plain function
    // pointers, and a window handle is the QWidget pointer itself.
    static const InputMethodControl kInputMethod = {
        [](HWND window, int open) { SetInputMethodOpen(static_cast<QWidget*>(window), open != 0); },
        [](HWND window) { return IsInputMethodOpen(static_cast<QWidget*>(window)) ? 1 : 0; }};
    SetInputMethodControl(&kInputMethod);
    // Widgets live on the thread that installs the platform: message boxes
    // of worker threads are shown there.
    SetUiThread();
}

void UninstallQtPlatform()
{
    ClearUiThread();
    SetMessageBoxService(nullptr);
    SetInputMethodControl(nullptr);
    SetSettingsStore(nullptr);
    SetUiDispatcher(nullptr);
    SetTimerService(nullptr);
    SetDialogService(nullptr);
    SetClipboard(nullptr);
    SetWaitCursorService(nullptr);
    SetDesktopService(nullptr);
    g_qtDesktop.reset();
    g_waitCursor.reset();
    g_clipboard.reset();
    g_dialogs.reset();
    // Timers still running are deleted with the map, so their ticks no longer fire.
    g_timers.reset();
    g_dispatcher.reset();
    g_store.reset();
    g_box.reset();
}

void SetMainWindow(QWidget* window)
{
    // Before the installation there is nothing to hold the window, and the call is dropped without
    // a word. Null takes the window away again.
    if (g_dialogs)
        g_dialogs->m_mainWindow = window;
}

} // namespace kr
