#include "app/command_line_answer.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <optional>

namespace sorvik {

CommandLineAnswer answerCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Sorvik ERP: billing, stock and accounts for your shop."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOption({ QStringLiteral("data-dir"), QStringLiteral("Keep the company's data in <folder>."),
        QStringLiteral("folder") });
    parser.addOption({ QStringLiteral("server"),
        QStringLiteral("Use the shared PostgreSQL server at <address>."), QStringLiteral("address") });
    parser.addPositionalArgument(QStringLiteral("link"),
        QStringLiteral("A password reset or staff link from the outbox folder."), QStringLiteral("[link]"));
    // Qt's own options (-platform, -style) and anything unknown still start
    // the program: a parse error alone never stops it.
    parser.parse(arguments);

    // "--help-all" comes with the help option; it prints the same usage.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        // The usage line names the program through the application object,
        // which main() has not made yet when it asks; a core one needs no display.
        QByteArray program = arguments.value(0, QStringLiteral("sorvik-erp")).toLocal8Bit();
        char *programArgv[] = { program.data(), nullptr };
        int programArgc = 1;
        std::optional<QCoreApplication> core;
        if (!QCoreApplication::instance())
            core.emplace(programArgc, programArgv);
        return { true, parser.helpText() };
    }
    if (parser.isSet(version))
        return { true,
            QStringLiteral("%1 %2\n").arg(
                QStringLiteral("Sorvik ERP"), QStringLiteral(SORVIK_VERSION_FULL)) };
    return {};
}

} // namespace sorvik
