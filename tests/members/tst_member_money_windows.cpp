/*
 * Drives the member top-up window THHuiYuanChongZhiGuanLi and the withdrawal window
 * THHuiYuanTiXianGuanLi through real widgets against a fresh ShopFixture database for each test,
 * and checks what they book. A test loads a member and fills boxes through the helpers below,
 * queues answers in ScriptedMessages, schedules answerPassword where a password may be asked, then
 * settles by button, F1 or Enter. It then compares LedgerSnapshot before and after, the message
 * texts and icons, the widget state and the printed header. init seeds operator YG001 and member
 * QH000001 with a balance of 100, and testRound keeps each scheduled password answer within the
 * test that queued it.
 */
#include "database.h"
#include "ledger_snapshot.h"
#include "members_module.h"
#include "money_literal.h"
#include "password_hash.h"
#include "print_tables.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "text_formats.h"
#include "top_up_window.h"
#include "widget_steps.h"
#include "withdrawal_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace LedgerTables;

namespace {

const QString Member = QStringLiteral("QH000001");
const QString Operator = QStringLiteral("YG002");
// Stored hashed by addMember for every member, and typed in clear into the password window by
// answerPassword.
const QString Password = QStringLiteral("mima'1");

// Every member gets 10 points, Password hashed through PasswordHash, and a name made of a fixed
// prefix and its number. Balance and expiry are passed as text, and an empty expiry is stored as
// an empty string.
void addMember(const ShopFixture &fixture, const QString &number, const QString &mobile, const QString &balance,
               const QString &expiry, const QString &remark = {})
{
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_ShouJi,KH_DangQianYuCun,"
                 "KH_DangQianJiFen,KH_YouXiaoQiXian,KH_MiMa,KH_ShuoMing) VALUES(?,?,?,?,?,?,?,?)",
                 {number, "会员" + number, mobile, balance, "10", expiry, PasswordHash::hash(Password), remark});
}

// Today shifted by the given number of days, in TextFormats' date format, so expiry values and
// date-edit texts compare as strings: dayText(0) is today and dayText(-1) is yesterday.
QString dayText(int daysFromToday)
{
    return TextFormats::dateText(QDate::currentDate().addDays(daysFromToday));
}

// T defaults to QLineEdit. A missing control ends the whole run through qFatal, so a renamed
// control fails loudly instead of being dereferenced as null.
template<typename T = QLineEdit>
T *child(const QWidget &window, const char *name)
{
    T *found = window.findChild<T *>(name);
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Searches by whatever is given, number or mobile. When the mobile matches two members a picker
// opens instead, as sharedMobileOpensThePicker shows.
void find(const QWidget &window, const QString &text)
{
    child(window, "EHuiYuanchaXun")->setText(text);
    click(window, "BHuiYuanChaXun");
}

// Clears the box and then types key by key, so the window's text handlers run for each character.
// An empty text leaves the box empty, which the label tests use to empty a box.
void type(const QWidget &window, const char *name, const QString &text)
{
    QLineEdit *box = child(window, name);
    box->clear();
    QTest::keyClicks(box, text);
}

// Counts the test functions, so that an answer a test left waiting never
// reaches the next one.
int testRound = 0;

// Answers the member password window once it is shown: the password, or
// nothing to cancel it.
void answerPassword(std::optional<QString> password, int round = testRound)
{
    // Polls every 1 ms and reschedules itself until THMiMaYanZheng is the active modal widget. The
    // round check ends the chain once init has started another test, so a password window that
    // never appeared leaves nothing running.
    QTimer::singleShot(1, [password, round] {
        if (round != testRound)
            return;
        QWidget *window = QApplication::activeModalWidget();
        if (!window || window->objectName() != "THMiMaYanZheng") {
            answerPassword(password, round);
            return;
        }
        // An empty optional cancels the window with SpeedButton2.
        if (!password) {
            click(*window, "SpeedButton2");
            return;
        }
        child(*window, "EMiMa")->setText(*password);
        click(*window, "SpeedButton1");
        // A rejected password can leave the window open, so it is cancelled to end its modal loop
        // and let the settlement return.
        if (window->isVisible())
            click(*window, "SpeedButton2");
    });
}

// Reads the print data stored in TTData's LSsjdb after a print. When nothing was stored it returns
// the header of a default PrintData.
QHash<QString, QString> printedHeader()
{
    return PrintData::load(TTData::instance().LSsjdb()).value_or(PrintData()).header;
}

} // namespace

class tst_MemberMoneyWindows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void topUpByEachPaymentKind_data();
    void topUpByEachPaymentKind();
    void topUpLabelsFollowTheBoxes_data();
    void topUpLabelsFollowTheBoxes();
    void topUpBooksWhatTheLabelsShow();
    void bookedNumberIsTheOneShown_data();
    void bookedNumberIsTheOneShown();
    void refusedSettlementsBookNothing_data();
    void refusedSettlementsBookNothing();
    void failureInsideThePostingBooksNothing_data();
    void failureInsideThePostingBooksNothing();
    void topUpReceipt();
    void settlesOnceWhateverArrivesMeanwhile();
    void failingPrintAfterTheCommit();
    void withdrawalChecks_data();
    void withdrawalChecks();
    void passwordMustBeRightThisTime_data();
    void passwordMustBeRightThisTime();
    void balanceLoweredElsewhereAfterDisplay_data();
    void balanceLoweredElsewhereAfterDisplay();
    void withdrawalReceiptShowsTheStoredBalance();
    void panelShowsOnlyThisMember();
    void sharedMobileOpensThePicker();

private:
    // Records the message texts and icons and answers questions from a queue. init creates it
    // before the fixture, and cleanup destroys it after the fixture.
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ShopFixture> m_fixture;
};

void tst_MemberMoneyWindows::init()
{
    // Incremented first, so any answerPassword chain still pending from the previous test stops at
    // its next tick.
    ++testRound;
    registerMembers();
    m_messages = std::make_unique<ScriptedMessages>();
    m_fixture = std::make_unique<ShopFixture>();
    session() = Session();
    session().CaoZuoYuanID = "YG001";
    session().CaoZuoYuan = "admin";
    // The employee row gives the cash journal of the logged-in operator YG001 an existing
    // employee.
    m_fixture->exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_YeWuJinE) VALUES(?,?,?)",
                    {"YG001", "admin", "500"});
    // The member most tests use. It is found either by this number or by mobile 13900000001, and
    // its balance of 100 shows as 100.00.
    addMember(*m_fixture, Member, "13900000001", "100", dayText(30), "老客户");
    // A print handler that reports success, so settlements that print need no real printer. Tests
    // that inspect or fail the receipt replace it.
    TGGShiWu::setPrintHandler([](const PrintRequest &) { return true; });
}

void tst_MemberMoneyWindows::cleanup()
{
    // Cleared first, so no handler that captures a finished test's locals outlives that test.
    TGGShiWu::setPrintHandler({});
    m_fixture.reset();
    m_messages.reset();
}

void tst_MemberMoneyWindows::topUpByEachPaymentKind_data()
{
    // Each row gives the payment radio button, the confirmation question it must produce, and the
    // word stored as the settlement method. For non-cash kinds that word also keys the company
    // account.
    QTest::addColumn<QString>("radio");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("word");
    QTest::newRow("cash") << "RXianJin" << "是否确定现金充值" << "现金";
    QTest::newRow("wechat") << "RWeiXin" << "是否确定微信充值" << "微信";
    QTest::newRow("alipay") << "RZhiFuBao" << "是否确定支付宝充值" << "支付宝";
    QTest::newRow("bank card") << "RYinLian" << "是否确定银联卡充值" << "银联";
}

void tst_MemberMoneyWindows::topUpByEachPaymentKind()
{
    QFETCH(QString, radio);
    QFETCH(QString, question);
    QFETCH(QString, word);
    THHuiYuanChongZhiGuanLi window;
    window.show();
    find(window, "13900000001");
    QCOMPARE(child(window, "EYuE")->text(), "100.00");
    // An amount of 100 plus a bonus of 20 makes a total of 120.00 and 120 points. Both are
    // credited to the member, while only the 100 is paid in.
    type(window, "EChongZhiJinE", "100");
    type(window, "EZengSongJinE", "20");
    QCOMPARE(child<QLabel>(window, "LHeJi")->text(), "120.00");
    QCOMPARE(child<QLabel>(window, "LJiFen")->text(), "120");
    child<QRadioButton>(window, qPrintable(radio))->click();
    // The print box is unticked so no print prompt joins the two expected messages.
    child<QCheckBox>(window, "CDaYin")->setChecked(false);
    const LedgerSnapshot before = LedgerSnapshot::take(m_fixture->shop());
    m_messages->queueAnswer(true);
    QTest::keyClick(&window, Qt::Key_F1);

    QCOMPARE(m_messages->texts(), (QStringList{question, "会员充值成功"}));
    QCOMPARE(m_messages->shown().last().icon, Messages::Icon::None);
    const LedgerChange change(before, LedgerSnapshot::take(m_fixture->shop()));
    QCOMPARE(change.memberBalance, (QMap<QString, Money>{{Member, 120_yuan}}));
    QCOMPARE(change.memberPoints, (QMap<QString, Money>{{Member, 120_yuan}}));
    // Cash lands in the operator's cash under YG001. Every other kind lands in the company account
    // under its payment word.
    const QMap<QString, Money> paid{{word == "现金" ? "YG001" : word, 100_yuan}};
    QCOMPARE(word == "现金" ? change.employeeCash : change.companyAccount, paid);
    // Exactly one row each is added to the document table, the employee journal, the company
    // journal and the operation log.
    QCOMPARE(change.rows, (QMap<QString, qint64>{{Documents, 1}, {EmployeeJournal, 1}, {CompanyJournal, 1},
                                                 {OperationLog, 1}}));
    QCOMPARE(m_fixture->value("SELECT LS_JSFangShi FROM XTWH_GongSiLiuShuiXiangXi_SJB").toString(), word);
    // After a success the panel is cleared, the amount is reset to "0", and focus returns to the
    // search box.
    QVERIFY(child(window, "EBianHao")->text().isEmpty());
    QCOMPARE(child(window, "EChongZhiJinE")->text(), "0");
    QCOMPARE(child<QLabel>(window, "LHeJi")->text(), "0.00");
    QCOMPARE(window.focusWidget(), child(window, "EHuiYuanchaXun"));
}

void tst_MemberMoneyWindows::topUpLabelsFollowTheBoxes_data()
{
    // An entry with nothing after '=' empties that box. The last row types 0.5, which shows as a
    // total of 0.50 but as 1 point.
    QTest::addColumn<QStringList>("typing");   // "box=text", in order
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("points");
    const QString amount = "EChongZhiJinE=";
    const QString bonus = "EZengSongJinE=";
    QTest::newRow("both") << QStringList{amount + "100", bonus + "20"} << "120.00" << "120";
    QTest::newRow("bonus emptied") << QStringList{amount + "100", bonus + "20", bonus} << "100.00" << "100";
    QTest::newRow("amount emptied") << QStringList{amount + "100", bonus + "20", amount} << "20.00" << "20";
    QTest::newRow("both emptied") << QStringList{amount + "100", bonus + "20", amount, bonus} << "0.00" << "0";
    QTest::newRow("amount retyped") << QStringList{amount + "100", bonus + "20", bonus, amount + "50"} << "50.00" << "50";
    QTest::newRow("half a yuan") << QStringList{amount + "0.5", bonus} << "0.50" << "1";
}

void tst_MemberMoneyWindows::topUpLabelsFollowTheBoxes()
{
    QFETCH(QStringList, typing);
    QFETCH(QString, total);
    QFETCH(QString, points);
    THHuiYuanChongZhiGuanLi window;
    window.show();
    for (const QString &step : typing)
        type(window, qPrintable(step.section('=', 0, 0)), step.section('=', 1));
    QCOMPARE(child<QLabel>(window, "LHeJi")->text(), total);
    QCOMPARE(child<QLabel>(window, "LJiFen")->text(), points);
}

// 100 + 20 typed, the bonus emptied and 50 typed: 50.00 shown, 50 booked.
void tst_MemberMoneyWindows::topUpBooksWhatTheLabelsShow()
{
    THHuiYuanChongZhiGuanLi window;
    window.show();
    find(window, Member);
    type(window, "EChongZhiJinE", "100");
    type(window, "EZengSongJinE", "20");
    // The bonus box is cleared by code rather than by keys, and the labels must still drop the 20.
    child(window, "EZengSongJinE")->clear();
    type(window, "EChongZhiJinE", "50");
    QCOMPARE(child<QLabel>(window, "LHeJi")->text(), "50.00");
    child<QCheckBox>(window, "CDaYin")->setChecked(false);
    const LedgerSnapshot before = LedgerSnapshot::take(m_fixture->shop());
    m_messages->queueAnswer(true);
    click(window, "BJieSuan");

    const LedgerChange change(before, LedgerSnapshot::take(m_fixture->shop()));
    QCOMPARE(change.memberBalance, (QMap<QString, Money>{{Member, 50_yuan}}));
    QCOMPARE(change.memberPoints, (QMap<QString, Money>{{Member, 50_yuan}}));
    QCOMPARE(change.employeeCash, (QMap<QString, Money>{{"YG001", 50_yuan}}));
    // The document total matches the 50.00 label, not the 120 typed earlier.
    QCOMPARE(Money::fromSql(m_fixture->value("SELECT BD_HeJiJinE FROM XSYW_KuCunBianDing_SJB"))->toString(), "50.00");
}

void tst_MemberMoneyWindows::bookedNumberIsTheOneShown_data()
{
    QTest::addColumn<bool>("withdrawal");
    QTest::newRow("top-up") << false;
    QTest::newRow("withdrawal") << true;
}

// The number is read off the screen and the settlement made 20 seconds
// later: the document, the journals, the log and the receipt carry it.
void tst_MemberMoneyWindows::bookedNumberIsTheOneShown()
{
    QFETCH(bool, withdrawal);
    QDateTime moment = QDateTime::currentDateTime();
    // TextFormats reads the local moment by reference, so moving moment forward below moves the
    // window's clock.
    TextFormats::setClock([&moment] { return moment; });
    std::unique_ptr<QDialog> window;
    if (withdrawal)
        window = std::make_unique<THHuiYuanTiXianGuanLi>();
    else
        window = std::make_unique<THHuiYuanChongZhiGuanLi>();
    window->show();
    // The number is taken from LDanHao as soon as the window is shown, before the clock moves.
    const QString shown = child<QLabel>(*window, "LDanHao")->text();
    find(*window, Member);
    type(*window, withdrawal ? "ETiXianJinE" : "EChongZhiJinE", "10");
    moment = moment.addSecs(20);
    PrintRequest received;
    TGGShiWu::setPrintHandler([&received](const PrintRequest &request) {
        received = request;
        return true;
    });
    m_messages->queueAnswer(true);
    // The top-up may not ask for a password. The chain then simply stops at the next init.
    answerPassword(Password);
    click(*window, "BJieSuan");
    // Both are reset before any check, because a failing QCOMPARE returns early and the clock
    // lambda refers to the local moment.
    TGGShiWu::setPrintHandler({});
    TextFormats::setClock({});

    // DISTINCT collapses the journal rows, so every row of each journal must carry that same
    // number.
    QCOMPARE(m_fixture->column("SELECT BD_DanHao FROM XSYW_KuCunBianDing_SJB"), QStringList{shown});
    QCOMPARE(m_fixture->column("SELECT DISTINCT SH_DanHao FROM YGZL_YuanGongShouZhi_SJB"), QStringList{shown});
    QCOMPARE(m_fixture->column("SELECT DISTINCT LS_DanHao FROM XTWH_GongSiLiuShuiXiangXi_SJB"), QStringList{shown});
    QCOMPARE(printedHeader().value("编号"), shown);
}

void tst_MemberMoneyWindows::refusedSettlementsBookNothing_data()
{
    QTest::addColumn<bool>("withdrawal");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("texts");
    // The three zero spellings and the empty box all give the same message.
    const QString zero = "充值金额不能为空或0";
    QTest::newRow("top-up without member") << false << "" << "10" << true << QStringList{"请输入或选择会员"};
    QTest::newRow("top-up of 0") << false << Member << "0" << true << QStringList{zero};
    QTest::newRow("top-up of 0.00") << false << Member << "0.00" << true << QStringList{zero};
    QTest::newRow("top-up of 0.0") << false << Member << "0.0" << true << QStringList{zero};
    QTest::newRow("top-up of nothing") << false << Member << "" << true << QStringList{zero};
    QTest::newRow("top-up said no") << false << Member << "10" << false << QStringList{"是否确定现金充值"};
    QTest::newRow("withdrawal without member") << true << "" << "10" << true << QStringList{"请输入或选择会员"};
    QTest::newRow("withdrawal of 0.00") << true << Member << "0.00" << true << QStringList{"金额不能为空或0"};
    QTest::newRow("withdrawal said no") << true << Member << "10" << false << QStringList{"是否确定当前会员提现"};
}

void tst_MemberMoneyWindows::refusedSettlementsBookNothing()
{
    QFETCH(bool, withdrawal);
    QFETCH(QString, member);
    QFETCH(QString, amount);
    QFETCH(bool, answer);
    QFETCH(QStringList, texts);
    std::unique_ptr<QDialog> window;
    if (withdrawal)
        window = std::make_unique<THHuiYuanTiXianGuanLi>();
    else
        window = std::make_unique<THHuiYuanChongZhiGuanLi>();
    window->show();
    // An empty member leaves the panel unloaded, so the check on EBianHao then expects an empty
    // text.
    if (!member.isEmpty())
        find(*window, member);
    type(*window, withdrawal ? "ETiXianJinE" : "EChongZhiJinE", amount);
    const LedgerSnapshot before = LedgerSnapshot::take(m_fixture->shop());
    m_messages->queueAnswer(answer);
    click(*window, "BJieSuan");

    QCOMPARE(m_messages->texts(), texts);
    // A refusal leaves the whole ledger exactly as it was and keeps the member loaded for another
    // try.
    QCOMPARE(LedgerSnapshot::take(m_fixture->shop()), before);
    QCOMPARE(child(*window, "EBianHao")->text(), member);
}

void tst_MemberMoneyWindows::failureInsideThePostingBooksNothing_data()
{
    QTest::addColumn<bool>("withdrawal");
    QTest::addColumn<QString>("failed");
    QTest::newRow("top-up") << false << "会员充值失败";
    QTest::newRow("withdrawal") << true << "会员提现失败";
}

// The log entry is the posting's last step: when it cannot be written,
// nothing of the posting stays.
void tst_MemberMoneyWindows::failureInsideThePostingBooksNothing()
{
    QFETCH(bool, withdrawal);
    QFETCH(QString, failed);
    std::unique_ptr<QDialog> window;
    if (withdrawal)
        window = std::make_unique<THHuiYuanTiXianGuanLi>();
    else
        window = std::make_unique<THHuiYuanChongZhiGuanLi>();
    window->show();
    find(*window, Member);
    type(*window, withdrawal ? "ETiXianJinE" : "EChongZhiJinE", "10");
    const LedgerSnapshot before = LedgerSnapshot::take(m_fixture->shop());
    // Renaming the operation log table makes the posting's log insert fail.
    QSqlQuery ddl(m_fixture->shop());
    QVERIFY(ddl.exec("ALTER TABLE YGZL_YuanGongCaoZuoJiLu_SJB RENAME TO CaoZuoJiLu_away"));
    m_messages->queueAnswer(true);
    answerPassword(Password);
    click(*window, "BJieSuan");
    // The table is renamed back before the snapshot is taken, so before and after read the same
    // tables.
    QVERIFY(ddl.exec("ALTER TABLE CaoZuoJiLu_away RENAME TO YGZL_YuanGongCaoZuoJiLu_SJB"));

    QCOMPARE(m_messages->lastText(), failed);
    QCOMPARE(m_messages->shown().last().icon, Messages::Icon::None);
    QCOMPARE(LedgerSnapshot::take(m_fixture->shop()), before);
    QCOMPARE(child(*window, "EBianHao")->text(), Member);
    // The member and the amount stay in place after the failure, so the operator can retry.
    QCOMPARE(child(*window, withdrawal ? "ETiXianJinE" : "EChongZhiJinE")->text(), "10");
}

void tst_MemberMoneyWindows::topUpReceipt()
{
    PrintRequest received;
    TGGShiWu::setPrintHandler([&received](const PrintRequest &request) {
        received = request;
        return true;
    });
    THHuiYuanChongZhiGuanLi window;
    window.show();
    find(window, Member);
    // 99.5 with no bonus shows as 99.50元, and 0.5 rounds to 100 points, so the stored points go
    // from 10 to 110.00.
    type(window, "EChongZhiJinE", "99.5");
    // The remark contains a quote and must reach both the receipt and the company journal
    // unchanged.
    child<QPlainTextEdit>(window, "MJieSuanShuoMing")->setPlainText("店庆'活动");
    child<QRadioButton>(window, "RWeiXin")->click();
    m_messages->queueAnswer(true);
    click(window, "BJieSuan");

    QCOMPARE(received.MoBan, "会员充值单");
    QCOMPARE(received.TiShi, "会员充值成功，是否打印当前充值单");
    const QString number = m_fixture->value("SELECT BD_DanHao FROM XSYW_KuCunBianDing_SJB").toString();
    const QHash<QString, QString> header = printedHeader();
    QCOMPARE(header.value("子标题名称"), "会员充值单");
    QCOMPARE(header.value("编号"), number);
    QCOMPARE(header.value("说明"), "店庆'活动");
    const QStringList contents{"会员充值", Member, "会员" + Member, "99.50元", "0.00元", "99.50元", "100", "微信结算"};
    // Content fields are numbered from 1 in PrintTables::contentField.
    for (int i = 0; i < contents.size(); ++i)
        QCOMPARE(header.value(PrintTables::contentField(i + 1)), contents[i]);
    QCOMPARE(m_fixture->value("SELECT LS_ShuoMing FROM XTWH_GongSiLiuShuiXiangXi_SJB").toString(), "店庆'活动");
    QCOMPARE(Money::fromSql(m_fixture->value("SELECT KH_DangQianJiFen FROM KHZL_KeHuZiLiaoXiangXi_SJB"))->toString(),
             "110.00");
}

// F1, the settle button and Enter in the bonus box arriving while the
// question or the print prompt is open settle nothing more.
void tst_MemberMoneyWindows::settlesOnceWhateverArrivesMeanwhile()
{
    THHuiYuanChongZhiGuanLi window;
    window.show();
    // Tries all three ways to settle again while a settlement is already under way.
    const auto pressAgain = [&window] {
        QTest::keyClick(&window, Qt::Key_F1);
        click(window, "BJieSuan");
        QTest::keyClick(child(window, "EZengSongJinE"), Qt::Key_Return);
    };
    TGGShiWu::setPrintHandler([&](const PrintRequest &) {
        pressAgain();
        return true;
    });
    find(window, Member);
    type(window, "EChongZhiJinE", "10");
    m_messages->queueAnswer(true);
    m_messages->queueAnswer(true);
    m_messages->queueAnswer(true);
    // pressAgain runs while the question is open and again from inside the print handler. The
    // three queued yes answers would approve any further question, so a second posting would show
    // up as a second question or document.
    m_messages->beforeNextAnswer(pressAgain);
    QTest::keyClick(child(window, "EZengSongJinE"), Qt::Key_Return);

    QCOMPARE(m_fixture->value("SELECT COUNT(*) FROM XSYW_KuCunBianDing_SJB").toInt(), 1);
    QCOMPARE(m_messages->texts(), QStringList{"是否确定现金充值"});
}

void tst_MemberMoneyWindows::failingPrintAfterTheCommit()
{
    // A print handler that reports failure, run after the posting is already stored.
    TGGShiWu::setPrintHandler([](const PrintRequest &) { return false; });
    THHuiYuanTiXianGuanLi window;
    window.show();
    find(window, Member);
    type(window, "ETiXianJinE", "30");
    m_messages->queueAnswer(true);
    answerPassword(Password);
    click(window, "BJieSuan");

    // The posting stays booked and the failed print only adds its own message. The panel is still
    // cleared afterwards.
    QCOMPARE(m_fixture->value("SELECT COUNT(*) FROM XSYW_KuCunBianDing_SJB").toInt(), 1);
    QCOMPARE(m_messages->texts(), (QStringList{"是否确定当前会员提现", "打印失败"}));
    QVERIFY(child(window, "EBianHao")->text().isEmpty());
    QCOMPARE(child(window, "ETiXianJinE")->text(), "0");
}

void tst_MemberMoneyWindows::withdrawalChecks_data()
{
    QTest::addColumn<QString>("balance");
    QTest::addColumn<QString>("expiry");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("message");
    const QString done = "会员提现成功";
    // Boundaries: withdrawing exactly the balance of 50 passes while 50.01 is refused, an expiry
    // of today passes while yesterday is refused, and an empty expiry never expires.
    QTest::newRow("all of it") << "50" << dayText(1) << "50" << done;
    QTest::newRow("a cent more") << "50" << dayText(1) << "50.01" << "当前会员余额不足";
    QTest::newRow("expires today") << "50" << dayText(0) << "30" << done;
    QTest::newRow("expired yesterday") << "50" << dayText(-1) << "30" << "当前会员已过期，不能进行提现处理";
    QTest::newRow("never expires") << "50" << "" << "30" << done;
}

void tst_MemberMoneyWindows::withdrawalChecks()
{
    QFETCH(QString, balance);
    QFETCH(QString, expiry);
    QFETCH(QString, amount);
    QFETCH(QString, message);
    // No WHERE clause, so every member changes. Only QH000001 exists here.
    m_fixture->exec("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianYuCun=?, KH_YouXiaoQiXian=?", {balance, expiry});
    THHuiYuanTiXianGuanLi window;
    window.show();
    find(window, Member);
    child<QCheckBox>(window, "CDaYin")->setChecked(false);
    type(window, "ETiXianJinE", amount);
    const LedgerSnapshot before = LedgerSnapshot::take(m_fixture->shop());
    m_messages->queueAnswer(true);
    answerPassword(Password);
    // Enter in the amount box settles, just as the button does.
    QTest::keyClick(child(window, "ETiXianJinE"), Qt::Key_Return);

    QCOMPARE(m_messages->lastText(), message);
    const LedgerChange change(before, LedgerSnapshot::take(m_fixture->shop()));
    // A refused withdrawal books nothing, and the refusal comes before the confirmation question
    // is ever asked.
    if (message != "会员提现成功") {
        QVERIFY2(change.rows.isEmpty() && change.memberBalance.isEmpty(), qPrintable(change.describe()));
        QVERIFY(!m_messages->texts().contains("是否确定当前会员提现"));
        return;
    }
    // The amount comes off the balance, the points, the operator's cash and moneyHeld, while the
    // spent total and the total points stay untouched.
    const Money taken = *Money::parse(amount);
    QCOMPARE(change.memberBalance, (QMap<QString, Money>{{Member, -taken}}));
    QCOMPARE(change.memberPoints, (QMap<QString, Money>{{Member, -taken}}));
    QVERIFY(change.memberSpent.isEmpty() && change.memberTotalPoints.isEmpty());
    QCOMPARE(change.employeeCash, (QMap<QString, Money>{{"YG001", -taken}}));
    QCOMPARE(change.moneyHeld, -taken);
    QCOMPARE(change.rows.value(OperationLog), 1);
}

void tst_MemberMoneyWindows::passwordMustBeRightThisTime_data()
{
    QTest::addColumn<bool>("earlierSuccess");
    // An empty optional means the password window is cancelled.
    QTest::addColumn<std::optional<QString>>("password");
    QTest::newRow("wrong") << false << std::optional<QString>("falsch");
    QTest::newRow("cancelled") << false << std::optional<QString>();
    QTest::newRow("wrong after a success") << true << std::optional<QString>("falsch");
    QTest::newRow("cancelled after a success") << true << std::optional<QString>();
}

void tst_MemberMoneyWindows::passwordMustBeRightThisTime()
{
    QFETCH(bool, earlierSuccess);
    QFETCH(std::optional<QString>, password);
    THHuiYuanTiXianGuanLi window;
    window.show();
    child<QCheckBox>(window, "CDaYin")->setChecked(false);
    // A withdrawal that succeeds first shows that the right password is not remembered for the
    // next settlement.
    if (earlierSuccess) {
        find(window, Member);
        type(window, "ETiXianJinE", "10");
        m_messages->queueAnswer(true);
        answerPassword(Password);
        click(window, "BJieSuan");
        QCOMPARE(m_messages->lastText(), "会员提现成功");
    }
    find(window, Member);
    type(window, "ETiXianJinE", "10");
    const LedgerSnapshot before = LedgerSnapshot::take(m_fixture->shop());
    m_messages->queueAnswer(true);
    answerPassword(password);
    click(window, "BJieSuan");

    // A wrong or cancelled password books nothing and keeps the member loaded.
    QCOMPARE(LedgerSnapshot::take(m_fixture->shop()), before);
    QCOMPARE(child(window, "EBianHao")->text(), Member);
}

void tst_MemberMoneyWindows::balanceLoweredElsewhereAfterDisplay_data()
{
    QTest::addColumn<bool>("whileAsking");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("before settling") << false << QStringList{"当前会员余额不足"};
    QTest::newRow("while the question is up") << true << QStringList{"是否确定当前会员提现", "当前会员余额不足"};
}

// Another till takes the balance down to 20.00 after this one showed 100.00:
// the withdrawal of 30 is refused and the panel shows what is stored now.
void tst_MemberMoneyWindows::balanceLoweredElsewhereAfterDisplay()
{
    QFETCH(bool, whileAsking);
    QFETCH(QStringList, texts);
    THHuiYuanTiXianGuanLi window;
    window.show();
    find(window, Member);
    type(window, "ETiXianJinE", "30");
    // Opens a second connection with the fixture's settings, sets the balance to 20 and closes it.
    // The inner braces destroy the query before closeConnection runs.
    const auto lowerElsewhere = [this] {
        QVERIFY(openShopConnection("other-till", m_fixture->settings()));
        {
            QSqlQuery other(QSqlDatabase::database("other-till"));
            QVERIFY(other.exec("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianYuCun=20"));
        }
        closeConnection("other-till");
    };
    // The change happens either before the click or from inside the confirmation question, after
    // the snapshot below.
    if (whileAsking)
        m_messages->beforeNextAnswer(lowerElsewhere);
    else
        lowerElsewhere();
    const LedgerSnapshot before = LedgerSnapshot::take(m_fixture->shop());
    m_messages->queueAnswer(true);
    answerPassword(Password);
    click(window, "BJieSuan");

    QCOMPARE(m_messages->texts(), texts);
    // Only the other till's change: this one booked nothing.
    const LedgerChange change(before, LedgerSnapshot::take(m_fixture->shop()));
    // Only when the change comes after the snapshot does it appear, as 100 down to 20, a change of
    // -80.
    const QMap<QString, Money> lowered = whileAsking ? QMap<QString, Money>{{Member, -80_yuan}} : QMap<QString, Money>();
    QCOMPARE(change.memberBalance, lowered);
    QVERIFY2(change.rows.isEmpty() && change.employeeCash.isEmpty(), qPrintable(change.describe()));
    QCOMPARE(child(window, "EBianHao")->text(), Member);
    // The refusal reloads the panel, which now shows the stored 20.00 instead of 100.00.
    QCOMPARE(child(window, "EYuE")->text(), "20.00");
}

void tst_MemberMoneyWindows::withdrawalReceiptShowsTheStoredBalance()
{
    THHuiYuanTiXianGuanLi window;
    window.show();
    find(window, Member);
    // The stored balance is changed after the panel showed 100.
    m_fixture->exec("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_DangQianYuCun=95");
    type(window, "ETiXianJinE", "30");
    m_messages->queueAnswer(true);
    answerPassword(Password);
    click(window, "BJieSuan");

    const QHash<QString, QString> header = printedHeader();
    QCOMPARE(header.value("子标题名称"), "会员提现单");
    QCOMPARE(header.value(PrintTables::contentField(3)), "30.00元");
    // The receipt uses the stored balance, 95 minus 30 making 65.00, and not the 100 that was
    // displayed.
    QCOMPARE(header.value(PrintTables::contentField(4)), "65.00元");
    QCOMPARE(header.value(PrintTables::contentField(5)), "现金");
}

// A member without expiry after one with: no date, and the category of this member.
void tst_MemberMoneyWindows::panelShowsOnlyThisMember()
{
    m_fixture->exec("INSERT INTO GG_GongGongShuXing_SJB(LB_LeiBieID,LB_MingCheng) VALUES('会员类别','金卡')");
    // Gives the new category to every existing member, which at this point is only QH000001.
    // QH000002 is added after this and has none.
    m_fixture->exec("UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_LeiBieID=(SELECT MAX(ID) FROM GG_GongGongShuXing_SJB)");
    addMember(*m_fixture, "QH000002", "13900000002", "5", "");
    THHuiYuanChongZhiGuanLi window;
    window.show();
    find(window, Member);
    QCOMPARE(child(window, "ELeiBie")->text(), "金卡");
    QCOMPARE(child<QDateEdit>(window, "CDaoQi")->text(), dayText(30));
    find(window, "13900000002");
    QCOMPARE(child(window, "EBianHao")->text(), "QH000002");
    QCOMPARE(child(window, "ELeiBie")->text(), "");
    // Compared after trimming, since an empty date is all that is checked here.
    QCOMPARE(child<QDateEdit>(window, "CDaoQi")->text().trimmed(), "");
    QCOMPARE(child(window, "EYuE")->text(), "5.00");
}

void tst_MemberMoneyWindows::sharedMobileOpensThePicker()
{
    // Shares the mobile of QH000001, with a remark that shows which of the two was picked.
    addMember(*m_fixture, "QH000002", "13900000001", "5", "", "另一位");
    THHuiYuanTiXianGuanLi window;
    window.show();
    int listed = 0;
    // Runs once the picker's modal loop has started inside find. It double-clicks column 1 of the
    // QH000002 row to pick that member.
    QTimer::singleShot(0, [&listed] {
        QWidget *picker = QApplication::activeModalWidget();
        QVERIFY(picker && picker->objectName() == "THKeHuHuiYuanXuanZe");
        auto *list = child<QTableWidget>(*picker, "ListView1");
        listed = list->rowCount();
        const QList<QTableWidgetItem *> items = list->findItems("QH000002", Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        emit list->cellDoubleClicked(items.first()->row(), 1);
    });
    find(window, "13900000001");

    QCOMPARE(listed, 2);
    QCOMPARE(child(window, "EBianHao")->text(), "QH000002");
    // The picked member's remark fills the settlement note, and focus moves to the amount box.
    QCOMPARE(child<QPlainTextEdit>(window, "MJieSuanShuoMing")->toPlainText(), "另一位");
    QCOMPARE(window.focusWidget(), child(window, "ETiXianJinE"));
}

QTEST_MAIN(tst_MemberMoneyWindows)
#include "tst_member_money_windows.moc"
