/*
 * Builds a frameless start-up window around one picture painted in memory. The constructor makes
 * the label first and then runs OnCreate, which fetches the picture, puts it in the label and
 * fixes the window to its size. Painting a QPixmap needs the Qt GUI application object to exist
 * already.
 */
#include "SplushWindow.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "Common.h"
#include "KRP/Resources/AppResource.h"
#include "Logger.h"

namespace {

constexpr const char* kTag = "KRP_SplushWindow";
constexpr int kTemplateWidth = 320;
constexpr int kTemplateHeight = 200;

} // namespace

CSplushWindow::CSplushWindow(QWidget* parent) : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QString("dialog%1").arg(IDD_SPLASH));
    resize(kTemplateWidth, kTemplateHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_picture = new QLabel(this);
    layout->addWidget(m_picture);
    // OnCreate writes to m_picture, so it must come after the label is made.
    OnCreate();
}

int CSplushWindow::OnCreate()
{
    KR_TRACE(kTag);
    m_bitmap = LoadBitmap(IDB_SPLASH);
    // The result is 0 here too; a caller tells a missing picture by GetBitmap() being null.
    if (m_bitmap.isNull())
        return 0;
    m_picture->setPixmap(m_bitmap);
    setGeometry(0, 0, m_bitmap.width(), m_bitmap.height());
    setFixedSize(m_bitmap.size());
    return 0;
}

QPixmap CSplushWindow::LoadBitmap(UINT id)
{
    if (id != IDB_SPLASH)
        return QPixmap();
    // The picture is drawn rather than shipped: the product name on the
    // program's colours.
    QPixmap picture(480, 280);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, picture.height());
    sky.setColorAt(0, QColor(0x1F, 0x4E, 0x79));
    sky.setColorAt(1, QColor(0x0B, 0x1E, 0x33));
    p.fillRect(picture.rect(), sky);
    p.setPen(Qt::white);
    QFont title = p.font();
    title.setPointSize(36);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 60, picture.width(), 80), Qt::AlignCenter,
               QString::fromStdString((LoadResString(IDS_APP_NAME) + " " + LoadResString(IDS_APP_SUBNAME)).ToUtf8()));
    QFont sub = p.font();
    sub.setPointSize(12);
    sub.setBold(false);
    p.setFont(sub);
    p.drawText(QRect(0, 150, picture.width(), 40), Qt::AlignCenter, QString::fromUtf8("可编程控制器编程环境"));
    // The rectangle ends 16 pixels short of the picture, at x = 464, which leaves a margin to the
    // right of the text.
    p.drawText(QRect(0, 230, picture.width() - 16, 30), Qt::AlignRight | Qt::AlignVCenter,
               QString::fromUtf8("正在启动…"));
    return picture;
}
