#include "support/screen_bench_main.h"

#include "support/open_history.h"

#include "shared/desktop/app_fonts.h"
#include "shared/desktop/app_theme.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

namespace sorvik::bench {

void paintAsTheProgram(QApplication &app)
{
    installApplicationFont();
    applyAppTheme(app);
    // Its first window: titles and figures in bold (the sign-in, the
    // company chooser and the home screen have them), so the bold face is
    // loaded too, before any screen opens.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    for (const char *role : { "sectionTitle", "strong" }) {
        auto *title = new QLabel(QStringLiteral("Busy Shop ₹1,000"));
        theme::setRole(title, role);
        layout->addWidget(title);
    }
    layout->addWidget(new QLabel(QStringLiteral("Bill #1 ₹0.00")));
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QPushButton(QStringLiteral("Save")));
    layout->addWidget(new QToolButton);
    auto *list = new QListView;
    auto *rows = new QStandardItemModel(list);
    rows->appendRow(new QStandardItem(QStringLiteral("Item")));
    list->setModel(rows);
    layout->addWidget(list);
    window.resize(1280, 720);
    window.show();
    QApplication::processEvents();
    (void)window.grab();
}

int runScreenBenchmarks(int argc, char **argv)
{
    // The figures need no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    paintAsTheProgram(app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    closeOpenHistory();
    benchmark::Shutdown();
    return 0;
}

} // namespace sorvik::bench
