/*
 * Exercises MemberLookup against a fresh ShopFixture for each test row. init seeds one member
 * whose card, telephone, fax and mobile are all known. callerByPhone checks which numbers identify
 * the caller and that the names come back trimmed. byCardNumberOrMobile checks which typed texts
 * resolve to the member number.
 */
#include "member_lookup.h"
#include "shop_fixture.h"

#include <QTest>

// The engine's member lookups, without any window.
class tst_MemberLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void callerByPhone_data();
    void callerByPhone();
    void byCardNumberOrMobile_data();
    void byCardNumberOrMobile();

private:
    // Recreated by init and destroyed by cleanup around every data row, so no row sees rows
    // written for another.
    std::unique_ptr<ShopFixture> m_fixture;
};

void tst_MemberLookup::init()
{
    m_fixture = std::make_unique<ShopFixture>();
    // The name and contact are stored with surrounding blanks, and the callerByPhone rows expect
    // them back without those blanks.
    m_fixture->exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_KaHao,KH_MingCheng,KH_LianXiRen,KH_DianHua,"
                    "KH_ChuanZhen,KH_ShouJi) VALUES(?,?,?,?,?,?,?)",
                    {"QH000001", "K0001", " 王小丫 ", "王妈妈 ", "021-55550000", "021-66660000", "13800001111"});
}

void tst_MemberLookup::cleanup()
{
    m_fixture.reset();
}

void tst_MemberLookup::callerByPhone_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("known");
    QTest::newRow("telephone") << "021-55550000" << true;
    QTest::newRow("fax") << "021-66660000" << true;
    QTest::newRow("mobile") << "13800001111" << true;
    QTest::newRow("card number is no phone") << "K0001" << false;
    QTest::newRow("unknown") << "021-77770000" << false;
}

void tst_MemberLookup::callerByPhone()
{
    QFETCH(QString, number);
    QFETCH(bool, known);
    // The outer optional must be engaged for every row, unknown numbers included; only the inner
    // one tells whether the number belongs to a member.
    const std::optional<std::optional<MemberLookup::Caller>> caller = MemberLookup::callerByPhone(number);
    QVERIFY(caller);
    QCOMPARE(caller->has_value(), known);
    if (!known)
        return;
    QCOMPARE((*caller)->name, "王小丫");
    QCOMPARE((*caller)->contact, "王妈妈");
}

void tst_MemberLookup::byCardNumberOrMobile_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("member");
    QTest::newRow("card") << "K0001" << "QH000001";
    QTest::newRow("number") << "QH000001" << "QH000001";
    QTest::newRow("mobile") << "13800001111" << "QH000001";
    // A telephone number does not resolve here, and the expected result is an engaged optional
    // holding an empty string, not std::nullopt.
    QTest::newRow("telephone is no card") << "021-55550000" << "";
}

void tst_MemberLookup::byCardNumberOrMobile()
{
    QFETCH(QString, typed);
    QFETCH(QString, member);
    QCOMPARE(MemberLookup::byCardNumberOrMobile(typed), std::optional<QString>(member));
}

QTEST_MAIN(tst_MemberLookup)
#include "tst_member_lookup.moc"
