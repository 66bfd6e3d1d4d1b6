/*
 * Qt Test cases for the login window (THDengLu) attached to the main window (TQH), covering input
 * checks, wrong passwords and the forced end after three failures, duplicate names and initial
 * passwords. They also cover the Enter key, locking and logging back in, first-start administrator
 * creation, an unreachable server and other schema versions. LoginRig builds scripted messages, a
 * fixture, the main window and its login per test, and saves the fixture's settings to TTData so
 * the login reaches that database. initTestCase replaces the program-end handler with a counter
 * once; init resets the global session and that counter before each test function.
 */
#include "application_end.h"
#include "database.h"
#include "employee_record_window.h"
#include "first_release.h"
#include "home_sandbox.h"
#include "login_window.h"
#include "main_window.h"
#include "password_hash.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"
#include "shop_schema.h"
#include "window_registry.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>
#include <QTcpServer>
#include <QTimer>

namespace {

// Asks the box's own style for the arrow sub-control's rectangle; a style that draws no arrow
// gives width 0, which the first-start test checks against.
int arrowWidth(QComboBox *choice)
{
    QStyleOptionComboBox option;
    option.initFrom(choice);
    option.editable = choice->isEditable();
    return choice->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, choice).width();
}

// The main window and its login window on a fresh shop database, with the
// stored settings pointing at that database.
struct LoginRig
{
    // Members are built in declaration order: messages and fixture first, then the main window, so
    // the login can take it as parent.
    ScriptedMessages messages;
    ShopFixture fixture;
    TQH mainWindow;
    THDengLu login{&mainWindow};

    // Without the program's schema the database is filled as the first release left it.
    explicit LoginRig(bool currentSchema = true)
        : fixture(currentSchema)
    {
        // Fills the schema as the first release left it, so the database is older than the
        // program.
        if (!currentSchema)
            FirstRelease::create(fixture.shop());
        // Stored settings point at the fixture, so the login's connection reaches this database.
        TTData::instance().saveSettings(fixture.settings());
        mainWindow.setLoginWindow(&login);
    }

    void addEmployee(const QString &id, const QString &name, const QString &password)
    {
        // The stored password is a hash, and the rights column is built from the id, so a test can
        // tell from session().QuanXian which row logged in.
        fixture.exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_MiMa,YG_QuanXian) "
                     "VALUES(?,?,?,?)",
                     {id, name, PasswordHash::hash(password), QString("权限-" + id)});
    }

    QLineEdit *password() { return login.findChild<QLineEdit *>("Mima"); }

    // Types the name and password and presses the login picture; waits for
    // the attempt to end when it reaches the database.
    void attempt(const QString &name, const QString &typedPassword)
    {
        // Shown only when hidden, because the lock tests call this while the lock already shows
        // the login.
        if (!login.isVisible())
            login.show();
        login.findChild<QComboBox *>("YongHuMing")->setEditText(name);
        password()->clear();
        QTest::keyClicks(password(), typedPassword);
        QSignalSpy finished(&login, &THDengLu::attemptFinished);
        // The spy is made before the click so an emit during the click is caught; no wait is
        // needed when a message was shown (an input check stopped the attempt) or the signal
        // already came.
        const qsizetype shownBefore = messages.shown().size();
        QTest::mouseClick(login.findChild<QPushButton *>("Image3"), Qt::LeftButton);
        if (messages.shown().size() == shownBefore && finished.isEmpty())
            QVERIFY(finished.wait(20000));
    }

    int logRows(const QString &action)
    {
        // Counts operation-log rows by the action text.
        return fixture.value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoQingKuang=?", {action})
            .toInt();
    }
};

} // namespace

class tst_Login : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void login_data();
    void login();
    void thirdFailureThenTheNextPressEndsTheProgram();
    void sameNameLogsInTheFirstMatchingRow_data();
    void sameNameLogsInTheFirstMatchingRow();
    void initialPasswordIsReplacedAtTheFirstLogin_data();
    void initialPasswordIsReplacedAtTheFirstLogin();
    void enterMovesOnAndLogsInFromThePassword();
    void lockAndLoginAsAnotherUserReplacesTheState();
    void lockKeepsTheButtonColumnInPlace();
    void firstStartCreatesTheAdministrator();
    void failedConnectionOpensTheServerSettings();
    void otherSchemaVersions_data();
    void otherSchemaVersions();

private:
    // Built with the test object, so the redirected home is in place before any test function
    // runs.
    HomeSandbox m_home;
    int m_endRequests = 0;
};

void tst_Login::initTestCase()
{
    // End requests are only counted, so the forced end after three failures does not stop the test
    // run.
    ApplicationEnd::setHandler([this] { ++m_endRequests; });
}

void tst_Login::init()
{
    session() = Session();
    m_endRequests = 0;
}

void tst_Login::login_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("employeeId");
    QTest::addColumn<int>("failures");
    // Input checks fail with 0 counted failures; only a wrong credential counts, and "secreT"
    // counts as wrong, so the password comparison is case-sensitive.
    QTest::newRow("empty name") << "" << "secret" << "请输入用户名" << "" << 0;
    QTest::newRow("blank name") << "   " << "secret" << "请输入用户名" << "" << 0;
    QTest::newRow("empty password") << "张三" << "" << "请输入管理密码" << "" << 0;
    QTest::newRow("forbidden character") << "张三" << "se-cret" << "数据输入有非法字符" << "" << 0;
    QTest::newRow("wrong password") << "张三" << "secreT" << "您输入的用户名或密码不正确！" << "" << 1;
    QTest::newRow("unknown name") << "张四" << "secret" << "您输入的用户名或密码不正确！" << "" << 1;
    QTest::newRow("password of another employee") << "张三" << "other" << "您输入的用户名或密码不正确！" << "" << 1;
    // Blanks around the name are trimmed for the lookup and YG002 logs in.
    QTest::newRow("name with surrounding blanks") << "  张三 " << "secret" << "" << "YG002" << 0;
}

void tst_Login::login()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, employeeId);
    QFETCH(int, failures);
    LoginRig rig;
    rig.addEmployee("YG001", "超级管理员", "admin");
    rig.addEmployee("YG002", "张三", "secret");
    rig.addEmployee("YG003", "李四", "other");

    rig.attempt(name, password);

    QCOMPARE(rig.messages.lastText(), message);
    QCOMPARE(session().CaoZuoYuanID, employeeId);
    QCOMPARE(rig.login.failedAttempts(), failures);
    // A login writes exactly one log row, and only on success.
    QCOMPARE(rig.logRows("操作员工系统登陆"), employeeId.isEmpty() ? 0 : 1);
    if (employeeId.isEmpty()) {
        QVERIFY(rig.login.isVisible());
        return;
    }
    QCOMPARE(session().CaoZuoYuan, name);
    QCOMPARE(session().QuanXian, "权限-YG002");
    QCOMPARE(rig.mainWindow.findChild<QLabel *>("LCaoZuoYuan")->text(), "员工编号：YG002    操作员工：" + name);
    // A successful login starts the main window's upgrade timer and call watch.
    QVERIFY(rig.mainWindow.upgradeTimer().isActive());
    QVERIFY(rig.mainWindow.callWatch().isActive());
    // Polled with QTRY rather than checked once.
    QTRY_VERIFY(!rig.login.isVisible());
}

void tst_Login::thirdFailureThenTheNextPressEndsTheProgram()
{
    LoginRig rig;
    rig.addEmployee("YG002", "张三", "secret");
    // Three wrong tries are counted but do not end the program; the fourth press ends it even with
    // the right password, before any login.
    for (int i = 0; i < 3; ++i)
        rig.attempt("张三", "wrong");
    QCOMPARE(rig.login.failedAttempts(), 3);
    QCOMPARE(m_endRequests, 0);

    rig.attempt("张三", "secret");

    QCOMPARE(rig.messages.shown().last().title, "对不起");
    QCOMPARE(rig.messages.lastText(), "您输入的密码次数已超过三次，系统强制退出");
    QCOMPARE(m_endRequests, 1);
    QVERIFY(session().CaoZuoYuanID.isEmpty());
}

void tst_Login::sameNameLogsInTheFirstMatchingRow_data()
{
    QTest::addColumn<QString>("secondPassword");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("employeeId");
    // With equal passwords the first row wins; with different ones the row whose password matches
    // logs in.
    QTest::newRow("same passwords: the first row") << "secret" << "secret" << "YG002";
    QTest::newRow("the row whose password matches") << "other" << "other" << "YG003";
}

void tst_Login::sameNameLogsInTheFirstMatchingRow()
{
    QFETCH(QString, secondPassword);
    QFETCH(QString, typed);
    QFETCH(QString, employeeId);
    LoginRig rig;
    rig.addEmployee("YG002", "张三", "secret");
    rig.addEmployee("YG003", "张三", secondPassword);
    rig.attempt("张三", typed);
    QCOMPARE(session().CaoZuoYuanID, employeeId);
}

void tst_Login::initialPasswordIsReplacedAtTheFirstLogin_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("loggedIn");
    // The initial marker accepts exactly the employee name: "WangWu" logs in and replaces the
    // marker with a hash of the name, while "wangwu" is refused and the marker stays.
    QTest::newRow("the name") << "WangWu" << true;
    QTest::newRow("another text") << "wangwu" << false;
}

void tst_Login::initialPasswordIsReplacedAtTheFirstLogin()
{
    QFETCH(QString, typed);
    QFETCH(bool, loggedIn);
    LoginRig rig;
    rig.fixture.exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_MiMa) VALUES(?,?,?)",
                     {"YG004", "WangWu", PasswordHash::initialMarker()});
    rig.attempt("WangWu", typed);
    QCOMPARE(session().CaoZuoYuanID, loggedIn ? "YG004" : "");
    const QString stored =
        rig.fixture.value("SELECT YG_MiMa FROM YGZL_YuanGongJibenXinXi_SJB WHERE YG_YuanGongID='YG004'").toString();
    if (!loggedIn) {
        QCOMPARE(stored, PasswordHash::initialMarker());
        return;
    }
    QVERIFY(!PasswordHash::isInitial(stored));
    QVERIFY(PasswordHash::verify(stored, "WangWu"));
}

void tst_Login::enterMovesOnAndLogsInFromThePassword()
{
    LoginRig rig;
    rig.addEmployee("YG002", "张三", "secret");
    rig.login.show();
    // Made active so focusWidget reports the login's fields.
    QApplication::setActiveWindow(&rig.login);
    auto *name = rig.login.findChild<QComboBox *>("YongHuMing");
    name->setEditText("张三");
    name->setFocus();
    // Return in the name field moves focus to the password; Enter in the password then starts the
    // login.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), rig.password());

    QTest::keyClicks(rig.password(), "secret");
    QSignalSpy finished(&rig.login, &THDengLu::attemptFinished);
    QTest::keyClick(rig.password(), Qt::Key_Enter);
    QVERIFY(finished.wait(20000));
    QCOMPARE(session().CaoZuoYuanID, "YG002");
}

void tst_Login::lockAndLoginAsAnotherUserReplacesTheState()
{
    LoginRig rig;
    rig.addEmployee("YG002", "张三", "secret");
    rig.addEmployee("YG003", "李四", "other");
    // This wrong try stays counted through the later successful logins: the end of the test
    // expects 1.
    rig.attempt("张三", "wrong");
    rig.attempt("张三", "secret");
    QTRY_VERIFY(!rig.login.isVisible());

    auto *pages = rig.mainWindow.findChild<QTabWidget *>("PageControl1");
    // QPointer turns null if the page is deleted, which is how the second lock is checked.
    QPointer<QWidget> page = new QWidget;
    page->setWindowTitle("公司员工管理");
    rig.mainWindow.PageAddForm(page);

    // The same employee back finds the page as it was.
    bool workAreaHidden = false;
    // SW_SuoDing does not return before the login ends, so the attempt is queued with a zero timer
    // and runs from inside it; the work area is already hidden by then.
    QTimer::singleShot(0, &rig.login, [&] {
        workAreaHidden = !pages->isVisible();
        rig.attempt("张三", "secret");
    });
    rig.mainWindow.SW_SuoDing();
    QVERIFY(workAreaHidden);
    QVERIFY(page && pages->indexOf(page) >= 0);

    QString nameOnLock = "not shown";
    // Read at lock time: name and password together must be empty, so the lock clears both fields.
    QTimer::singleShot(0, &rig.login, [&] {
        nameOnLock = rig.login.findChild<QComboBox *>("YongHuMing")->currentText() + rig.password()->text();
        rig.attempt("李四", "other");
    });
    rig.mainWindow.SW_SuoDing();

    // Another employee's login deletes the added page but keeps TabSheet1.
    QVERIFY(!page);
    QVERIFY(pages->findChild<QWidget *>("TabSheet1"));
    QCOMPARE(nameOnLock, QString());
    QCOMPARE(session().CaoZuoYuanID, "YG003");
    QCOMPARE(session().CaoZuoYuan, "李四");
    QCOMPARE(session().QuanXian, "权限-YG003");
    QCOMPARE(rig.mainWindow.findChild<QLabel *>("LCaoZuoYuan")->text(), "员工编号：YG003    操作员工：李四");
    QCOMPARE(rig.login.failedAttempts(), 1);
    // Three logins in all: the first and one after each lock.
    QCOMPARE(rig.logRows("操作员工系统登陆"), 3);
}

// Behind the login card the work area is hidden; what stays in view stays where it was.
void tst_Login::lockKeepsTheButtonColumnInPlace()
{
    LoginRig rig;
    rig.addEmployee("YG002", "张三", "secret");
    rig.mainWindow.resize(1366, 728);
    // Queued before show() for the same reason as in the lock test: showing the main window runs
    // the login before returning.
    QTimer::singleShot(0, &rig.login, [&] { rig.attempt("张三", "secret"); });
    rig.mainWindow.show();
    QTRY_COMPARE(session().CaoZuoYuanID, "YG002");
    QTRY_VERIFY(!rig.login.isVisible());
    const QWidget *column = rig.mainWindow.findChild<QWidget *>("Panel3");
    const QRect unlocked = column->geometry();
    // Unlocked, the button column sits at the left edge.
    QCOMPARE(unlocked.left(), 0);

    QRect locked;
    QTimer::singleShot(0, &rig.login, [&] {
        // Pending layout requests are flushed first, so the geometry read reflects the locked
        // layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        locked = column->geometry();
        rig.attempt("张三", "secret");
    });
    rig.mainWindow.SW_SuoDing();
    QCOMPARE(locked, unlocked);
}

void tst_Login::firstStartCreatesTheAdministrator()
{
    LoginRig rig;
    QString mode;
    QString shownId;
    QList<int> arrowWidths;
    // The factory is replaced so the test can fill the record window once it has applied its mode:
    // it notes mode, arrow widths and the shown id, types the password, accepts the question and
    // saves.
    WindowRegistry::add("THGongSiYuanGongXiangXi", [&](QWidget *parent) {
        auto *record = new THGongSiYuanGongXiangXi(parent);
        QObject::connect(record, &THGongSiYuanGongXiangXi::modeApplied, record, [&, record] {
            mode = record->Var_GongNeng;
            for (QComboBox *choice : record->findChildren<QComboBox *>())
                arrowWidths << arrowWidth(choice);
            shownId = record->findChild<QLineEdit *>("Edit1")->text();
            QTest::keyClicks(record->findChild<QLineEdit *>("Edit4"), "admin");
            rig.messages.queueAnswer(true);
            QTest::mouseClick(record->findChild<QPushButton *>("SpeedButton2"), Qt::LeftButton);
        });
        return record;
    });

    // No employees exist, so this attempt opens the record in mode "3" with id YG001 instead of
    // logging in; the session stays empty and no log row is written.
    rig.attempt("超级管理员", "admin");

    QVERIFY(rig.messages.texts().contains("欢迎使用本软件，初次使用，请设置管理员信息"));
    QCOMPARE(rig.messages.lastText(), "公司员工信息添加成功");
    QCOMPARE(mode, "3");
    QCOMPARE(shownId, "YG001");
    // The login's own look stays on its own controls: the record's drop-downs keep their arrows.
    QVERIFY(!arrowWidths.isEmpty());
    QVERIFY(!arrowWidths.contains(0));
    QVERIFY(session().CaoZuoYuanID.isEmpty());
    QVERIFY(rig.login.isVisible());
    const QString stored =
        rig.fixture.value("SELECT YG_MiMa FROM YGZL_YuanGongJibenXinXi_SJB WHERE YG_XingMing=?", {"超级管理员"}).toString();
    // The saved password is stored in Argon2id encoded form, not as typed.
    QVERIFY(stored.startsWith("$argon2id$"));
    QCOMPARE(rig.fixture.value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB").toInt(), 0);

    // The administrator just created can now log in.
    rig.attempt("超级管理员", "admin");
    QCOMPARE(session().CaoZuoYuanID, "YG001");
}

void tst_Login::failedConnectionOpensTheServerSettings()
{
    LoginRig rig;
    // Listening and then closing yields a local port with nothing listening on it, so the
    // connection is refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    ShopSettings unreachable;
    unreachable.kind = DatabaseKind::PostgreSQL;
    unreachable.host = "127.0.0.1";
    unreachable.port = QString::number(probe.serverPort());
    unreachable.database = "shop";
    unreachable.user = "qh";
    probe.close();
    QVERIFY(TTData::instance().saveSettings(unreachable));
    QString opened;
    QTimer watch;
    watch.setInterval(20);
    // Every 20 ms the active modal dialog is checked; the server settings dialog is identified by
    // object name, its title noted and the dialog rejected so the attempt can end.
    connect(&watch, &QTimer::timeout, [&] {
        auto *settings = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (settings && settings->objectName() == "TFFuWuPeiZhi") {
            opened = settings->windowTitle();
            settings->reject();
        }
    });
    watch.start();

    rig.attempt("张三", "secret");

    QCOMPARE(rig.messages.texts().first(), "服务器连接失败，请确定服务器配置信息是否正确");
    QCOMPARE(opened, "系统数据配置");
    // A connection failure is not counted as a wrong try.
    QCOMPARE(rig.login.failedAttempts(), 0);
    QVERIFY(session().CaoZuoYuanID.isEmpty());
}

void tst_Login::otherSchemaVersions_data()
{
    QTest::addColumn<bool>("newer");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("employeeId");
    // Older databases are built at version 1, so the question names 1 and the program's version.
    const QString question = QString("数据库需要从第1版升级到第%1版，升级前会先备份数据，期间请勿关闭程序。是否现在升级？")
                                 .arg(ShopSchema::programVersion());
    QTest::newRow("older, upgraded") << false << true << question << "YG009";
    QTest::newRow("older, not now") << false << false << question << "";
    // A newer database gets this message whatever the answer, and its message does not default to
    // No.
    QTest::newRow("newer") << true << true << "数据库版本高于本程序，为保护数据不会写入，请先升级本程序" << "";
}

// An older database is upgraded after a right password and the question
// (defaulting to No), with a copy of the embedded file first; a newer one
// is never written.
void tst_Login::otherSchemaVersions()
{
    QFETCH(bool, newer);
    QFETCH(bool, answer);
    QFETCH(QString, message);
    QFETCH(QString, employeeId);
    // For the newer case the current schema is built and then a version 999 row is added; for the
    // older case the first-release schema is built.
    LoginRig rig(newer);
    rig.addEmployee("YG009", "张三", "secret");
    if (newer)
        rig.fixture.exec("INSERT INTO XTWH_ShuJuKuBanBen_SJB(BB_BanBen,BB_MingCheng) VALUES(999,'future')");
    // Read before the attempt, so a refused or declined upgrade can be shown to leave the version
    // unchanged.
    const int version = ShopSchema::state(rig.fixture.shop()).version;
    rig.messages.queueAnswer(answer);
    QSignalSpy finished(&rig.login, &THDengLu::attemptFinished);

    rig.attempt("张三", "secret");
    // attempt may return before the end when a message was shown, so the wait here covers the
    // upgrade, with a longer limit.
    if (finished.isEmpty())
        QVERIFY(finished.wait(30000));

    QCOMPARE(rig.messages.texts().value(0), message);
    QCOMPARE(rig.messages.shown().value(0).defaultNo, !newer);
    QCOMPARE(session().CaoZuoYuanID, employeeId);
    const bool upgraded = !employeeId.isEmpty();
    QCOMPARE(ShopSchema::state(rig.fixture.shop()).version, upgraded ? ShopSchema::programVersion() : version);
    QCOMPARE(rig.logRows("操作员工系统登陆"), upgraded ? 1 : 0);
    const QStringList copies =
        QDir(rig.fixture.dataRoot() + "/Backup").entryList({"shop-*-before-upgrade.db", "shop-*-before-upgrade.dump"});
    QCOMPARE(copies.size(), upgraded ? 1 : 0);
}

QTEST_MAIN(tst_Login)
#include "tst_login.moc"
