/*
 * Drives the low-stock window THKuCunChanPinYuJing through child widgets found by object name, on
 * a ShopFixture database. Each test seeds products, calls loadNow to show the operator's stored
 * snapshot, then calls analyse, which confirms the question and rebuilds that snapshot in
 * GG_GongGongTongJiLinShi_SJB. Results are read from code column 2 of ListView1, from the snapshot
 * and log tables, and from the LTiShi label. Snapshots are kept per operator id held in the global
 * session, so init resets it and tests switch CaoZuoYuanID around their calls.
 */
#include "database.h"
#include "low_stock_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "stock_test_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {

// A null QVariant of string type; addProduct passes a null limit through unchanged, so the
// low-stock limit is stored as SQL NULL.
const QVariant None = QVariant(QMetaType(QMetaType::QString));

// Sorted, so checks don't depend on the window's row order; it expects every row to have an item
// in column 2.
QStringList listed(const QWidget &window)
{
    const auto *list = window.findChild<QTableWidget *>("ListView1");
    QStringList codes;
    for (int row = 0; row < list->rowCount(); ++row)
        codes << list->item(row, 2)->text();
    codes.sort();
    return codes;
}

// The yes answer is queued first because the confirmation is asked during the click itself.
void analyse(const THKuCunChanPinYuJing &window, ScriptedMessages &messages)
{
    messages.queueAnswer(true);
    window.findChild<QToolButton *>("FenXi")->click();
}

// YG001, the operator init sets, runs analyses here without such a row; tests add one before
// switching to YG002.
void grantAnalysis(const ShopFixture &fixture, const QString &employee)
{
    fixture.exec("INSERT INTO YGZL_YuanGongCaoZuoQuanXian_SJB(QX_YuanGongID,QX_CaoZuoMingCheng,QX_QuanXianMingCheng,"
                 "QX_QuanXianID) VALUES(?,?,?,?)",
                 {employee, "库存产品预警", "分析", "1"});
}

} // namespace

class tst_LowStock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void warnedProducts();
    void operatorsKeepSeparateSnapshots();
    void searchSpansCodeAndName();
    void withoutProductsNothingIsAnalysed();
    void codeColumnShowsThirteenDigits();
};

void tst_LowStock::init()
{
    // A fresh Session drops an operator id switched by an earlier test.
    session() = Session();
    session().CaoZuoYuanID = "YG001";
    session().CaoZuoYuan = "管理员";
}

// (stock, limit): at or under the limit is warned; a missing limit or stock counts as 0.
void tst_LowStock::warnedProducts()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    // As (stock, limit): 5 at 5 is equal, so warned; 6 over 5 is not; 0 at 0 is warned; 3 over a
    // missing limit read as 0 is not.
    addProduct(fixture, "CP00001", "5,5", "1", "5", "5");
    addProduct(fixture, "CP00002", "6,5", "1", "6", "5");
    addProduct(fixture, "CP00003", "0,0", "1", "0", "0");
    addProduct(fixture, "CP00004", "3,none", "1", "3", None);
    // Stock is set to NULL below, so with a missing limit this is 0 against 0 and warned; the
    // apostrophe and comma check that the name is copied unaltered.
    addProduct(fixture, "CP00005", "O'Neil 0,none", "1", "0", None);
    fixture.exec("UPDATE XSYW_ChanPinjiBenZiLiaoXiangXi_SJB SET CP_ShuLiang=NULL WHERE CP_BianHao='CP00005'");
    THKuCunChanPinYuJing window;
    window.loadNow();
    QCOMPARE(listed(window), QStringList{});
    messages.clear();
    analyse(window, messages);
    QCOMPARE(messages.texts(), QStringList{"是否确定进行产品预警分析"});
    QCOMPARE(listed(window), QStringList({"CP00001", "CP00003", "CP00005"}));
    QCOMPARE(window.windowTitle(), "库存产品预警");
    QCOMPARE(fixture.value("SELECT TJ_MingCheng FROM GG_GongGongTongJiLinShi_SJB WHERE TJ_BianHao='CP00005'").toString(),
             "O'Neil 0,none");
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoLeiBie='库存产品预警' AND "
                           "JL_CaoZuoQingKuang='产品预警分析' AND JL_ChuLiJieGuo='分析成功'")
                 .toInt(),
             1);
    QVERIFY(window.findChild<QLabel *>("LTiShi")->text().startsWith("系统提示：共有 3 条产品预警信息"));

    // Stock that came back leaves the next snapshot.
    fixture.exec("UPDATE XSYW_ChanPinjiBenZiLiaoXiangXi_SJB SET CP_ShuLiang=9 WHERE CP_BianHao='CP00001'");
    // CP00001 now holds 9 over its limit of 5 and drops out, so each analysis replaces the
    // operator's snapshot instead of adding to it.
    analyse(window, messages);
    QCOMPARE(listed(window), QStringList({"CP00003", "CP00005"}));
}

// YG002's window starts empty and then finds both products, while YG001's reload still lists only
// CP00001: 1 + 2 = 3 snapshot rows in all.
void tst_LowStock::operatorsKeepSeparateSnapshots()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addProduct(fixture, "CP00001", "甲", "1", "0", "2");
    grantAnalysis(fixture, "YG002");
    THKuCunChanPinYuJing first;
    first.loadNow();
    analyse(first, messages);
    fixture.exec("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_ShuLiang) VALUES('CP00002','乙',0)");
    session().CaoZuoYuanID = "YG002";
    THKuCunChanPinYuJing second;
    second.loadNow();
    QCOMPARE(listed(second), QStringList{});
    analyse(second, messages);
    QCOMPARE(listed(second), QStringList({"CP00001", "CP00002"}));
    session().CaoZuoYuanID = "YG001";
    first.loadNow();
    QCOMPARE(listed(first), QStringList{"CP00001"});
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM GG_GongGongTongJiLinShi_SJB").toInt(), 3);
}

// Both operators analyse into one window, leaving 2 + 2 = 4 rows, yet only YG001's are searched.
// The text 01奶 runs from the end of CP00001 into its name 奶瓶; 奶嘴 also contains 奶 but CP00002 isn't
// found, so code and name are matched as one run of text.
void tst_LowStock::searchSpansCodeAndName()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addProduct(fixture, "CP00001", "奶瓶", "1", "0", "1");
    addProduct(fixture, "CP00002", "奶嘴", "1", "0", "1");
    grantAnalysis(fixture, "YG002");
    THKuCunChanPinYuJing window;
    window.loadNow();
    analyse(window, messages);
    session().CaoZuoYuanID = "YG002";
    analyse(window, messages);
    session().CaoZuoYuanID = "YG001";
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM GG_GongGongTongJiLinShi_SJB").toInt(), 4);
    auto *box = window.findChild<QLineEdit *>("EChaXun");
    box->setText("01奶");
    window.findChild<QPushButton *>("BChaXun")->click();
    QCOMPARE(listed(window), QStringList{"CP00001"});
    messages.clear();
    box->clear();
    window.findChild<QPushButton *>("BChaXun")->click();
    QCOMPARE(messages.texts(), QStringList{"请输入查询信息"});
    QCOMPARE(listed(window), QStringList({"CP00001", "CP00002"}));
}

// With no products the analysis stops with a message and leaves the earlier snapshot row in place.
void tst_LowStock::withoutProductsNothingIsAnalysed()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    fixture.exec("INSERT INTO GG_GongGongTongJiLinShi_SJB(TJ_CaoZuoYuanID,TJ_BianHao) VALUES('YG001','CP00009')");
    THKuCunChanPinYuJing window;
    window.loadNow();
    messages.clear();
    analyse(window, messages);
    QCOMPARE(messages.lastText(), "当前无分析数据");
    QCOMPARE(listed(window), QStringList{"CP00009"});
}

// Shop goods carry 13-digit barcodes that differ only at their end.
void tst_LowStock::codeColumnShowsThirteenDigits()
{
    ScriptedMessages messages;
    ShopFixture fixture;
    addProduct(fixture, "6901000000017", "奶瓶", "1", "0", "1");
    THKuCunChanPinYuJing window;
    window.show();
    window.loadNow();
    analyse(window, messages);
    QCOMPARE(listed(window), QStringList{"6901000000017"});
    const auto *list = window.findChild<QTableWidget *>("ListView1");
    // QTableView makes sizeHintForColumn protected; it is public through this base. Reaching the
    // hint keeps a 13-digit code whole.
    const QAbstractItemView *view = list;
    QVERIFY(list->columnWidth(2) >= view->sizeHintForColumn(2));
}

QTEST_MAIN(tst_LowStock)
#include "tst_low_stock.moc"
