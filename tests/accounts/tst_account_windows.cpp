#include "account_fixture.h"
#include "account_postings.h"
#include "cash_window.h"
#include "handover_window.h"
#include "ledger_snapshot.h"
#include "login_window.h"
#include "main_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "text_formats.h"
#include "transfer_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

// The cash, transfer and handover windows, driven as a cashier would.
class tst_AccountWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void cashRefusesAmountsThatAreNone_data();
    void cashRefusesAmountsThatAreNone();
    void cashBookingsStayOpenForTheNext();
    void transferRefusals_data();
    void transferRefusals();
    void bookedTransferPrintsAndCloses_data();
    void bookedTransferPrintsAndCloses();
    void handoverRefusals_data();
    void handoverRefusals();
    void handoverEndsAtTheReceiversLogin();
    void handoverClosesWhenItsOperatorIsGone();
    void countedCash_data();
    void countedCash();
    void bookedNumberIsTheOneShown_data();
    void bookedNumberIsTheOneShown();

private:
    LedgerSnapshot snapshot() const { return LedgerSnapshot::take(m_shop->fixture.shop()); }

    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<AccountShop> m_shop;
    PrintRequest m_printed;
};

namespace {

// Types as a user does: a pasted text goes through the box's validator like typing.
void type(QLineEdit *box, const QString &text, bool pasted = false)
{
    box->clear();
    if (pasted)
        box->insert(text);
    else
        QTest::keyClicks(box, text);
}

void chooseKind(QWidget *window, int index)
{
    auto *kinds = window->findChild<QComboBox *>("CLeiMu");
    kinds->setCurrentIndex(index);
    Q_EMIT kinds->activated(index);
}

} // namespace

void tst_AccountWindows::init()
{
    m_messages = std::make_unique<ScriptedMessages>();
    m_shop = std::make_unique<AccountShop>();
    PickerStandIn::install();
    m_printed = {};
    TGGShiWu::setPrintHandler([this](const PrintRequest &request) {
        m_printed = request;
        return true;
    });
}

void tst_AccountWindows::cleanup()
{
    TextFormats::setClock({});
    TGGShiWu::setPrintHandler({});
    m_shop.reset();
    m_messages.reset();
}

void tst_AccountWindows::cashRefusesAmountsThatAreNone_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("zero with decimals") << "0.00" << false;
    QTest::newRow("a dot") << "." << false;
    QTest::newRow("pasted negative") << "-5" << true;
}

void tst_AccountWindows::cashRefusesAmountsThatAreNone()
{
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    THShouZhiGuanLi window;
    window.show();
    const LedgerSnapshot before = snapshot();
    type(window.findChild<QLineEdit *>("JinE"), typed, pasted);
    m_messages->queueAnswer(true);
    QTest::keyClick(&window, Qt::Key_F1);
    QCOMPARE(m_messages->texts(), QStringList{"金额不能为空或0"});
    QVERIFY(snapshot() == before);
}

// A cashier books an expense with its receipt, then an income without one.
void tst_AccountWindows::cashBookingsStayOpenForTheNext()
{
    THShouZhiGuanLi window;
    window.show();
    auto *amount = window.findChild<QLineEdit *>("JinE");
    QCOMPARE(amount->text(), QString("0"));
    const LedgerSnapshot before = snapshot();

    window.findChild<QLineEdit *>("MingCheng")->setText("快递费");
    window.findChild<QRadioButton *>("ZhiChu")->setChecked(true);
    type(amount, "12.5");
    m_messages->queueAnswer(true);
    QTest::keyClick(amount, Qt::Key_Return);
    QCOMPARE(m_messages->texts(), QStringList{"是否确定现金支出"});
    QCOMPARE(m_printed.MoBan, QString("收支单"));
    QCOMPARE(m_printed.TiShi, QString("支出成功，是否打印当前支出单"));
    const QString number = printedHeader("编号");
    QVERIFY(number.startsWith("XJ"));
    QCOMPARE(m_shop->companyJournal(number), QStringList{"支出|快递费||现金|0.00|12.50"});
    QCOMPARE(printedHeader("子标题名称"), QString("收支单"));
    QCOMPARE(printedHeader("内容1"), QString("快递费"));
    QCOMPARE(printedHeader("内容2"), QString("12.50元"));
    QCOMPARE(printedHeader("内容3"), QString("现金支出"));
    QCOMPARE(amount->text(), QString());
    QVERIFY(window.isVisible());

    m_messages->clear();
    m_messages->queueAnswer(true);
    QTest::keyClick(&window, Qt::Key_F1);
    QCOMPARE(m_messages->texts(), QStringList{"金额不能为空或0"});

    m_messages->clear();
    window.findChild<QRadioButton *>("ShouRu")->setChecked(true);
    window.findChild<QCheckBox *>("CDaYin")->setChecked(false);
    type(amount, "2");
    m_messages->queueAnswer(true);
    QTest::keyClick(&window, Qt::Key_F1);
    QCOMPARE(m_messages->texts(), (QStringList{"是否确定现金收入", "现金收入成功"}));
    const LedgerChange change(before, snapshot());
    QCOMPARE(change.employeeCash.value("YG002").toString(), QString("-10.50"));
    QCOMPARE(change.rows.value(LedgerTables::CompanyJournal), 2);
    QVERIFY(window.findChild<QLabel *>("DanHao")->text().startsWith("XJ"));
}

void tst_AccountWindows::transferRefusals_data()
{
    QTest::addColumn<QString>("operatorId");
    QTest::addColumn<QList<int>>("kinds");        // chosen one after the other
    QTest::addColumn<QStringList>("picks");       // the picker's answers
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("password");        // empty: "放弃"
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("passwordAsked");

    const QString toLi = "是否确定张三现金转账给李四";
    for (const auto &[name, typed, pasted] : QList<std::tuple<const char *, QString, bool>>{
             {"empty", "", false}, {"zero", "0", false}, {"zero with decimals", "0.00", false},
             {"a dot", ".", false}, {"pasted negative", "-5", true}})
        QTest::newRow(name) << "YG002" << QList<int>{2} << QStringList{} << typed << pasted << "" << QStringList{"请输入金额"}
                            << false;
    QTest::newRow("more than the operator holds")
        << "YG002" << QList<int>{2} << QStringList{} << "100.01" << false << ""
        << QStringList{"是否确定张三现金转账给青禾母婴现金账户", "您的账户金额不足"} << false;
    QTest::newRow("more than the employee holds")
        << "YG002" << QList<int>{1} << QStringList{"YG003|李四"} << "50.01" << false << "li"
        << QStringList{"是否确定员工李四现金转账给操作员张三", "转出员工账户金额不足"} << true;
    QTest::newRow("more than the account holds")
        << "YG001" << QList<int>{7} << QStringList{} << "300.01" << false << ""
        << QStringList{"是否确定青禾母婴银联账户转出", "公司银联账户金额不足"} << false;
    QTest::newRow("to oneself") << "YG002" << QList<int>{0} << QStringList{"YG002|张三"} << "5" << false << "zhang"
                                << QStringList{"同一操作员不能进行转账"} << false;
    QTest::newRow("transfer-out by a cashier")
        << "YG002" << QList<int>{6} << QStringList{} << "5" << false << "" << QStringList{"您不是超级管理员不能进行转出业务"}
        << false;
    QTest::newRow("password refused") << "YG002" << QList<int>{0} << QStringList{"YG003|李四"} << "5" << false << "wrong"
                                      << QStringList{toLi, "密码错误，请从新输入"} << true;
    QTest::newRow("password window left") << "YG002" << QList<int>{0} << QStringList{"YG003|李四"} << "5" << false << ""
                                          << QStringList{toLi} << true;
    QTest::newRow("picker left") << "YG002" << QList<int>{0} << QStringList{""} << "5" << false << "li"
                                 << QStringList{"是否确定张三现金转账给"} << false;
    QTest::newRow("kind switched after picking")
        << "YG002" << QList<int>{0, 2, 1} << QStringList{"YG003|李四", ""} << "5" << false << "li"
        << QStringList{"是否确定员工现金转账给操作员张三"} << false;
}

// Each refusal leaves every balance, journal and log row as it was, and the window open.
void tst_AccountWindows::transferRefusals()
{
    QFETCH(QString, operatorId);
    QFETCH(QList<int>, kinds);
    QFETCH(QStringList, picks);
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(QString, password);
    QFETCH(QStringList, messages);
    QFETCH(bool, passwordAsked);

    session().CaoZuoYuanID = operatorId;
    session().CaoZuoYuan = operatorId == "YG001" ? "超级管理员" : "张三";
    // An earlier successful check must not count for this transfer.
    session().YanZheng = "1";
    THYeWuZhuanZhangGuanLi window;
    window.show();
    PickerStandIn::queue(picks);
    for (int kind : kinds)
        chooseKind(&window, kind);
    type(window.findChild<QLineEdit *>("EJinE"), typed, pasted);
    const LedgerSnapshot before = snapshot();
    m_messages->queueAnswer(true);
    PasswordAnswer answer(password);
    QTest::mouseClick(window.findChild<QPushButton *>("BQueDing"), Qt::LeftButton);

    QCOMPARE(m_messages->texts(), messages);
    QCOMPARE(answer.asked(), passwordAsked);
    QVERIFY2(snapshot() == before, qPrintable(LedgerChange(before, snapshot()).describe()));
    QVERIFY(window.isVisible());
}

void tst_AccountWindows::bookedTransferPrintsAndCloses_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("print");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("receiptLine");

    QTest::newRow("to an employee, no receipt")
        << 0 << false << QStringList{"是否确定张三现金转账给李四", "转账成功"} << "请输入转入员工密码" << "";
    QTest::newRow("from an employee, with receipt")
        << 1 << true << QStringList{"是否确定员工李四现金转账给操作员张三"} << "请输入转出员工密码" << "转出员工：李四";
    QTest::newRow("to the card account, with receipt")
        << 3 << true << QStringList{"是否确定张三现金转账给青禾母婴银联账户"} << "" << "账户名称：青禾母婴银联账户";
}

void tst_AccountWindows::bookedTransferPrintsAndCloses()
{
    QFETCH(int, kind);
    QFETCH(bool, print);
    QFETCH(QStringList, messages);
    QFETCH(QString, prompt);
    QFETCH(QString, receiptLine);

    THYeWuZhuanZhangGuanLi window;
    window.show();
    PickerStandIn::queue({"YG003|李四"});
    chooseKind(&window, kind);
    QCOMPARE(window.findChild<QLineEdit *>("EMingCheng")->text(), receiptLine.isEmpty() ? "李四" : receiptLine.section(QString("："), 1));
    window.findChild<QCheckBox *>("CDaYin")->setChecked(print);
    type(window.findChild<QLineEdit *>("EJinE"), "10");
    const LedgerSnapshot before = snapshot();
    m_messages->queueAnswer(true);
    PasswordAnswer answer("li");
    QTest::keyClick(&window, Qt::Key_F1);

    QCOMPARE(m_messages->texts(), messages);
    QCOMPARE(answer.prompt(), prompt);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QVERIFY(!window.isVisible());
    QCOMPARE(LedgerChange(before, snapshot()).rows.value(LedgerTables::OperationLog), 1);
    if (kind < 2)
        QCOMPARE(PickerStandIn::captions(), QStringList{kind == 0 ? "转出账户选择" : "转入账户选择"});
    if (!print)
        return;
    QCOMPARE(m_printed.MoBan, QString("业务转账单"));
    QCOMPARE(m_printed.TiShi, QString("转账成功，是否打印当前转账详细单"));
    QCOMPARE(printedHeader("子标题名称"), QString("业务转账单"));
    QVERIFY(printedHeader("编号").startsWith("ZZ"));
    QCOMPARE(printedHeader("内容1"), AccountPostings::transferKinds().at(kind));
    QCOMPARE(printedHeader("内容2"), QString("操作员工：张三"));
    QCOMPARE(printedHeader("内容3"), receiptLine);
    QCOMPARE(printedHeader("内容4"), QString("10.00元"));
}

void tst_AccountWindows::handoverRefusals_data()
{
    QTest::addColumn<QString>("pick");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("no receiver") << "" << "5" << "请选择接班员工";
    QTest::newRow("no amount") << "YG003|李四" << "" << "请输入交接金额";
    QTest::newRow("a dot") << "YG003|李四" << "." << "请输入交接金额";
    QTest::newRow("to oneself") << "YG002|张三" << "5" << "同一操作员不能进行交班";
}

void tst_AccountWindows::handoverRefusals()
{
    QFETCH(QString, pick);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    THYuanGongJiaoBanGuinLi window;
    QSignalSpy opened(&window, &THYuanGongJiaoBanGuinLi::opened);
    window.show();
    QVERIFY(opened.wait());
    PickerStandIn::queue({pick});
    QTest::mouseClick(window.findChild<QPushButton *>("BXuanZe"), Qt::LeftButton);
    type(window.findChild<QLineEdit *>("JinE"), typed);
    const LedgerSnapshot before = snapshot();
    PasswordAnswer answer("zhang");
    QTest::keyClick(&window, Qt::Key_F1);
    QCOMPARE(m_messages->texts(), QStringList{message});
    QVERIFY(!answer.asked());
    QVERIFY(snapshot() == before);
}

void tst_AccountWindows::handoverClosesWhenItsOperatorIsGone()
{
    session().CaoZuoYuanID = "YG999";
    THYuanGongJiaoBanGuinLi window;
    QSignalSpy opened(&window, &THYuanGongJiaoBanGuinLi::opened);
    window.show();
    QVERIFY(opened.wait());
    QCOMPARE(m_messages->texts(), QStringList{"当前员工不存在，系统将会自动关闭当前窗口"});
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QVERIFY(!window.isVisible());
}

// The cashier hands 30.00 to 李四, prints the receipt, and the login that
// follows names 李四, who becomes the operator by logging in.
void tst_AccountWindows::handoverEndsAtTheReceiversLogin()
{
    TTData::instance().saveSettings(m_shop->fixture.settings());
    TQH mainWindow;
    THDengLu login(&mainWindow);
    mainWindow.setLoginWindow(&login);

    THYuanGongJiaoBanGuinLi window;
    QSignalSpy opened(&window, &THYuanGongJiaoBanGuinLi::opened);
    window.show();
    QVERIFY(opened.wait());
    QCOMPARE(window.findChild<QLineEdit *>("JBXingMing")->text(), QString("张三"));
    QCOMPARE(window.findChild<QLineEdit *>("JBYuE")->text(), QString("100.00"));
    PickerStandIn::queue({"YG003|李四"});
    QTest::mouseClick(window.findChild<QPushButton *>("BXuanZe"), Qt::LeftButton);
    QCOMPARE(PickerStandIn::captions(), QStringList{"接班员工选择"});
    type(window.findChild<QLineEdit *>("JinE"), "30");

    QString shownOnLogin;
    const auto logIn = [&] {
        shownOnLogin = login.findChild<QComboBox *>("YongHuMing")->currentText() + "|"
                       + login.findChild<QLineEdit *>("Mima")->text();
        QCOMPARE(session().CaoZuoYuanID, QString("YG002"));
        QTest::keyClicks(login.findChild<QLineEdit *>("Mima"), "li");
        QSignalSpy finished(&login, &THDengLu::attemptFinished);
        QTest::mouseClick(login.findChild<QPushButton *>("Image3"), Qt::LeftButton);
        QVERIFY(finished.wait(20000));
    };
    connect(&login, &THDengLu::showing, &login, [&] { QTimer::singleShot(0, &login, logIn); }, Qt::SingleShotConnection);
    m_messages->queueAnswer(true);
    PasswordAnswer answer("li");
    const LedgerSnapshot before = snapshot();
    QTest::keyClick(&window, Qt::Key_F1);

    QCOMPARE(answer.prompt(), QString("请输入接班员工密码"));
    QCOMPARE(m_messages->texts().value(0), QString("是否确定张三交班给李四"));
    QVERIFY(!window.isVisible());
    const LedgerChange change(before, snapshot());
    QCOMPARE(change.employeeCash.value("YG002").toString(), QString("-30.00"));
    QCOMPARE(change.employeeCash.value("YG003").toString(), QString("30.00"));
    QCOMPARE(m_printed.MoBan, QString("交班详细单"));
    QCOMPARE(m_printed.TiShi, QString("交班成功，是否打印当前交班详细单"));
    QCOMPARE(printedHeader("子标题名称"), QString("员工交班单"));
    QVERIFY(printedHeader("编号").startsWith("JB"));
    QCOMPARE((QStringList{printedHeader("内容1"), printedHeader("内容2"), printedHeader("内容3"), printedHeader("内容4"),
                          printedHeader("内容5")}),
             (QStringList{"YG002", "张三", "YG003", "李四", "30.00元"}));
    QCOMPARE(shownOnLogin, QString("李四|"));
    QCOMPARE(session().CaoZuoYuanID, QString("YG003"));
}

void tst_AccountWindows::countedCash_data()
{
    QTest::addColumn<QString>("counted");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("red");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<QString>("stored");   // "counted|difference", "" for none
    const QString offBy = "实点现金与账面现金不符（差额：%1元），是否继续交班？";
    QTest::newRow("short") << "98.50" << "差额：-1.50元（短款）" << true << offBy.arg("-1.50") << true
                           << "98.50|-1.50";
    QTest::newRow("over") << "102" << "差额：2.00元（长款）" << false << offBy.arg("2.00") << true << "102.00|2.00";
    QTest::newRow("equal") << "100" << "差额：0.00元（相符）" << false << "" << true << "100.00|0.00";
    QTest::newRow("untyped") << "" << "" << false << "" << true << "|";
    QTest::newRow("difference declined") << "98.5" << "差额：-1.50元（短款）" << true << offBy.arg("-1.50") << false
                                         << "";
}

// 张三 holds 100.00, hands 30.00 to 李四 and counts the drawer first: the
// count and its difference are recorded beside the book cash, and only the
// handed amount moves.
void tst_AccountWindows::countedCash()
{
    QFETCH(QString, counted);
    QFETCH(QString, label);
    QFETCH(bool, red);
    QFETCH(QString, question);
    QFETCH(bool, goOn);
    QFETCH(QString, stored);
    THYuanGongJiaoBanGuinLi window;
    QSignalSpy opened(&window, &THYuanGongJiaoBanGuinLi::opened);
    window.show();
    QVERIFY(opened.wait());
    PickerStandIn::queue({"YG003|李四"});
    QTest::mouseClick(window.findChild<QPushButton *>("BXuanZe"), Qt::LeftButton);
    type(window.findChild<QLineEdit *>("JinE"), "30");
    auto *difference = window.findChild<QLabel *>("LChaE");
    type(window.findChild<QLineEdit *>("ShiDianJinE"), "1");
    QCOMPARE(difference->text(), QString("差额：-99.00元（短款）"));
    type(window.findChild<QLineEdit *>("ShiDianJinE"), counted);
    QCOMPARE(difference->text(), label);
    QCOMPARE(difference->styleSheet().contains("red"), red);

    if (!question.isEmpty())
        m_messages->queueAnswer(goOn);
    m_messages->queueAnswer(true);
    PasswordAnswer answer("li");
    const LedgerSnapshot before = snapshot();
    QTest::keyClick(&window, Qt::Key_F1);

    if (!question.isEmpty())
        QCOMPARE(m_messages->texts().value(0), question);
    const QString count = "SELECT DC_ShiDianJinE,DC_ChaE,DC_ZhangMianJinE,DC_JiaoJieJinE,DC_JiaoBanYuanGongID,"
                          "DC_JieBanYuanGongID FROM YGZL_JiaoBanDianChao_SJB";
    QSqlQuery rows(m_shop->fixture.shop());
    QVERIFY(rows.exec(count));
    if (!goOn) {
        QVERIFY(!answer.asked());
        QVERIFY(window.isVisible());
        QCOMPARE(window.findChild<QLineEdit *>("ShiDianJinE")->text(), counted);
        QVERIFY(snapshot() == before);
        QVERIFY(!rows.next());
        return;
    }
    const LedgerChange change(before, snapshot());
    QCOMPARE(change.employeeCash.value("YG002").toString(), QString("-30.00"));
    QCOMPARE(change.employeeCash.value("YG003").toString(), QString("30.00"));
    QCOMPARE(change.moneyHeld, Money());
    QVERIFY(rows.next());
    const auto amount = [&rows](int column) {
        return rows.isNull(column) ? QString() : Money::fromSql(rows.value(column)).value_or(Money()).toString();
    };
    QCOMPARE(amount(0) + "|" + amount(1), stored);
    QCOMPARE((QStringList{amount(2), amount(3), rows.value(4).toString(), rows.value(5).toString()}),
             (QStringList{"100.00", "30.00", "YG002", "YG003"}));
    QVERIFY(!rows.next());
    QCOMPARE(printedHeader("内容6"), QString("100.00元"));
    QCOMPARE(printedHeader("内容7"), counted.isEmpty() ? QString() : stored.section('|', 0, 0) + "元");
}

enum class MoneyWindow { Cash, Transfer, Handover };
Q_DECLARE_METATYPE(MoneyWindow)

void tst_AccountWindows::bookedNumberIsTheOneShown_data()
{
    QTest::addColumn<MoneyWindow>("kind");
    QTest::addColumn<QString>("label");
    QTest::newRow("cash") << MoneyWindow::Cash << "DanHao";
    QTest::newRow("transfer") << MoneyWindow::Transfer << "DanHao";
    QTest::newRow("handover") << MoneyWindow::Handover << "BianHao";
}

// The cashier reads the number on screen, books 20 seconds later: the
// journals and the receipt carry the number that was shown.
void tst_AccountWindows::bookedNumberIsTheOneShown()
{
    QFETCH(MoneyWindow, kind);
    QFETCH(QString, label);
    QDateTime moment = QDateTime::currentDateTime();
    TextFormats::setClock([&moment] { return moment; });
    std::unique_ptr<QDialog> window;
    if (kind == MoneyWindow::Cash)
        window = std::make_unique<THShouZhiGuanLi>();
    else if (kind == MoneyWindow::Transfer)
        window = std::make_unique<THYeWuZhuanZhangGuanLi>();
    else
        window = std::make_unique<THYuanGongJiaoBanGuinLi>();
    window->show();
    QTRY_VERIFY(!window->findChild<QLabel *>(label)->text().isEmpty());
    const QString shown = window->findChild<QLabel *>(label)->text();
    if (kind == MoneyWindow::Transfer)
        chooseKind(window.get(), 3);
    if (kind == MoneyWindow::Handover) {
        PickerStandIn::queue({"YG003|李四"});
        QTest::mouseClick(window->findChild<QPushButton *>("BXuanZe"), Qt::LeftButton);
    }
    type(window->findChild<QLineEdit *>(kind == MoneyWindow::Transfer ? "EJinE" : "JinE"), "10");
    moment = moment.addSecs(20);
    m_messages->queueAnswer(true);
    PasswordAnswer answer("li");
    QTest::keyClick(window.get(), Qt::Key_F1);

    QCOMPARE(m_shop->fixture.column("SELECT DISTINCT SH_DanHao FROM YGZL_YuanGongShouZhi_SJB"), QStringList{shown});
    QCOMPARE(printedHeader("编号"), shown);
}

QTEST_MAIN(tst_AccountWindows)
#include "tst_account_windows.moc"
