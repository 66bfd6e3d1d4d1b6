/*
 * Drives the member record window THKeHuHuiYuanXiangXi and the picker THKeHuHuiYuanXuanZe through
 * their widgets against a ShopFixture database. ScriptedMessages collects every message text and
 * hands out the answers queued for questions. Each record test opens the window through open(),
 * which sets mode and number before show and waits for modeApplied. The test then fills edits,
 * clicks buttons and reads stored values back with column(). init resets the session and registers
 * choosing pickers, so the manager and area buttons give fixed ids. Seeded members come from
 * addMember with a known balance, password hash and contact date.
 */
#include "member_picker.h"
#include "member_record_window.h"
#include "password_hash.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"
#include "widget_steps.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

namespace {

// Mode and number are set before show, since the window is expected to apply them when shown and
// then emit modeApplied. The spy exists before show so an emission during it is caught. Returns
// false if nothing arrives within 5 seconds, and every caller turns that into a failed QVERIFY.
bool open(THKeHuHuiYuanXiangXi &window, const QString &mode, const QString &number = {})
{
    window.setProperty("Var_GongNeng", mode);
    window.findChild<QLineEdit *>("Edit1")->setText(number);
    QSignalSpy applied(&window, &THKeHuHuiYuanXiangXi::modeApplied);
    window.show();
    return applied.wait(5000);
}

QLineEdit *edit(const QWidget &window, const char *name)
{
    return window.findChild<QLineEdit *>(name);
}

void setText(const QWidget &window, const char *name, const QString &text)
{
    edit(window, name)->setText(text);
}

// Writes a member whose card number equals its number, with status, manager YG001, balance 12.50,
// 30 points, the hash of "old", a last contact date and an empty birth date.
// changeKeepsPasswordBalancesContactAndEmptyDates expects exactly these values back after an edit.
void addMember(const ShopFixture &fixture, qint64 id, const QString &number, const QString &name,
               const QString &mobile = {})
{
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_ID, KH_BianHao, KH_KaHao, KH_MingCheng, KH_ShouJi, "
                 "KH_ZhuangTai, KH_GuanLiYuanID, KH_DangQianYuCun, KH_DangQianJiFen, KH_MiMa, "
                 "KH_ZuiJinLianXiRiQi, KH_ZuiJinLianXiShiJian, KH_ChuShengRiQi) "
                 "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)",
                 {id, number, number, name, mobile, "正常", "YG001", "12.50", 30, PasswordHash::hash("old"),
                  "2020-01-02", "2020-01-02 08:00:00", ""});
}

// Reads one column of the member with the given number. The column name is spliced into the SQL
// text, so only the fixed column names used in this file go there.
QVariant column(const ShopFixture &fixture, const QString &name, const QString &number)
{
    return fixture.value("SELECT " + name + " FROM KHZL_KeHuZiLiaoXiangXi_SJB WHERE KH_BianHao=?", {number});
}

} // namespace

class tst_MemberRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void proposesTheNextNumber_data();
    void proposesTheNextNumber();
    void addStoresANewMember();
    void duplicateNumberIsRefusedBeforeThePassword();
    void continuedAddLeavesNoHiddenChoices();
    void continuedAddRegistersOneAfterAnother();
    void numberTakenByAnotherTillProposesTheNext();
    void cardNumberIdentifiesOneMember();
    void changeKeepsPasswordBalancesContactAndEmptyDates();
    void viewOfAMissingMemberCloses();
    void pickerFindsBySubstringAndListsAtMostTen();
};

void tst_MemberRecord::init()
{
    // A fresh Session per test drops whatever an earlier test left in it, such as picker results
    // or ids.
    session() = Session();
    session().CaoZuoYuanID = "YG001";
    // The manager picker yields YG002 and the area picker 5. addStoresANewMember finds these in
    // KH_GuanLiYuanID and KH_QuYuID after clicking BGuanLiYuan and BQuYu.
    registerChoosingPicker("THGongSiYuanGongXuanZe", "YG002", "张经理");
    registerChoosingPicker("THShuXingXinXiXuanZe", "5", "南京");
}

void tst_MemberRecord::proposesTheNextNumber_data()
{
    QTest::addColumn<int>("largestId");
    QTest::addColumn<QString>("proposed");
    // The proposal is the largest KH_ID plus one, zero-padded to six digits, and an empty table
    // starts at QH000001. Ids 1 and 41 give QH000042, not a count-based QH000003. 999999 plus one
    // outgrows the padding and gives the seven-digit QH1000000.
    QTest::newRow("empty table") << 0 << "QH000001";
    QTest::newRow("after a gap") << 41 << "QH000042";
    QTest::newRow("seven digits") << 999999 << "QH1000000";
}

void tst_MemberRecord::proposesTheNextNumber()
{
    QFETCH(int, largestId);
    QFETCH(QString, proposed);
    ScriptedMessages messages;
    ShopFixture fixture;
    // Two members are seeded so that the largest id, not the row count, decides the proposal.
    if (largestId > 0) {
        addMember(fixture, 1, "A1", "甲");
        addMember(fixture, largestId, "B1", "乙");
    }
    THKeHuHuiYuanXiangXi window;
    QVERIFY(open(window, "1"));
    QCOMPARE(edit(window, "Edit1")->text(), proposed);
    // The card number box starts out equal to the proposed number.
    QCOMPARE(edit(window, "EKaHao")->text(), proposed);
    QCOMPARE(window.windowTitle(), "会员信息添加");
}

void tst_MemberRecord::addStoresANewMember()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    THKeHuHuiYuanXiangXi window;
    QVERIFY(open(window, "1"));
    // The apostrophe checks that the name reaches the table literally, neither breaking the
    // statement nor being stored escaped.
    setText(window, "EMingCheng", "O'Brien 王");
    setText(window, "EMiMa", "s3cret");
    setText(window, "EShouJi", "13900000001");
    click(window, "BGuanLiYuan");
    click(window, "BQuYu");
    // One Yes is queued for the confirmation question that BQueDing asks before storing.
    messages.queueAnswer(true);
    click(window, "BQueDing");
    QCOMPARE(messages.lastText(), "会员信息添加成功");
    const QString number = "QH000001";
    QCOMPARE(column(fixture, "KH_MingCheng", number).toString(), "O'Brien 王");
    // The password is stored only as a hash, so it is checked through PasswordHash::verify rather
    // than compared as text.
    QVERIFY(PasswordHash::verify(column(fixture, "KH_MiMa", number).toString(), "s3cret"));
    QCOMPARE(column(fixture, "KH_GuanLiYuanID", number).toString(), "YG002");
    QCOMPARE(column(fixture, "KH_QuYuID", number).toString(), "5");
    QCOMPARE(column(fixture, "KH_LaiYuan", number).toString(), "系统");
    QCOMPARE(column(fixture, "KH_ZhuangTai", number).toString(), "正常");
    QCOMPARE(column(fixture, "KH_DangQianYuCun", number).toDouble(), 0.0);
    // No expiry unless one is chosen: the stored balance stays spendable after today.
    QVERIFY(column(fixture, "KH_YouXiaoQiXian", number).isNull());
    // Even though no photo was chosen, the record stores a non-empty picture.
    QVERIFY(!column(fixture, "KH_XiangPian", number).toByteArray().isEmpty());
    // Exactly one operation-log row names the new number.
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoQingKuang=? AND "
                           "JL_ShuoMing=?",
                           {"添加会员信息", "编号：QH000001"})
                 .toInt(),
             1);
    // With the continue box left unchecked, a save closes the window with Accepted.
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

void tst_MemberRecord::duplicateNumberIsRefusedBeforeThePassword()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addMember(fixture, 1, "QH000009", "甲");
    THKeHuHuiYuanXiangXi window;
    QVERIFY(open(window, "1"));
    // The existing number is typed over the proposal. No password is entered and no answer is
    // queued, yet the last text is the duplicate-number one, and the table still holds only the
    // seeded member.
    setText(window, "Edit1", "QH000009");
    setText(window, "EMingCheng", "乙");
    click(window, "BGuanLiYuan");
    click(window, "BQueDing");
    QCOMPARE(messages.lastText(), "当前会员编号已存在，请更改其它编号");
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM KHZL_KeHuZiLiaoXiangXi_SJB").toInt(), 1);
}

namespace {

// Fills what a save needs and answers the question with Yes.
void fillAndSave(THKeHuHuiYuanXiangXi &window, ScriptedMessages &messages, const QString &name)
{
    // Only name, password and manager are filled, the minimum these tests save with; area and
    // category stay unset.
    setText(window, "EMingCheng", name);
    setText(window, "EMiMa", "1");
    click(window, "BGuanLiYuan");
    messages.queueAnswer(true);
    click(window, "BQueDing");
}

} // namespace

void tst_MemberRecord::continuedAddRegistersOneAfterAnother()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    THKeHuHuiYuanXiangXi window;
    QVERIFY(open(window, "1"));
    // With CheckBox1 checked, the window stays open after each save and proposes the following
    // number.
    window.findChild<QCheckBox *>("CheckBox1")->setChecked(true);
    for (const QString name : {"甲", "乙", "丙"})
        fillAndSave(window, messages, name);
    QCOMPARE(messages.texts().count("会员信息添加成功"), 3);
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM KHZL_KeHuZiLiaoXiangXi_SJB").toInt(), 3);
    // Three saves on an empty table take QH000001 to QH000003, each card copied from its number,
    // and QH000004 is proposed next.
    QCOMPARE(column(fixture, "KH_MingCheng", "QH000003").toString(), "丙");
    QCOMPARE(column(fixture, "KH_KaHao", "QH000003").toString(), "QH000003");
    QCOMPARE(edit(window, "Edit1")->text(), "QH000004");
}

// Another till saves a member under the same proposed number while this one
// asks its question: the insert is refused by the unique number, the next
// number is proposed in both boxes, and the next save goes through.
void tst_MemberRecord::numberTakenByAnotherTillProposesTheNext()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    THKeHuHuiYuanXiangXi window;
    QVERIFY(open(window, "1"));
    QCOMPARE(edit(window, "Edit1")->text(), "QH000001");
    // The hook runs while the question is showing and before the queued Yes returns. The competing
    // row therefore appears after the window has asked and before it inserts.
    messages.beforeNextAnswer([&] { addMember(fixture, 1, "QH000001", "别的收银台"); });
    fillAndSave(window, messages, "甲");
    QCOMPARE(messages.lastText(), "当前会员编号已存在，请更改其它编号");
    QCOMPARE(edit(window, "Edit1")->text(), "QH000002");
    QCOMPARE(edit(window, "EKaHao")->text(), "QH000002");
    // The typed name survives the refusal. The second click below reuses the manager choice and
    // password from before without filling them again.
    QCOMPARE(edit(window, "EMingCheng")->text(), "甲");

    messages.queueAnswer(true);
    click(window, "BQueDing");
    QCOMPARE(messages.lastText(), "会员信息添加成功");
    QCOMPARE(column(fixture, "KH_MingCheng", "QH000002").toString(), "甲");
}

void tst_MemberRecord::cardNumberIdentifiesOneMember()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    // An id the server's own sequence does not hand out next.
    addMember(fixture, 100, "QH000001", "甲");
    THKeHuHuiYuanXiangXi window;
    QVERIFY(open(window, "1"));
    // The card follows the number typed while it is still the proposal.
    edit(window, "Edit1")->setFocus();
    edit(window, "Edit1")->selectAll();
    QTest::keyClicks(edit(window, "Edit1"), "QH000050");
    QCOMPARE(edit(window, "EKaHao")->text(), "QH000050");

    // A card number already held by QH000001 is refused before the confirmation question, and
    // nothing is inserted.
    setText(window, "EKaHao", "QH000001");
    fillAndSave(window, messages, "乙");
    QCOMPARE(messages.lastText(), "当前会员卡号已存在，请更改其它卡号");
    QVERIFY(!messages.texts().contains("是否添加当前会员信息"));
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM KHZL_KeHuZiLiaoXiangXi_SJB").toInt(), 1);

    // An empty card box is accepted, so QH000050 is stored without a card.
    setText(window, "EKaHao", "");
    messages.queueAnswer(true);
    click(window, "BQueDing");
    QVERIFY2(messages.lastText() == "会员信息添加成功", qPrintable(messages.texts().join('|')));
    // The index holds on both engines, also for writes that skip the window.
    QSqlQuery duplicate(fixture.shop());
    // Direct SQL that gives QH000050 the card of QH000001 must fail on the unique index.
    QVERIFY(!Sql::exec(duplicate, "UPDATE KHZL_KeHuZiLiaoXiangXi_SJB SET KH_KaHao=? WHERE KH_BianHao=?",
                       {"QH000001", "QH000050"}));
    // Another row with an empty card goes in beside QH000050, so empty cards do not count as
    // duplicates of each other.
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_KaHao) VALUES(?,?)", {"QH000060", ""});
}

void tst_MemberRecord::continuedAddLeavesNoHiddenChoices()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    THKeHuHuiYuanXiangXi window;
    QVERIFY(open(window, "1"));
    window.findChild<QCheckBox *>("CheckBox1")->setChecked(true);
    setText(window, "EMingCheng", "甲");
    setText(window, "EMiMa", "1");
    click(window, "BGuanLiYuan");
    click(window, "BQuYu");
    click(window, "BLeiBie");
    messages.queueAnswer(true);
    click(window, "BQueDing");
    // The window stays open because CheckBox1 is checked, and the area box is emptied for the next
    // member.
    QVERIFY(window.isVisible());
    QVERIFY(edit(window, "EQuYu")->text().isEmpty());

    setText(window, "Edit1", "QH000777");
    setText(window, "EMingCheng", "乙");
    setText(window, "EMiMa", "2");
    // The second member gets no manager click first, and the save stops with the manager prompt.
    // The earlier choice was cleared rather than carried over unseen.
    click(window, "BQueDing");
    QCOMPARE(messages.texts().at(messages.texts().size() - 1), "请选择业务主管");
    click(window, "BGuanLiYuan");
    messages.queueAnswer(true);
    click(window, "BQueDing");
    QCOMPARE(messages.lastText(), "会员信息添加成功");
    // The area and category chosen for the first member must not be stored on the second.
    QCOMPARE(column(fixture, "KH_QuYuID", "QH000777").toString(), "");
    QCOMPARE(column(fixture, "KH_LeiBieID", "QH000777").toString(), "");
}

void tst_MemberRecord::changeKeepsPasswordBalancesContactAndEmptyDates()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addMember(fixture, 3, "QH000003", "甲");
    const QString hash = column(fixture, "KH_MiMa", "QH000003").toString();
    THKeHuHuiYuanXiangXi window;
    // Mode "2" edits an existing member; its number box is disabled so the key cannot change.
    QVERIFY(open(window, "2", "QH000003"));
    QCOMPARE(window.windowTitle(), "会员信息修改");
    QVERIFY(!edit(window, "Edit1")->isEnabled());
    setText(window, "EMingCheng", "甲'二");
    messages.queueAnswer(true);
    click(window, "BQueDing");
    QCOMPARE(messages.lastText(), "会员信息修改成功");
    QCOMPARE(column(fixture, "KH_MingCheng", "QH000003").toString(), "甲'二");
    // The password box was left untouched, and the old hash survives. Balance 12.5, last contact
    // date and the empty birth date also come back exactly as seeded.
    QCOMPARE(column(fixture, "KH_MiMa", "QH000003").toString(), hash);
    QCOMPARE(column(fixture, "KH_DangQianYuCun", "QH000003").toDouble(), 12.5);
    QCOMPARE(column(fixture, "KH_ZuiJinLianXiRiQi", "QH000003").toString(), "2020-01-02");
    QCOMPARE(column(fixture, "KH_ChuShengRiQi", "QH000003").toString(), "");
}

void tst_MemberRecord::viewOfAMissingMemberCloses()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    THKeHuHuiYuanXiangXi window;
    // Mode "0" with an unknown number still emits modeApplied, then reports the missing member and
    // hides the window.
    QVERIFY(open(window, "0", "QH404"));
    QCOMPARE(messages.lastText(), "当前信息不存在，系统将会自动关闭当前窗口");
    QVERIFY(!window.isVisible());
}

void tst_MemberRecord::pickerFindsBySubstringAndListsAtMostTen()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    // Twelve members named 李 with mobiles 13800000001 to 13800000012, plus O'Hara with
    // 13912345678.
    for (int i = 1; i <= 12; ++i)
        addMember(fixture, i, QString("QH%1").arg(i, 6, 10, QChar('0')), "李", QString("1380000%1").arg(i, 4, 10, QChar('0')));
    addMember(fixture, 20, "QH000020", "O'Hara", "13912345678");
    THKeHuHuiYuanXuanZe picker;
    picker.show();
    auto *list = picker.findChild<QTableWidget *>("ListView1");
    // Both search texts run from the end of a name into the start of a mobile. 李138 fits all
    // twelve, but the list stops at 10 rows.
    setText(picker, "Edit1", "李138");
    click(picker, "BChaXun");
    QCOMPARE(list->rowCount(), 10);
    // The apostrophe is matched literally, and only O'Hara fits.
    setText(picker, "Edit1", "'Hara1391");
    click(picker, "BChaXun");
    QCOMPARE(list->rowCount(), 1);
    // Column 3 shows the seeded balance with two decimals.
    QCOMPARE(list->item(0, 3)->text(), "12.50");
    // Double-clicking a row hands the member's number and name back through the session.
    emit list->cellDoubleClicked(0, 0);
    QCOMPARE(session().ShuJuID, "QH000020");
    QCOMPARE(session().LinShi, "O'Hara");
}

QTEST_MAIN(tst_MemberRecord)
#include "tst_member_record.moc"
