#include "DialogSupport.h"

#include <QLineEdit>
#include <QPixmap>
#include <QThread>
#include <QWidget>

#include "FileSystem.h"
#include "Gbk.h"
#include "KREditor/Binding/EditorStrings.h"
#include "qt/QtText.h"

namespace kr {

QString EditorText(UINT id) { return ToQString(EditorString(id)); }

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

CTransferThread::CTransferThread(std::function<void(int)> onProgress, std::function<void(int)> onDone)
        : m_progress(std::move(onProgress)), m_onDone(std::move(onDone))
{ }

CTransferThread::~CTransferThread()
{
    m_progress.Disconnect();
    Wait();
}

void CTransferThread::Start(std::function<int(CProgressSink*)> work)
{
    m_thread.reset(QThread::create([this, work = std::move(work)] {
        const int result = work(&m_progress);
        m_progress.Post([this, result] {
            if (m_onDone)
                m_onDone(result);
        });
    }));
    m_thread->start();
}

void CTransferThread::Wait()
{
    if (m_thread)
        m_thread->wait();
}
