/*
 * Tests the member list window against four seeded members. Their names, mobiles, statuses,
 * birthdays, expiry dates, points and areas are chosen so that each quick search, advanced filter
 * and date check picks a known subset. Results are compared as sorted member numbers from column 3
 * of ListView1, and prompts through ScriptedMessages. init swaps the SMS window in the registry
 * for FakeSmsWindow and registers a picker that chooses area 8, so group SMS and the area filter
 * run without user input. The delete test checks that a member's rows in three side tables are
 * removed together with the member or not at all.
 */
#include "member_list_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"
#include "text_formats.h"
#include "widget_steps.h"
#include "window_registry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Stands in for the SMS window: records the numbers it was opened with.
QStringList &smsNumbers()
{
    // Shared by every FakeSmsWindow and the test; init clears it, and each opening of the SMS
    // window appends one entry.
    static QStringList numbers;
    return numbers;
}

// Offers the MShouJiHao text box that the member window fills, then records its text and closes
// with accept.
class FakeSmsWindow : public QDialog
{
public:
    explicit FakeSmsWindow(QWidget *parent)
        : QDialog(parent)
    {
        auto *box = new QPlainTextEdit(this);
        box->setObjectName("MShouJiHao");
        // Deferred with a zero timer so the box is read on the next event-loop turn, after the
        // opener has filled it, not during construction while it is still empty.
        QTimer::singleShot(0, this, [this, box] {
            smsNumbers() << box->toPlainText();
            accept();
        });
    }
};

// Today shifted by days and then back by yearsBack years, in the app's date format. For example,
// (0, 30) is today's day and month thirty years ago, a birthday that falls today.
QString daysFromToday(int days, int yearsBack = 0)
{
    return TextFormats::dateText(TextFormats::currentDateTime().date().addDays(days).addYears(-yearsBack));
}

struct Member
{
    QString number;
    QString card;
    QString name;
    QString mobile;
    QString status = "正常";
    QString birthday;
    QString expiry;
    int points = 0;
    QString area;
};

// Also stamps the join date as today and the last contact as ten days ago.
void addMember(const ShopFixture &fixture, const Member &m)
{
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao, KH_KaHao, KH_MingCheng, KH_ShouJi, KH_ZhuangTai, "
                 "KH_ChuShengRiQi, KH_YouXiaoQiXian, KH_DangQianJiFen, KH_QuYuID, KH_RiQi, KH_ZuiJinLianXiRiQi) "
                 "VALUES(?,?,?,?,?,?,?,?,?,?,?)",
                 {m.number, m.card, m.name, m.mobile, m.status, m.birthday, m.expiry, m.points, m.area,
                  daysFromToday(0), daysFromToday(-10)});
}

void addMembers(const ShopFixture &fixture)
{
    // Apostrophe in the name, birthday today, expired yesterday, area 8.
    addMember(fixture, {"QH000001", "C100", "O'Neil", "13900000001", "正常", daysFromToday(0, 30), daysFromToday(-1), 10, "8"});
    // Locked, birthday in 2 days, expires in 5 days, 500 points, no area.
    addMember(fixture, {"QH000002", "C200", "李四", "13800000002", "锁定", daysFromToday(2, 20), daysFromToday(5), 500, ""});
    // Literal % in the name, no mobile, birthday tomorrow, expires in 40 days, 99 points.
    addMember(fixture, {"QH000003", "C300", "王五%", "", "正常", daysFromToday(1), daysFromToday(40), 99, ""});
    // Reported lost, with no birthday, no expiry and area 8.
    addMember(fixture, {"QH000004", "C400", "赵六", "13700000004", "挂失", "", "", 0, "8"});
}

QTableWidget *list(const QWidget &window)
{
    return window.findChild<QTableWidget *>("ListView1");
}

// Sorted so that comparisons ignore the order in which the window lists members.
QStringList shownNumbers(const QWidget &window)
{
    QStringList numbers;
    for (int row = 0; row < list(window)->rowCount(); ++row)
        numbers << list(window)->item(row, 3)->text();
    numbers.sort();
    return numbers;
}

// Selects every row whose member number matches.
void selectRow(const QWidget &window, const QString &number)
{
    for (int row = 0; row < list(window)->rowCount(); ++row) {
        if (list(window)->item(row, 3)->text() == number)
            list(window)->selectRow(row);
    }
}

void check(const QWidget &window, const QStringList &numbers)
{
    // Every row is set, so rows checked by an earlier call and not named now become unchecked.
    for (int row = 0; row < list(window)->rowCount(); ++row)
        list(window)->item(row, 0)->setCheckState(numbers.contains(list(window)->item(row, 3)->text()) ? Qt::Checked
                                                                                                      : Qt::Unchecked);
}

// Triggers each action whose text matches, not only the first.
void triggerMenu(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            action->trigger();
    }
}

} // namespace

class tst_MemberList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void quickSearch_data();
    void quickSearch();
    void advancedSearch_data();
    void advancedSearch();
    void dateRangeIsAtMostThirtyDays_data();
    void dateRangeIsAtMostThirtyDays();
    void deleteRemovesSideTablesInOneTransaction_data();
    void deleteRemovesSideTablesInOneTransaction();
    void groupSmsCollectsOnlyTheCheckedRowsOnce();
};

void tst_MemberList::init()
{
    session() = Session();
    session().CaoZuoYuanID = "YG001";
    smsNumbers().clear();
    // The member window looks the SMS window up by this name, so this makes it open FakeSmsWindow.
    WindowRegistry::add("THZaiXianDuanXinFaSong", [](QWidget *parent) { return new FakeSmsWindow(parent); });
    // The attribute picker answers with id 8 and name 南京, which the area filter then uses.
    registerChoosingPicker("THShuXingXinXiXuanZe", "8", "南京");
}

void tst_MemberList::quickSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("message");
    // Card numbers match on a fragment: C20 hits only C200.
    QTest::newRow("card") << "C20" << QStringList{"QH000002"} << "";
    // Matching ignores case and keeps the apostrophe as plain text.
    QTest::newRow("apostrophe") << "o'nei" << QStringList{"QH000001"} << "";
    // Name and mobile typed together still find 李四, whose mobile starts with 138.
    QTest::newRow("name and mobile joined") << "李四138" << QStringList{"QH000002"} << "";
    QTest::newRow("mobile") << "0000004" << QStringList{"QH000004"} << "";
    // % matches only a name that contains it, not every member.
    QTest::newRow("percent is literal") << "%" << QStringList{"QH000003"} << "";
    // Blank input prompts and leaves all four members listed.
    QTest::newRow("empty") << "  " << QStringList{"QH000001", "QH000002", "QH000003", "QH000004"} << "请输入查询内容";
}

void tst_MemberList::quickSearch()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QFETCH(QString, message);
    ScriptedMessages messages;
    ShopFixture fixture;
    addMembers(fixture);
    THKeHuHuiYuanGuanLi window;
    window.loadNow();
    window.findChild<QLineEdit *>("EChaXun")->setText(text);
    click(window, "BKuaiSu");
    QCOMPARE(shownNumbers(window), found);
    QCOMPARE(messages.lastText(), message);
    // The hit count in the status label is checked only when no prompt is expected.
    if (message.isEmpty())
        QVERIFY(window.findChild<QLabel *>("LTiShi")->text().startsWith(
            QString("系统提示：系统共查询到 %1 位会员信息").arg(found.size())));
}

void tst_MemberList::advancedSearch_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("status") << "CZhuangTai" << "锁定" << QStringList{"QH000002"};
    QTest::newRow("birthday today, any year") << "CShengRi" << "今天生日会员" << QStringList{"QH000001"};
    // Today counts as within the next 3 days, so birthdays today, in 1 day and in 2 days all
    // match.
    QTest::newRow("birthday in 3 days") << "CShengRi" << "未来3天生日会员"
                                        << QStringList{"QH000001", "QH000002", "QH000003"};
    // A member with no expiry date is expected among the expired ones.
    QTest::newRow("expired") << "CGuoQi" << "已过期" << QStringList{"QH000001", "QH000004"};
    // Only the 5-day expiry falls within 7 days; the 40-day one does not.
    QTest::newRow("expiring in 7 days") << "CGuoQi" << "未来7天" << QStringList{"QH000002"};
    // The points bound is inclusive, so 99 matches.
    QTest::newRow("points at least") << "EJiFen" << "99" << QStringList{"QH000002", "QH000003"};
    // The value is unused; clicking BEQuYu opens the registered picker, which selects area 8.
    QTest::newRow("area") << "BEQuYu" << "" << QStringList{"QH000001", "QH000004"};
}

void tst_MemberList::advancedSearch()
{
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(QStringList, found);
    ScriptedMessages messages;
    ShopFixture fixture;
    addMembers(fixture);
    THKeHuHuiYuanGuanLi window;
    window.loadNow();
    QWidget *control = window.findChild<QWidget *>(box);
    QVERIFY(control);
    // The control's type decides how the value is applied; any other control is treated as a push
    // button.
    if (auto *combo = qobject_cast<QComboBox *>(control))
        combo->setCurrentText(value);
    else if (auto *line = qobject_cast<QLineEdit *>(control))
        line->setText(value);
    else
        QTest::mouseClick(qobject_cast<QPushButton *>(control), Qt::LeftButton);
    click(window, "BGaoJi");
    QCOMPARE(shownNumbers(window), found);
    // BChongZhi clears the filters, so the next advanced search lists all four members again.
    click(window, "BChongZhi");
    click(window, "BGaoJi");
    QCOMPARE(shownNumbers(window).size(), 4);
}

void tst_MemberList::dateRangeIsAtMostThirtyDays_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("message");
    QTest::newRow("30 days") << 30 << "";
    QTest::newRow("31 days") << 31 << "查询日期最多为30天";
    QTest::newRow("reversed") << -1 << "您输入的开始日期大于结束日期";
}

void tst_MemberList::dateRangeIsAtMostThirtyDays()
{
    QFETCH(int, days);
    QFETCH(QString, message);
    ScriptedMessages messages;
    ShopFixture fixture;
    addMembers(fixture);
    THKeHuHuiYuanGuanLi window;
    window.loadNow();
    const QDate today = TextFormats::currentDateTime().date();
    // The start is today minus days: 30 passes, 31 is rejected, and -1 puts the start tomorrow,
    // after the end.
    window.findChild<QDateEdit *>("DKaiShi")->setDate(today.addDays(-days));
    window.findChild<QDateEdit *>("DJieShu")->setDate(today);
    click(window, "BRiQi");
    QCOMPARE(messages.lastText(), message);
}

void tst_MemberList::deleteRemovesSideTablesInOneTransaction_data()
{
    QTest::addColumn<bool>("failing");
    QTest::newRow("all removed") << false;
    QTest::newRow("a failing statement keeps all") << true;
}

void tst_MemberList::deleteRemovesSideTablesInOneTransaction()
{
    QFETCH(bool, failing);
    ScriptedMessages messages;
    ShopFixture fixture;
    addMembers(fixture);
    // Each entry is table:member-column. Every side table gets one row for the member to delete
    // and one for QH000003, which must always remain.
    const QStringList sideTables{"KHZL_KeHuYeWuTiXing_SJB:TX_KeHuID", "KHZL_KeHuXiaoFeiJiLu_SJB:XF_KeHuID",
                                 "KHZL_KeHuJiFenJiLu_SJB:JF_KeHuID"};
    for (const QString &side : sideTables) {
        const QStringList parts = side.split(':');
        fixture.exec("INSERT INTO " + parts[0] + "(" + parts[1] + ") VALUES(?)", {"QH000002"});
        fixture.exec("INSERT INTO " + parts[0] + "(" + parts[1] + ") VALUES(?)", {"QH000003"});
    }
    if (failing)
        QVERIFY(QSqlQuery(fixture.shop()).exec("DROP TABLE KHZL_KehuLianXiRenXiangXi_SJB"));
    THKeHuHuiYuanGuanLi window;
    window.loadNow();
    selectRow(window, "QH000002");
    // Answers yes to the delete confirmation.
    messages.queueAnswer(true);
    window.findChild<QToolButton *>("ShanChu")->click();
    QCOMPARE(messages.lastText(), failing ? "会员信息删除失败" : "会员信息删除成功");
    // left is 1 when the failure kept everything and 0 after a successful delete.
    const int left = failing ? 1 : 0;
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE KH_BianHao=?", {"QH000002"}).toInt(), left);
    for (const QString &side : sideTables) {
        const QStringList parts = side.split(':');
        QCOMPARE(fixture.value("SELECT COUNT(*) FROM " + parts[0] + " WHERE " + parts[1] + "=?", {"QH000002"}).toInt(), left);
        QCOMPARE(fixture.value("SELECT COUNT(*) FROM " + parts[0] + " WHERE " + parts[1] + "=?", {"QH000003"}).toInt(), 1);
    }
    // After a delete the list shows 3 members and the total becomes 3; after a failure both stay
    // at 4. Either way, numbering restarts at 1.
    QCOMPARE(shownNumbers(window).size(), 4 - (1 - left));
    // The total and the running numbers follow the delete.
    QCOMPARE(window.RowCount(), qint64(3 + left));
    QCOMPARE(window.list()->item(0, 1)->text(), QString("1"));
}

void tst_MemberList::groupSmsCollectsOnlyTheCheckedRowsOnce()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addMembers(fixture);
    THKeHuHuiYuanGuanLi window;
    window.loadNow();
    // QH000003 has no mobile, so the first send yields only QH000001's number.
    check(window, {"QH000001", "QH000003"});
    triggerMenu(window.smsMenu(), "会员短信群发");
    // The second send must list only the newly checked members, joined by a newline, with nothing
    // carried over from the first batch.
    check(window, {"QH000002", "QH000004"});
    triggerMenu(window.smsMenu(), "会员短信群发");
    QCOMPARE(smsNumbers(), QStringList({"13900000001", "13800000002\n13700000004"}));
}

QTEST_MAIN(tst_MemberList)
#include "tst_member_list.moc"
