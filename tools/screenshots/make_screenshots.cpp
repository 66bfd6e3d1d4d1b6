// The README's screenshots: the real program on a demo shop in a data folder
// of its own, logged in as a newcomer would, then the main window, the till
// with two lines and the annual finance chart, each saved as a PNG.
// Run through scripts/make-screenshots, under Xvfb.

#include "app_paths.h"
#include "areas.h"
#include "database.h"
#include "exit_window.h"
#include "login_window.h"
#include "main_window.h"
#include "messages.h"
#include "password_hash.h"
#include "shop_schema.h"
#include "text_formats.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QToolButton>

namespace {

// Used twice: to create the demo administrator and to type into the login window.
const QString Administrator = QStringLiteral("超级管理员");
const QString Password = QStringLiteral("admin123");

// Nothing waits for a person: every question is answered No, messages only noted.
class Unattended final : public Messages::Presenter
{
public:
    // show writes the message text to stderr, ask always answers No, and input always returns
    // nullopt, as if cancelled.
    void show(const Messages::Shown &message) override { QTextStream(stderr) << "message: " << message.text << Qt::endl; }
    bool ask(const Messages::Shown &) override { return false; }
    std::optional<QString> input(const QString &, const QString &, const QString &) override { return std::nullopt; }
};

// On failure it prints the statement with the SQL error and returns false, which ends the callers'
// ok chains.
bool run(QSqlQuery &query, const QString &statement, const QVariantList &values = {})
{
    if (Sql::exec(query, statement, values))
        return true;
    QTextStream(stderr) << statement << ": " << query.lastError().text() << Qt::endl;
    return false;
}

// The administrator, a dozen products and a year of the company journal.
bool fillDemoShop()
{
    // Opens a connection named "demo" with the embedded default settings. This must come after
    // main has moved the data root to the temporary folder.
    const QString connection = QStringLiteral("demo");
    QString error;
    if (!openShopConnection(connection, ShopSettings::embeddedDefault(), &error)
        || !ShopSchema::create(QSqlDatabase::database(connection, false), &error)) {
        QTextStream(stderr) << error << Qt::endl;
        return false;
    }
    bool ok = true;
    {
        QSqlQuery query(QSqlDatabase::database(connection, false));
        // The password is stored hashed, never as typed.
        ok = run(query, QStringLiteral("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_MiMa,YG_RiQi) "
                                       "VALUES('YG001',?,?,?)"),
                 {Administrator, PasswordHash::hash(Password), TextFormats::today()});
        const QStringList products{"婴儿奶粉 1段", "婴儿奶粉 2段", "纸尿裤 M", "纸尿裤 L", "湿巾 80抽", "奶瓶 240ml",
                                   "安抚奶嘴", "婴儿洗发沐浴露", "护臀膏", "辅食米粉", "儿童牙刷", "口水巾"};
        // Barcodes are "69" followed by 1000000000+i, so i=0 gives 691000000000 and i=2 gives
        // 691000000002, the two codes the till step types. Prices start at 38 for sale, 25 for
        // cost and 35 for wholesale, and rise by 12, 8 and 11 for each product. Every product has
        // a quantity of 50 and a lower limit of 5.
        for (int i = 0; ok && i < products.size(); ++i)
            ok = run(query, QStringLiteral("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_DanWei,"
                                           "CP_XiaoShouJia,CP_JinHuoJia,CP_PiFaJia,CP_JiFen,CP_ShuLiang,CP_XiaXian,CP_RiQi) "
                                           "VALUES(?,?,'件',?,?,?,1,50,5,?)"),
                     {QStringLiteral("69%1").arg(1000000000 + i), products.at(i), 38 + i * 12, 25 + i * 8, 35 + i * 11,
                      TextFormats::today()});
        const QDate today = TextFormats::currentDateTime().date();
        // Each month gets two journal rows in one statement: income on the 15th at 10:00 and an
        // expense at 16:00. For month 1 these are 18000+2600+700 = 21300 and 11000+1900+300 =
        // 13200.
        for (int month = 1; ok && month <= 12; ++month) {
            const QDate day(today.year(), month, 15);
            const QString date = TextFormats::dateText(day);
            ok = run(query, QStringLiteral("INSERT INTO XTWH_GongSiLiuShuiXiangXi_SJB(LS_YuanGongID,LS_DanHao,LS_LeiBie,"
                                           "LS_MingCheng,LS_ShouRuJinE,LS_ZhiChuJine,LS_JSFangShi,LS_NianFen,LS_YueDu,"
                                           "LS_LRiQi,LS_ShiJian,LS_RiQi) VALUES('YG001',?,?,?,?,0,'现金',?,?,?,?,?), "
                                           "('YG001',?,?,?,0,?,'现金',?,?,?,?,?)"),
                     {QStringLiteral("XS%1").arg(month), QStringLiteral("收入"), QStringLiteral("产品销售"),
                      18000 + (month % 5) * 2600 + month * 700, day.toString("yyyy"), day.toString("MM"),
                      day.toString("dd"), date + QStringLiteral(" 10:00:00"), date, QStringLiteral("ZC%1").arg(month),
                      QStringLiteral("支出"), QStringLiteral("进货"), 11000 + (month % 3) * 1900 + month * 300,
                      day.toString("yyyy"), day.toString("MM"), day.toString("dd"), date + QStringLiteral(" 16:00:00"),
                      date});
        }
    }
    closeConnection(connection);
    return ok;
}

bool save(QWidget *window, const QString &file)
{
    // A fixed 800 ms wait before the grab.
    QTest::qWait(800);   // layouts settle, fonts load
    if (window->grab().save(file))
        return true;
    QTextStream(stderr) << "cannot write " << file << Qt::endl;
    return false;
}

int takeScreenshots(TQH &mainWindow, THDengLu &login, const QString &folder)
{
    // Each step returns its own code from 1 to 7, which main prints on failure.
    if (!QTest::qWaitFor([&login] { return login.isVisible(); }, 10000))
        return 1;
    login.findChild<QComboBox *>(QStringLiteral("YongHuMing"))->setEditText(Administrator);
    login.findChild<QLineEdit *>(QStringLiteral("Mima"))->setText(Password);
    // Clicking the login button stands in for the person; the wait below ends when the login
    // window has hidden.
    login.findChild<QPushButton *>(QStringLiteral("Image3"))->click();
    if (!QTest::qWaitFor([&login] { return !login.isVisible(); }, 30000))
        return 2;
    if (!save(&mainWindow, QDir(folder).filePath(QStringLiteral("main-window.png"))))
        return 3;

    mainWindow.openPage(QStringLiteral("THChanPinXiaoShouGuanLi"), QStringLiteral("产品销售管理"));
    // Each barcode is typed into the search field and Return is pressed to add it as a till line,
    // with 300 ms between lines.
    for (const QString code : {QStringLiteral("691000000000"), QStringLiteral("691000000002")}) {
        auto *search = mainWindow.findChild<QLineEdit *>(QStringLiteral("EChanXun"));
        if (!search)
            return 4;
        search->setText(code);
        QTest::keyClick(search, Qt::Key_Return);
        QTest::qWait(300);
    }
    if (!save(&mainWindow, QDir(folder).filePath(QStringLiteral("till.png"))))
        return 5;

    mainWindow.openPage(QStringLiteral("THNianDuCaiWuFenXi"), QStringLiteral("年度财务分析"));
    auto *count = mainWindow.findChild<QToolButton *>(QStringLiteral("TongJi"));
    if (!count)
        return 6;
    count->click();
    QTest::qWait(2500);   // the chart draws a second after "统计"
    return save(&mainWindow, QDir(folder).filePath(QStringLiteral("finance-chart.png"))) ? 0 : 7;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QHClient"));
    QApplication::setOrganizationName(QStringLiteral("QingHe"));
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs");
    // All data goes into a temporary folder, which QTemporaryDir removes at exit.
    QTemporaryDir data;
    AppPaths::setDataRoot(data.path());
    Unattended answers;
    // The presenter is set before anything can show a message or ask a question.
    Messages::setPresenter(&answers);
    registerAreas();
    if (!fillDemoShop())
        return 10;

    TQH mainWindow;
    // The login and exit windows take the main window as their parent and are handed to it.
    THDengLu login(&mainWindow);
    mainWindow.setLoginWindow(&login);
    TTData shopData;
    shopData.DataModuleCreate();
    THTuiChu exitWindow(&mainWindow);
    mainWindow.setExitWindow(&exitWindow);
    mainWindow.resize(QGuiApplication::primaryScreen()->availableSize());
    mainWindow.showMaximized();
    int result = 0;
    // Runs once the event loop has started; the exit code is the step result, so any non-zero
    // result fails the run.
    QTimer::singleShot(0, &mainWindow, [&] {
        result = takeScreenshots(mainWindow, login, folder);
        QApplication::exit(result);
    });
    app.exec();
    if (result != 0)
        QTextStream(stderr) << "screenshots failed at step " << result << Qt::endl;
    return result;
}
