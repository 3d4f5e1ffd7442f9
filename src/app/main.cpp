#include "app/app_paths.h"
#include "core/app_fonts.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Sorvik"));
    QApplication::setApplicationName(QStringLiteral("Sorvik ERP"));
    QApplication::setApplicationVersion(QStringLiteral(SORVIK_VERSION_FULL));
    sorvik::installApplicationFont();

    const QString dataDir = sorvik::resolveDataDir(QApplication::arguments());
    QDir().mkpath(dataDir);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Sorvik ERP"));
    window.resize(1280, 720);
    window.move(10, 10);
    auto *label = new QLabel(QStringLiteral("Sorvik ERP\n%1").arg(dataDir));
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.show();
    return app.exec();
}
