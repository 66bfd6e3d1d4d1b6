#pragma once

#include "document_grid.h"
#include "scripted_messages.h"
#include "shop_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

// The shop both till windows are tried on: a member with a mobile, a cashier
// allowed blind returns and three products, one with an apostrophe and one
// without a member price.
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
    // The cashier may take goods back without a receipt.
    fixture.exec("INSERT INTO YGZL_YuanGongCaoZuoQuanXian_SJB(QX_YuanGongID,QX_CaoZuoMingCheng,QX_QuanXianMingCheng,"
                 "QX_QuanXianID) VALUES(?,?,?,?)",
                 {Operator, "产品退货管理", "无单退货", "1"});
    const QString product = "INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_JianMa,"
                            "CP_XiaoShouJia,CP_PiFaJia,CP_ShuLiang) VALUES(?,?,?,?,?,?)";
    fixture.exec(product, {"P30", "奶'瓶", "NP", "30", "27", "5"});
    fixture.exec(product, {"P50", "尿不湿", "NBS", "50", "45", "0"});
    fixture.exec(product, {"P77", "湿巾", "SJ", "7", QVariant(QMetaType(QMetaType::QString)), "3"});
}

// A page of products with 13-digit codes, the first one at the most a till
// sees (its amounts are the longest a figure has to show).
inline void addProductPage(const ShopFixture &fixture)
{
    for (int i = 0; i < 30; ++i)
        fixture.exec("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_GuiGe,CP_DanWei,"
                     "CP_XiaoShouJia,CP_PiFaJia,CP_ShuLiang,CP_ShuoMing) VALUES(?,?,?,?,?,?,?,?)",
                     {QString::number(6901000000100LL + i), "婴儿配方奶粉一段", "900g", "罐",
                      i == 0 ? "98765.43" : "1189.00", i == 0 ? "98000.00" : "1099.50", "1000", "进口"});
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
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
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

// The room a page docked in the main window has on a 1366×768 screen.
inline const QSize DockedPage(1268, 545);

// The program's own font, for as long as it lives.
struct ProgramFont
{
    const QFont before = QApplication::font();
    ProgramFont() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10)); }
    ~ProgramFont() { QApplication::setFont(before); }
};

// A column of codes or figures narrower than what it shows.
inline QString elided(const QTableView *view, int column)
{
    // The views' own measure, with the grid line: public on the base class only.
    const int needed = static_cast<const QAbstractItemView *>(view)->sizeHintForColumn(column);
    if (view->columnWidth(column) >= needed)
        return QString();
    return QStringLiteral("%1 column %2: %3 < %4")
        .arg(view->objectName())
        .arg(column)
        .arg(view->columnWidth(column))
        .arg(needed);
}

// What a cashier could not read on a till window: a code or a figure of the
// lines or the product list cut short, a listed column past the list's edge
// or narrower than its caption, a total squeezed or overlapping another.
inline QStringList unreadable(const QWidget &till)
{
    QStringList found;
    const auto *grid = till.findChild<QTableView *>("StringGrid1");
    for (int column : {DocumentGrid::CodeColumn, DocumentGrid::QuantityColumn, DocumentGrid::PriceColumn,
                       DocumentGrid::AmountColumn, DocumentGrid::DescriptionColumn})
        found << elided(grid, column);
    // 序号, 编号, 销售价, 会员价, 库存
    const auto *list = till.findChild<QTableView *>("ListView1");
    for (int column : {1, 2, 6, 7, 8})
        found << elided(list, column);
    const QHeaderView *header = list->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        const QString caption = list->model()->headerData(column, Qt::Horizontal).toString();
        const int right = header->sectionViewportPosition(column) + header->sectionSize(column);
        if (!header->isSectionHidden(column)
            && (right > list->viewport()->width()
                || header->sectionSize(column) < header->fontMetrics().horizontalAdvance(caption)))
            found << QStringLiteral("list column \"%1\" %2 wide, ends at %3 of %4")
                         .arg(caption)
                         .arg(header->sectionSize(column))
                         .arg(right)
                         .arg(list->viewport()->width());
    }
    const QList<QLabel *> labels =
        till.findChild<QLabel *>("LHeJiJinE")->parentWidget()->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    for (const QLabel *label : labels) {
        if (label->width() < label->sizeHint().width())
            found << QStringLiteral("\"%1\" squeezed to %2").arg(label->text()).arg(label->width());
        for (const QLabel *other : labels)
            if (other != label && label->geometry().intersects(other->geometry()))
                found << QStringLiteral("\"%1\" runs into \"%2\"").arg(label->text(), other->text());
    }
    found.removeAll(QString());
    return found;
}

// Docked at 1366×768 with a page of products (the list scrolls) and the
// largest sale a till sees: every code, listed column and total can be read.
template<class W>
void checkDockedAt1366()
{
    const ProgramFont font;
    ScriptedMessages messages;
    ShopFixture fixture;
    add(fixture);
    addProductPage(fixture);
    Driver<W> w;
    w.outside->hide();
    w.host.resize(DockedPage);
    QTRY_COMPARE(w.window.size(), DockedPage);
    w.scan("6901000000100");
    w.scan("6901000000101");
    QCOMPARE(w.label("LYingfuJine"), "99954.43");
    QVERIFY(w.window.template findChild<QTableView *>("ListView1")->verticalScrollBar()->isVisible());
    const QStringList found = unreadable(w.window);
    QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
}

} // namespace TillShop
