#pragma once

#include "document_grid.h"
#include "shop_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

// The shop both till windows are tried on: a member with a mobile, a cashier
// and three products, one with an apostrophe and one without a member price.
namespace TillShop {

const QString Member = QStringLiteral("QH000001");
const QString Operator = QStringLiteral("YG002");

inline void add(const ShopFixture &fixture)
{
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_ShouJi,KH_DangQianYuCun,"
                 "KH_DangQianJiFen,KH_ZongJiFen) VALUES(?,?,?,?,?,?)",
                 {Member, "王'小丫", "13800000000", "71.99", "0", "0"});
    fixture.exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_YeWuJinE) VALUES(?,?,?)",
                 {Operator, "李收银", "0"});
    const QString product = "INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_JianMa,"
                            "CP_XiaoShouJia,CP_PiFaJia,CP_ShuLiang) VALUES(?,?,?,?,?,?)";
    fixture.exec(product, {"P30", "奶'瓶", "NP", "30", "27", "5"});
    fixture.exec(product, {"P50", "尿不湿", "NBS", "50", "45", "0"});
    fixture.exec(product, {"P77", "湿巾", "SJ", "7", QVariant(QMetaType(QMetaType::QString)), "3"});
}

// A till window shown and loaded, driven as a cashier drives it.
template<class W>
struct Driver
{
    W window;

    Driver()
    {
        window.loadNow();
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    DocumentGrid *grid() const { return window.template findChild<DocumentGrid *>("StringGrid1"); }
    QLineEdit *search() const { return window.template findChild<QLineEdit *>("EChanXun"); }
    QLineEdit *tender() const { return window.template findChild<QLineEdit *>("EShiFuJinE"); }
    QString label(const char *name) const { return window.template findChild<QLabel *>(name)->text(); }
    QString cell(int row, int column) const { return grid()->cell(row, column); }
    void scan(const QString &text) const
    {
        search()->setText(text);
        QTest::keyClick(search(), Qt::Key_Return);
    }
    void findMember(const QString &text) const
    {
        QLineEdit *box = window.template findChild<QLineEdit *>("EHuiYuanchaXun");
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    void choose(const QString &kind) const
    {
        for (QRadioButton *radio : window.template findChildren<QRadioButton *>())
            if (radio->text() == kind)
                radio->click();
    }
    void settle() const { QTest::keyClick(search(), Qt::Key_F1); }
};

} // namespace TillShop
