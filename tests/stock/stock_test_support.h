#pragma once

#include "shop_fixture.h"

#include <QLineEdit>
#include <QTest>
#include <QVariant>

// Products as the stock windows' tests need them: code, name, short code,
// purchase and retail price, stock, and a low-stock limit that may be missing.
inline void addProduct(const ShopFixture &fixture, const QString &code, const QString &name,
                       const QString &purchase = "10", const QString &stock = "0",
                       const QVariant &limit = QVariant(QMetaType(QMetaType::QString)), const QString &category = {})
{
    fixture.exec("INSERT INTO XSYW_ChanPinjiBenZiLiaoXiangXi_SJB(CP_BianHao,CP_MingCheng,CP_JianMa,CP_GuiGe,CP_DanWei,"
                 "CP_JinHuoJia,CP_XiaoShouJia,CP_ShuLiang,CP_XiaXian,CP_ShuoMing,CP_LeiBieID) "
                 "VALUES(?,?,?,?,?,?,?,?,?,?,?)",
                 {code, name, "JM" + code.right(2), "500g", "盒", purchase, "99.90", stock,
                  limit.isNull() ? limit : QVariant(limit.toString()), "说明" + code, category});
}

// Types into a search box and presses Enter, as a scanner does.
inline void scan(QLineEdit *box, const QString &text)
{
    box->setText(text);
    QTest::keyClick(box, Qt::Key_Return);
}

// What typing into a box does: one edit per character.
inline void retype(QLineEdit *box, const QString &text)
{
    box->selectAll();
    QTest::keyClicks(box, text);
}
