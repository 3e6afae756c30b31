#include <QApplication>
#include <QMainWindow>

#include "Logger.h"
#include "qt/QtPlatform.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    kr::InitModuleLogger();
    kr::InstallQtPlatform("KR", "KRP");
    QMainWindow window;
    window.setWindowTitle("KRP");
    window.resize(1024, 768);
    window.show();
    int rc = app.exec();
    kr::UninstallQtPlatform();
    return rc;
}
