/*
 * Drives the member consumption-records window through its widgets against a shop fixture that
 * init seeds with an operator, two products and two members. For QH000001, init also books a
 * two-line sale, a two-line return, a top-up and a withdrawal. Each test opens a fresh window with
 * openWindow and searches a member with find. It then reads back the document list (ListView1),
 * the detail lines of the selected document (ListView2), labels, paging, an xlsx export and print
 * requests. Message boxes go to a ScriptedMessages script and printing goes to a handler installed
 * through TGGShiWu; cleanup tears both down.
 */
#include "consumption_records_window.h"
#include "database.h"
#include "member_money.h"
#include "members_module.h"
#include "money_literal.h"
#include "posting.h"
#include "print_tables.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "xlsx_reader.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Member number of the customer whose records the tests search; bookGoods also books its documents
// under this number.
const QString Member = QStringLiteral("QH000001");

// Inserts a member with a stored balance of 100 and 10 points. The balance is the base of the
// 190.00 that listsEveryDocumentOfTheMember expects: 100, plus 120 from the top-up, minus 30 from
// the withdrawal.
void addMember(const ShopFixture &fixture, const QString &number, const QString &mobile)
{
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_ShouJi,KH_XingBie,KH_ZhuangTai,"
                 "KH_DangQianYuCun,KH_DangQianJiFen,KH_ShuoMing) VALUES(?,?,?,?,?,?,?,?)",
                 {number, "会员" + number, mobile, "女", "正常", "100", "10", "常客"});
}

// A sale or return of two lines, booked as the till books them.
void bookGoods(const QString &number, const QString &kind)
{
    // The header's figures agree with its lines: 2 × 19 = 38 plus 1 × 20 = 20 gives the 58 total,
    // and less the 2 discount gives 56 paid and 56 points. All three writes are committed together
    // at the end.
    Posting posting;
    // The apostrophe in the note is later expected back unchanged in column 9 of the list.
    QVERIFY(TGGShiWu::SW_KuCunDan(posting, {.DanHao = number, .LeiXing = kind, .YeWuID = Member,
                                            .ZhiFuFangShi = "现金", .YouHuiJinE = 2_yuan, .HeJiJinE = 58_yuan,
                                            .ShiShouJinE = 56_yuan, .JiFen = 56_yuan, .ShuoMing = "店内'购买"}));
    QVERIFY(TGGShiWu::SW_BianDongDanXiangXi(posting, {.DanHao = number, .BianHao = "CP001", .ShuLiang = 2_yuan,
                                                      .DanJia = 19_yuan, .HeJi = 38_yuan, .SheKou = "1.00"}));
    QVERIFY(TGGShiWu::SW_BianDongDanXiangXi(posting, {.DanHao = number, .BianHao = "CP002", .ShuLiang = 1_yuan,
                                                      .DanJia = 20_yuan, .HeJi = 20_yuan, .SheKou = "1.00"}));
    QVERIFY(posting.commit());
}

} // namespace

class tst_ConsumptionRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void listsEveryDocumentOfTheMember();
    void pagingWaitsForAMember();
    void secondMemberStartsAtPageOne();
    void exportWithoutCaptionRow();
    void printOfTheSelectedDocument();

private:
    THHuiYuanXiaoFeiJiLu *openWindow();
    void find(const QString &text);
    void click(const char *name);
    QTableWidget *list() const { return m_window->findChild<QTableWidget *>("ListView1"); }
    QTableWidget *items() const { return m_window->findChild<QTableWidget *>("ListView2"); }
    int rowOf(const QString &kind) const;

    // Owned per test: created in init or openWindow and released in cleanup in the order set
    // there.
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ShopFixture> m_fixture;
    std::unique_ptr<THHuiYuanXiaoFeiJiLu> m_window;
};

void tst_ConsumptionRecords::init()
{
    registerMembers();
    m_messages = std::make_unique<ScriptedMessages>();
    m_fixture = std::make_unique<ShopFixture>();
    // Resets the shared session so a page size set by one test (secondMemberStartsAtPageOne sets
    // Xing_shu) does not carry into the next. YG001 is the employee inserted below, and its name
    // 管理员 is what the list shows.
    session() = Session();
    session().CaoZuoYuanID = "YG001";
    session().CaoZuoYuan = "admin";
    m_fixture->exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_YeWuJinE) VALUES(?,?,?)",
                    {"YG001", "管理员", "500"});
    m_fixture->exec("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_GuiGe,CP_DanWei) "
                    "VALUES('CP001','奶粉','900g','罐'),('CP002','奶瓶','240ml','个')");
    addMember(*m_fixture, Member, "13900000001");
    addMember(*m_fixture, "QH000002", "13900000002");
    // Sale first, then return; together with the two money postings these are the four documents
    // the list must show.
    bookGoods("XS20261214090000", "销售");
    bookGoods("TH20261214091000", "退货");
    QVERIFY(MemberMoney::postTopUp(m_fixture->shop(), {Member, "会员QH000001", 100_yuan, 20_yuan,
                                                      MemberMoney::Payment::WeChat, "", "YG001", "admin"})
                .isCommitted());
    QVERIFY(MemberMoney::postWithdrawal(m_fixture->shop(), {Member, "会员QH000001", 30_yuan, "", "YG001", "admin"})
                .isCommitted());
    // Default handler that accepts every print request without doing anything.
    TGGShiWu::setPrintHandler([](const PrintRequest &) { return true; });
}

void tst_ConsumptionRecords::cleanup()
{
    // The window goes first, then the print handler is cleared. printOfTheSelectedDocument
    // installs a handler that captures a local by reference, so clearing it here keeps that
    // capture from outliving its test.
    m_window.reset();
    TGGShiWu::setPrintHandler({});
    m_fixture.reset();
    m_messages.reset();
}

THHuiYuanXiaoFeiJiLu *tst_ConsumptionRecords::openWindow()
{
    m_window = std::make_unique<THHuiYuanXiaoFeiJiLu>();
    m_window->resize(1300, 700);
    m_window->show();
    m_window->loadNow();
    return m_window.get();
}

void tst_ConsumptionRecords::find(const QString &text)
{
    // Callers wait for the result with QTRY_COMPARE, which retries until the value matches or the
    // timeout passes.
    m_window->findChild<QLineEdit *>("EChaXun")->setText(text);
    QTest::mouseClick(m_window->findChild<QPushButton *>("BChaXun"), Qt::LeftButton);
}

void tst_ConsumptionRecords::click(const char *name)
{
    QTest::mouseClick(m_window->findChild<QToolButton *>(name), Qt::LeftButton);
}

int tst_ConsumptionRecords::rowOf(const QString &kind) const
{
    // Returns the first row whose column 3 (document kind) equals kind, or -1 if none does.
    for (int row = 0; row < list()->rowCount(); ++row) {
        if (list()->item(row, 3)->text() == kind)
            return row;
    }
    return -1;
}

void tst_ConsumptionRecords::listsEveryDocumentOfTheMember()
{
    openWindow();
    // Nothing is listed until a member has been searched.
    QCOMPARE(list()->rowCount(), 0);
    find("13900000001");
    // Searching by mobile number finds all four of QH000001's documents.
    QTRY_COMPARE(list()->rowCount(), 4);
    QCOMPARE(m_window->findChild<QLineEdit *>("EXingBie")->text(), "女");
    QCOMPARE(m_window->findChild<QLineEdit *>("EJinE")->text(), "190.00");
    // The withdrawal, booked last in init, is expected in the first row.
    QCOMPARE(list()->item(0, 3)->text(), "提现");
    // 30 per page is the page size of the freshly reset session, so 4 records make 1 page.
    QCOMPARE(m_window->findChild<QLabel *>("LTiShi")->text(),
             "系统提示：当前会员《会员QH000001》共有 4 条消费记录，合计：1 页，每页 30 条。 ");

    const int topUp = rowOf("充值");
    QStringList texts;
    for (int column = 3; column <= 11; ++column)
        texts << list()->item(topUp, column)->text();
    // Columns 3 to 8 of the top-up row hold kind, payment, the 120 total (100 paid plus a 20
    // bonus), 100, 20 and 120 points. The last column holds the employee name, not the session's
    // login "admin".
    QCOMPARE(texts.mid(0, 6), (QStringList{"充值", "微信", "120.00", "100.00", "20.00", "120"}));
    QCOMPARE(texts.last(), "管理员");

    // Selecting the sale loads its two lines. Columns 2 to 10 of the first line are code, name,
    // spec, unit, quantity, price, line total, discount rate and an empty field.
    list()->selectRow(rowOf("销售"));
    QCOMPARE(items()->rowCount(), 2);
    QStringList line;
    for (int column = 2; column <= 10; ++column)
        line << items()->item(0, column)->text();
    QCOMPARE(line, (QStringList{"CP001", "奶粉", "900g", "罐", "2", "19.00", "38.00", "1.00", ""}));
    QCOMPARE(m_window->findChild<QLabel *>("StatusBar1")->text(), "系统提示：当前共有 2 条消费详细。");
    QCOMPARE(list()->item(rowOf("销售"), 9)->text(), "店内'购买");

    // A top-up has no goods lines, so selecting it empties the detail list and its count.
    list()->selectRow(topUp);
    QCOMPARE(items()->rowCount(), 0);
    QCOMPARE(m_window->findChild<QLabel *>("StatusBar1")->text(), "系统提示：当前共有 0 条消费详细。");
    QVERIFY(m_messages->shown().isEmpty());
}

void tst_ConsumptionRecords::pagingWaitsForAMember()
{
    openWindow();
    // Every paging button is pressed with no member chosen; none may fill the list or raise a
    // message.
    for (const char *button : {"BShouYe", "BShangYiYe", "BXiaYiYe", "BWeiYe"})
        click(button);
    QCOMPARE(list()->rowCount(), 0);
    QVERIFY(m_messages->shown().isEmpty());
}

void tst_ConsumptionRecords::secondMemberStartsAtPageOne()
{
    // Page size 3 splits the member's 4 documents into a page of 3 and a page of 1.
    session().Xing_shu = 3;
    openWindow();
    find(Member);
    QTRY_COMPARE(list()->rowCount(), 3);
    click("BXiaYiYe");
    QCOMPARE(m_window->currentPage(), 2);
    QCOMPARE(list()->rowCount(), 1);
    // The second page holds the sale, the oldest document.
    QCOMPARE(list()->item(0, 2)->text(), "XS20261214090000");
    // A member with no documents must also reset the page to 1 and the total to 0; the QTRY waits
    // until the new member is loaded.
    find("QH000002");
    QTRY_COMPARE(m_window->findChild<QLineEdit *>("EBianHao")->text(), "QH000002");
    QTRY_COMPARE(m_window->currentPage(), 1);
    QTRY_COMPARE(list()->rowCount(), 0);
    QCOMPARE(m_window->RowCount(), 0);
}

void tst_ConsumptionRecords::exportWithoutCaptionRow()
{
    openWindow();
    find(Member);
    QTRY_COMPARE(list()->rowCount(), 4);
    // Row 1 is both checked and selected; the export is expected to hold exactly that row's
    // columns 2 to 11.
    list()->item(1, 0)->setCheckState(Qt::Checked);
    list()->selectRow(1);
    QTemporaryDir folder;
    // The save dialog is answered with a name without an extension, and the file is then expected
    // as records.xlsx.
    m_messages->queueSaveFile(folder.filePath("records"));
    click("DaoChu");
    const XlsxContent sheet = readXlsx(folder.filePath("records.xlsx"));
    QStringList expected;
    for (int column = 2; column <= 11; ++column)
        expected << list()->item(1, column)->text();
    // The data row sits at index 2, and the two rows above it must be blank.
    QCOMPARE(sheet.rows.value(2), expected);
    QVERIFY(sheet.rows.value(0).join("").isEmpty());
    QVERIFY(sheet.rows.value(1).join("").isEmpty());
}

void tst_ConsumptionRecords::printOfTheSelectedDocument()
{
    PrintRequest received;
    // Captures each request into received by reference.
    TGGShiWu::setPrintHandler([&received](const PrintRequest &request) {
        received = request;
        return true;
    });
    openWindow();
    find(Member);
    QTRY_COMPARE(list()->rowCount(), 4);
    auto *menu = m_window->findChild<QMenu *>("PopupMenu1");
    // With no row selected, the first menu action (detail print) stops with a prompt.
    menu->actions().at(0)->trigger();
    QCOMPARE(m_messages->lastText(), "请选消费单");

    const int sale = rowOf("销售");
    list()->selectRow(sale);
    menu->actions().at(0)->trigger();
    QCOMPARE(received.MoBan, "会员消费详细");
    QCOMPARE(received.ShuJu1, "XS20261214090000");
    // The print data is read back from the temporary database named by LSsjdb; 内容3 and 内容4 are the
    // sale's 58 total and 56 paid.
    const std::optional<PrintData> data = PrintData::load(TTData::instance().LSsjdb());
    QVERIFY(data);
    QCOMPARE(data->header.value("子标题名称"), "会员消费详细");
    QCOMPARE(data->header.value("编号"), "XS20261214090000");
    QCOMPARE(data->header.value("内容1"), "销售");
    QCOMPARE(data->header.value("内容3"), "58.00元");
    QCOMPARE(data->header.value("内容4"), "56.00元");
    QCOMPARE(data->header.value("内容10"), "会员QH000001");
    QCOMPARE(data->lines.size(), 2);
    QCOMPARE(data->lines.at(1).value("内容2"), "奶瓶");

    // The second action prints the checked documents as a list. Only the sale is checked, so one
    // line results.
    list()->item(sale, 0)->setCheckState(Qt::Checked);
    menu->actions().at(1)->trigger();
    QCOMPARE(received.MoBan, "会员消费记录");
    const std::optional<PrintData> records = PrintData::load(TTData::instance().LSsjdb());
    QCOMPARE(records->header.value("子标题名称"), "会员消费记录");
    QCOMPARE(records->lines.size(), 1);
    QCOMPARE(records->lines.at(0).value("内容1"), "XS20261214090000");
}

QTEST_MAIN(tst_ConsumptionRecords)
#include "tst_consumption_records.moc"
