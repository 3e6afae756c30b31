/*
 * Gives the editor's dialogs their shared helpers: text conversion between Qt and CString, refusal
 * of a bad entry, a byte limit on edits, placing a window beside a cell, and saving a picture of a
 * widget. Placement runs from the view's cursor to an element's cell, then to screen coordinates,
 * and last to a position inside the screen's usable area. The helpers keep no state of their own;
 * only the byte limit stays active after its call, through a signal connection on the edit.
 */
#include "DialogSupport.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "FileSystem.h"
#include "Gbk.h"
#include "Interface/KRMXView.h"
#include "KREditor/Binding/EditorStrings.h"
#include "KREditor/Edit/ReplaceRun.h"
#include "MessageBox.h"
#include "qt/QtText.h"
#include "Resources.h"

namespace kr {

QString EditorText(UINT id) { return ToQString(EditorString(id)); }

CString FieldText(const QLineEdit* field) { return FromQString(field->text()); }

void RefuseEntry(QLineEdit* field, const QString& message)
{
    {
        // The guard covers the message box alone; the inner block ends it before the focus moves
        // back to the field.
        CResourceModuleGuard resources(kEditorModule);
        AfxMessageBox(FromQString(message), MB_ICONEXCLAMATION);
    }
    field->setFocus();
    field->selectAll();
}

void MoveBeside(QWidget* window, CKRMXView* view, const replace::CellPlace& place)
{
    CPoint top(place.left, place.top);
    CPoint bottom(place.left, place.bottom);
    // ClientToScreen converts each point in place. If either conversion fails, the window stays
    // where it is, since half-converted coordinates would put it anywhere.
    if (!window || !view || !view->ClientToScreen(&top) || !view->ClientToScreen(&bottom))
        return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    const replace::CellPlace onScreen{top.x, top.y, bottom.y};
    // The limits passed are the right and bottom edges of the usable area, not its size: an area
    // starting at x 1920 and 1920 wide gives 3840. The frame's size is used because move() places
    // the frame, title bar included.
    const CRect r = replace::PlaceBeside(onScreen, CSize(frame.width(), frame.height()),
                                         CSize(area.x() + area.width(), area.y() + area.height()));
    window->move(r.left, r.top);
    window->repaint();
}

void MoveBesideTheHit(QWidget* window, CKRMXView* view)
{
    if (view)
        MoveBeside(window, view, replace::ElementPlace(view, view->m_CursorColumn, view->m_CursorRow));
}

void LimitGbkBytes(QLineEdit* edit, int bytes)
{
    // Counts UTF-16 units, so it is only a first bound: a Chinese character is one unit but two
    // GBK bytes. The handler below does the exact check.
    edit->setMaxLength(bytes);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, bytes](const QString& text) {
        QString kept = text;
        // Cuts from the end, wherever the new character went in. With a limit of 4, "ab中文" takes 6
        // bytes and is cut to "ab中", which takes 4.
        while (static_cast<int>(Utf8ToGbk(kept.toStdString()).size()) > bytes)
            kept.chop(1);
        if (kept != text) {
            // Read before setText, which moves the cursor to the end. setText also emits
            // textChanged again, but that nested call finds the text within the limit and changes
            // nothing.
            const int cursor = edit->cursorPosition();
            edit->setText(kept);
            edit->setCursorPosition(std::min(cursor, static_cast<int>(kept.size())));
        }
    });
}

bool SaveScreenshot(QWidget* widget, const CString& path)
{
    // For "out/shots/a.png" the slash is at 9, so "out/shots" is created. A bare file name (-1) or
    // a file in the root (0) needs no directory. If the directory can't be made, the save fails
    // and the result is false.
    const int slash = path.ReverseFind('/');
    if (slash > 0)
        CreateDirectories(path.Left(slash));
    return widget->grab().save(QString::fromStdString(ToOsPath(path)), "PNG");
}

} // namespace kr
