#include "command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

std::optional<int> handleCommandLine(int argc, char *argv[])
{
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qhclient"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QH_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("青禾母婴用品管理系统"));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("数据文件夹（数据库、设置、模板），同环境变量 QHCLIENT_DATA_DIR。"),
                                     QStringLiteral("DIR"));
    parser.addOption(dataDir);
    // Options this parser does not know (-platform, -style) are Qt's; the application object takes them.
    if (!parser.parse(QCoreApplication::arguments()) && parser.unknownOptionNames().isEmpty()) {
        QTextStream(stderr) << parser.errorText() << Qt::endl << parser.helpText();
        return 2;
    }
    if (parser.isSet(help)) {
        QTextStream(stdout) << parser.helpText();
        return 0;
    }
    if (parser.isSet(version)) {
        QTextStream(stdout) << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion()
                            << Qt::endl;
        return 0;
    }
    // The variable rather than the data root alone: the programs this one starts see it too.
    if (parser.isSet(dataDir))
        qputenv("QHCLIENT_DATA_DIR", QDir(parser.value(dataDir)).absolutePath().toLocal8Bit());
    return std::nullopt;
}
