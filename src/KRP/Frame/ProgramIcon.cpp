/*
 * Draws the SVG resource once as a test before making it the application-wide window icon.
 */
#include "ProgramIcon.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

bool InstallProgramIcon()
{
    const QIcon icon(QStringLiteral(":/KRP/KRP.svg"));
    if (icon.pixmap(32, 32).isNull())
        return false;
    QApplication::setWindowIcon(icon);
    return true;
}
