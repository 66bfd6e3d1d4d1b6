/*
 * Checks that each of four record dialogs, opened to add a record, keeps the user's form when the
 * key it proposed is saved elsewhere between the proposal and the save. recordWindow picks the
 * dialog class from the row's kind, and openToAdd sets Var_GongNeng to "1" and waits for
 * modeApplied, after which the key box holds a proposed key. The test then fills boxes, optionally
 * clicks a picker, and has the scripted messages insert that key into the table just before the
 * first answer is returned. After save it checks the message, the row count, the key box and the
 * first typed box.
 */
#include "employee_record_window.h"
#include "member_record_window.h"
#include "partner_record_window.h"
#include "product_record_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"
#include "widget_steps.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Any kind other than member, employee or partner falls through to the product dialog.
std::unique_ptr<RecordDialog> recordWindow(const QString &kind)
{
    if (kind == "member")
        return std::make_unique<THKeHuHuiYuanXiangXi>();
    if (kind == "employee")
        return std::make_unique<THGongSiYuanGongXiangXi>();
    if (kind == "partner")
        return std::make_unique<THWangLaiDanWeiXiangXi>();
    return std::make_unique<THChanPinXiangXiXinXi>();
}

// The property is set and the spy connected before show(), so a modeApplied emitted while showing
// is caught; returns false if it does not arrive within 5000 ms.
bool openToAdd(RecordDialog &window)
{
    window.setProperty("Var_GongNeng", "1");
    QSignalSpy applied(&window, &RecordDialog::modeApplied);
    window.show();
    return applied.wait(5000);
}

} // namespace

class tst_RecordDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void keySavedMeanwhileElsewhereKeepsTheForm_data();
    void keySavedMeanwhileElsewhereKeepsTheForm();
};

void tst_RecordDialog::init()
{
    // Each row starts from a fresh session with operator YG001 and registers
    // THGongSiYuanGongXuanZe with the values YG002 and 张经理 for rows that click a picker.
    session() = Session();
    session().CaoZuoYuanID = "YG001";
    registerChoosingPicker("THGongSiYuanGongXuanZe", "YG002", "张经理");
}

// The boxes to fill are "object=text"; the first is the name checked to stay.
void tst_RecordDialog::keySavedMeanwhileElsewhereKeepsTheForm_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("keyBox");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("saveButton");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("keyColumn");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("keyAfter");
    // Member and employee rows expect the key box to move on (QH000002, YG002) after the clash,
    // while partner and product rows expect the key to stay as it was.
    QTest::newRow("member: the next number") << "member" << "Edit1" << QStringList{"EMingCheng=甲", "EMiMa=1"}
                                             << "BGuanLiYuan" << "BQueDing"
                                             << "KHZL_KeHuZiLiaoXiangXi_SJB" << "KH_BianHao"
                                             << "当前会员编号已存在，请更改其它编号" << "QH000002";
    QTest::newRow("employee: the next ID") << "employee" << "Edit1" << QStringList{"Edit2=李四", "Edit4=pw"} << ""
                                           << "SpeedButton2"
                                           << "YGZL_YuanGongJibenXinXi_SJB" << "YG_YuanGongID"
                                           << "当前员工编号已存在" << "YG002";
    QTest::newRow("partner: the number kept") << "partner" << "Edit1" << QStringList{"Edit2=here"} << "" << "BQueDing"
                                              << "WLDW_WangLaiDanWeiXianXi_SJB" << "DW_DanWeiID"
                                              << "当前单位编号已存在" << "DW00001";
    QTest::newRow("product: the code kept")
        << "product" << "Edit2" << QStringList{"Edit3=奶粉"} << "" << "BQueDing"
        << "XSYW_ChanPinjiBenZiLiaoXiangXi_SJB" << "CP_BianHao" << "当前产品编号已存在"
        << "CP00001";
}

void tst_RecordDialog::keySavedMeanwhileElsewhereKeepsTheForm()
{
    QFETCH(QString, kind);
    QFETCH(QString, keyBox);
    QFETCH(QStringList, typed);
    QFETCH(QString, picker);
    QFETCH(QString, saveButton);
    QFETCH(QString, table);
    QFETCH(QString, keyColumn);
    QFETCH(QString, message);
    QFETCH(QString, keyAfter);
    ScriptedMessages messages;
    ShopFixture fixture;
    const std::unique_ptr<RecordDialog> window = recordWindow(kind);
    QVERIFY(openToAdd(*window));
    // Read before typing: this proposed key is the one the insert below takes first.
    const QString proposed = window->findChild<QLineEdit *>(keyBox)->text();
    for (const QString &entry : std::as_const(typed))
        window->findChild<QLineEdit *>(entry.section('=', 0, 0))->setText(entry.section('=', 1));
    if (!picker.isEmpty())
        QTest::mouseClick(window->findChild<QPushButton *>(picker), Qt::LeftButton);
    // Runs just before the queued answer is handed back, so the clashing row lands after the
    // dialog has asked its question but before it writes.
    messages.beforeNextAnswer(
        [&] { fixture.exec("INSERT INTO " + table + "(" + keyColumn + ") VALUES(?)", {proposed}); });
    messages.queueAnswer(true);

    QTest::mouseClick(window->findChild<QPushButton *>(saveButton), Qt::LeftButton);

    QCOMPARE(messages.lastText(), message);
    QVERIFY(window->isVisible());
    // Only the clashing insert is in the table, so the dialog wrote no row of its own.
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM " + table).toInt(), 1);
    QCOMPARE(window->findChild<QLineEdit *>(keyBox)->text(), keyAfter);
    // The first typed entry is the box that must keep its text, as the data function's comment
    // states.
    const QString name = typed.first();
    QCOMPARE(window->findChild<QLineEdit *>(name.section('=', 0, 0))->text(), name.section('=', 1));
    // Closes without the leave question.
    window->setProperty("Var_GongNeng", "0");
}

QTEST_MAIN(tst_RecordDialog)
#include "tst_record_dialog.moc"
