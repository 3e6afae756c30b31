#include "DialogSupport.h"

#include <QLineEdit>
#include <QPixmap>
#include <QWidget>

#include "FileSystem.h"
#include "Gbk.h"
#include "KREditor/Binding/EditorStrings.h"
#include "MessageBox.h"
#include "qt/QtText.h"
#include "Resources.h"

namespace kr {

QString EditorText(UINT id) { return ToQString(EditorString(id)); }

void RefuseEntry(QLineEdit* field, const QString& message)
{
    {
        CResourceModuleGuard resources(kEditorModule);
        AfxMessageBox(FromQString(message), MB_ICONEXCLAMATION);
    }
    field->setFocus();
    field->selectAll();
}

void LimitGbkBytes(QLineEdit* edit, int bytes)
{
    edit->setMaxLength(bytes);
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, bytes](const QString& text) {
        QString kept = text;
        while (static_cast<int>(Utf8ToGbk(kept.toStdString()).size()) > bytes)
            kept.chop(1);
        if (kept != text) {
            const int cursor = edit->cursorPosition();
            edit->setText(kept);
            edit->setCursorPosition(std::min(cursor, static_cast<int>(kept.size())));
        }
    });
}

bool SaveScreenshot(QWidget* widget, const CString& path)
{
    const int slash = path.ReverseFind('/');
    if (slash > 0)
        CreateDirectories(path.Left(slash));
    return widget->grab().save(QString::fromStdString(ToOsPath(path)), "PNG");
}

} // namespace kr
