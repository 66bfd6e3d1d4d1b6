#pragma once

#include "document_grid.h"
#include "shop_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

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

// A till window docked as a page beside another control, as in the main
// window, shown and loaded, driven as a cashier drives it.
template<class W>
struct Driver
{
    QWidget host;
    QLineEdit *outside = new QLineEdit(&host);
    W window{&host};

    Driver()
    {
        outside->setObjectName("outside");
        auto *layout = new QVBoxLayout(&host);
        layout->addWidget(outside);
        layout->addWidget(&window);
        window.loadNow();
        host.show();
        host.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&host));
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
    // By the caption before its key.
    void choose(const QString &kind) const
    {
        for (QRadioButton *radio : window.template findChildren<QRadioButton *>())
            if (radio->text().section(' ', 0, 0) == kind)
                radio->click();
    }
    void settle() const { QTest::keyClick(search(), Qt::Key_F1); }

    // Keys into whatever has the focus, as a keyboard sends them.
    static QWidget *focused() { return QApplication::focusWidget(); }
    static void type(const QString &text) { QTest::keyClicks(focused(), text); }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(focused(), key, modifiers);
    }
    // The focused control by its object name, or a button by its caption.
    static QString focusedName()
    {
        const QWidget *widget = focused();
        if (!widget)
            return QString();
        const auto *button = qobject_cast<const QAbstractButton *>(widget);
        return button && widget->objectName().isEmpty() ? button->text() : widget->objectName();
    }
    // The controls Tab (or Shift+Tab) visits from the focused one on.
    static QStringList tabPath(int steps, bool backwards)
    {
        QStringList path;
        for (int i = 0; i < steps; ++i) {
            press(Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
            path << focusedName();
        }
        return path;
    }
};

} // namespace TillShop
