/*
 * Test helpers. AccountShop seeds a shop database with three employees and company balances, sets
 * a cashier in the session, and reads journals and the log back as bar-joined rows; PickerStandIn
 * registers a dialog under the picker's class name that answers from a queue; PasswordAnswer polls
 * for the password window and fills it in; printedHeader and printedLine read the temporary print
 * tables.
 */
#include "account_fixture.h"

#include "database.h"
#include "money.h"
#include "password_hash.h"
#include "password_window.h"
#include "session.h"
#include "window_registry.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTimer>

namespace {

// Binds the number to the single placeholder. Columns from amountFrom on are read as Money and
// printed by its toString, and a value Money cannot read prints as a default Money, so with
// amountFrom 4 only income and expense are reformatted. A failing statement yields no rows.
QStringList rows(const QSqlDatabase &db, const QString &statement, const QString &number, int amountFrom)
{
    QSqlQuery query(db);
    query.prepare(statement);
    query.addBindValue(number);
    query.exec();
    QStringList result;
    while (query.next()) {
        QStringList cells;
        for (int i = 0; i < query.record().count(); ++i)
            cells << (i >= amountFrom ? Money::fromSql(query.value(i)).value_or(Money()).toString()
                                      : query.value(i).toString());
        result << cells.join(QLatin1Char('|'));
    }
    return result;
}

} // namespace

AccountShop::AccountShop()
{
    addEmployee("YG001", "超级管理员", "0", "admin");
    addEmployee("YG002", "张三", "100.00", "zhang");
    addEmployee("YG003", "李四", "50.00", "li");
    fixture.exec("UPDATE XTWH_GongSiJiBenXinXi_SJB SET GS_XianJin=?,GS_YinLian=?,GS_WeiXin=?,GS_ZhiFuBao=?,"
                 "GS_MingCheng=?,GS_JianCheng=? WHERE GS_GongSiID=?",
                 {"200.00", "300.00", "400.00", "500.00", "青禾母婴", "青禾", "GS001"});
    Session &state = session();
    state.CaoZuoYuanID = "YG002";
    state.CaoZuoYuan = "张三";
    state.GS_MingCheng = "青禾母婴";
}

void AccountShop::addEmployee(const QString &id, const QString &name, const QString &cash, const QString &password)
{
    fixture.exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_YeWuJinE,YG_MiMa) VALUES(?,?,?,?)",
                 {id, name, cash, password.isEmpty() ? QString() : PasswordHash::hash(password)});
}

void AccountShop::setCash(const QString &id, const QString &cash)
{
    fixture.exec("UPDATE YGZL_YuanGongJibenXinXi_SJB SET YG_YeWuJinE=? WHERE YG_YuanGongID=?", {cash, id});
}

QStringList AccountShop::employeeJournal(const QString &number) const
{
    return rows(fixture.shop(),
                "SELECT SH_LeiBie,SH_YuanGongID,SH_MingCheng,SH_JieSuanFangShi,SH_ShouRuJinE,SH_ZhiChuJinE "
                "FROM YGZL_YuanGongShouZhi_SJB WHERE SH_DanHao=? ORDER BY SH_ID",
                number, 4);
}

QStringList AccountShop::companyJournal(const QString &number) const
{
    return rows(fixture.shop(),
                "SELECT LS_LeiBie,LS_MingCheng,LS_JSMingCheng,LS_JSFangShi,LS_ShouRuJinE,LS_ZhiChuJine "
                "FROM XTWH_GongSiLiuShuiXiangXi_SJB WHERE LS_DanHao=? ORDER BY LS_ID",
                number, 4);
}

QString AccountShop::lastLogEntry() const
{
    QSqlQuery query(fixture.shop());
    query.exec("SELECT JL_CaoZuoLeiBie,JL_CaoZuoQingKuang,JL_ChuLiJieGuo,JL_ShuoMing FROM YGZL_YuanGongCaoZuoJiLu_SJB "
               "ORDER BY JL_ID DESC");
    if (!query.next())
        return {};
    return QStringList{query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                       query.value(3).toString()}
        .join(QLatin1Char('|'));
}

namespace PickerStandIn {

namespace {

QStringList &queued()
{
    static QStringList choices;
    return choices;
}

QStringList &shownCaptions()
{
    static QStringList list;
    return list;
}

class Picker : public QDialog
{
public:
    using QDialog::QDialog;

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        shownCaptions() << windowTitle();
        // An empty queue hands back an empty choice; "YG003|李四" sets ShuJuID to "YG003" and LinShi
        // to everything after the first bar, "李四".
        const QString choice = queued().isEmpty() ? QString() : queued().takeFirst();
        session().ShuJuID = choice.section('|', 0, 0);
        session().LinShi = choice.section('|', 1);
        // Accepted from the event loop rather than inside showEvent, so exec is already running
        // when the accept arrives.
        QTimer::singleShot(0, this, &QDialog::accept);
    }
};

} // namespace

void install()
{
    // Each install starts with no queued choices and no recorded captions; registering again
    // replaces the previous factory.
    queued().clear();
    shownCaptions().clear();
    WindowRegistry::add(QStringLiteral("THGongSiYuanGongXuanZe"), [](QWidget *parent) { return new Picker(parent); });
}

void queue(const QStringList &choices)
{
    queued() = choices;
}

QStringList captions()
{
    return shownCaptions();
}

} // namespace PickerStandIn

PasswordAnswer::PasswordAnswer(const QString &password)
    : m_timer(new QTimer)
{
    m_timer->setInterval(10);
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this, password] {
        // The timer ticks only while an event loop runs, such as the password window's own exec;
        // stopping at the first match answers one window only.
        auto *window = qobject_cast<THMiMaYanZheng *>(QApplication::activeModalWidget());
        if (!window)
            return;
        m_timer->stop();
        m_asked = true;
        m_prompt = window->findChild<QLabel *>("Label1")->text();
        if (!password.isEmpty()) {
            window->findChild<QLineEdit *>("EMiMa")->setText(password);
            window->findChild<QPushButton *>("SpeedButton1")->click();
        }
        // A window still shown after the confirm, or never confirmed, is left with reject.
        if (window->isVisible())
            window->reject();
    });
    m_timer->start();
}

PasswordAnswer::~PasswordAnswer()
{
    delete m_timer;
}

namespace {

QString printed(const QString &table, const QString &field)
{
    QSqlQuery query(TTData::instance().LSsjdb());
    if (!query.exec("SELECT * FROM " + table) || !query.next())
        return QStringLiteral("<none>");
    return query.record().value(field).toString();
}

} // namespace

QString printedHeader(const QString &field)
{
    return printed(QStringLiteral("数据内容打印临时数据表"), field);
}

QString printedLine(const QString &field)
{
    return printed(QStringLiteral("数据详细打印临时数据表"), field);
}
