/*
 * Exercises the operator's financial analysis window against a fixture database that init seeds
 * with an employee balance, one member and four journal rows over yesterday and today. Tests open
 * the window through openWindow, which loads today's listing at once. They then drive searches,
 * the calendar, chart kinds, export and printing. Results are read back through the list's number
 * and amount columns, the status label, the chart panel's points and the QtCharts series the panel
 * builds. Prompts and file dialogs go through the scripted messages object, which records texts
 * and supplies queued answers, and the session's operator ID decides what each action may do.
 */
#include "chart_panel.h"
#include "member_money.h"
#include "money_literal.h"
#include "my_finance_window.h"
#include "print_output.h"
#include "print_test_support.h"
#include "printing_module.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "text_formats.h"
#include "xlsx_reader.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCalendarWidget>
#include <QChart>
#include <QLineSeries>
#include <QPieSeries>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using MemberMoney::Payment;
// Lets the Payment enum serve as a QTest data column in topUpRaisesItsChannel_data.
Q_DECLARE_METATYPE(MemberMoney::Payment)

// The operator's own financial analysis: listings of the employee journal and today's chart.
class tst_MyFinance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void startUpListsOnlyTheOperatorsDay();
    void searches_data();
    void searches();
    void topUpRaisesItsChannel_data();
    void topUpRaisesItsChannel();
    void newOperatorSeesOnlyHisAccount();
    void exportNeedsASelectedRowAndThePermission();
    void chartKinds_data();
    void chartKinds();
    void chartPrintShowsOnlyTheLastDrawing();

private:
    void addRow(const QString &number, const QString &kind, const QString &name, const QString &amount,
                const QString &channel, const QString &day, const QString &employee);
    std::unique_ptr<THWoDeCaoWiFemXi> openWindow();
    static QStringList numbers(const THWoDeCaoWiFemXi *window);
    // Text of the window's status label, which reports counts and paging.
    static QString status(const QWidget *window) { return window->findChild<QLabel *>("LTiShi")->text(); }
    static QStringList shown(const ChartPanel *chart);
    static QStringList drawn(const QChart *chart, Qt::Alignment labelSide);
    void drawChart(THWoDeCaoWiFemXi *window);

    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ShopFixture> m_shop;
    // Dates in TextFormats::dateText form, taken from TextFormats::currentDateTime so they match
    // the day the window itself treats as today.
    QString m_today;
    QString m_yesterday;
};

void tst_MyFinance::init()
{
    m_messages = std::make_unique<ScriptedMessages>();
    m_shop = std::make_unique<ShopFixture>();
    // Resets every session field, so an operator or setting left by an earlier test does not carry
    // over.
    session() = Session();
    session().CaoZuoYuanID = "YG001";
    // Page size of 30, which every status text reports as 每页 30 条.
    session().Xing_shu = 30;
    const QDate today = TextFormats::currentDateTime().date();
    m_today = TextFormats::dateText(today);
    m_yesterday = TextFormats::dateText(today.addDays(-1));
    // YG001's business amount of 200 is what the chart shows as its first point, 我的账户.
    m_shop->exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_YeWuJinE) VALUES(?,?,?)",
                 {"YG001", "管理员", "200"});
    m_shop->exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_DangQianYuCun,KH_XiaoFeiZongE,"
                 "KH_DangQianJiFen,KH_ZongJiFen) VALUES(?,?,?,?,?,?)",
                 {"QH000001", "王小丫", "0", "0", "0", "0"});
    // A0 is yesterday's and B1 belongs to YG002 and has a quote in its name, so the operator's
    // default day lists only A1 and A2.
    addRow("A0", "支出", "会员提现", "4.00", "现金", m_yesterday, "YG001");
    addRow("A1", "收入", "会员充值", "10.10", "现金", m_today, "YG001");
    addRow("A2", "支出", "现金支出", "2.50", "微信", m_today, "YG001");
    addRow("B1", "收入", "O'Neil 销售", "7.00", "银联", m_today, "YG002");
}

void tst_MyFinance::cleanup()
{
    m_shop.reset();
    m_messages.reset();
}

void tst_MyFinance::addRow(const QString &number, const QString &kind, const QString &name, const QString &amount,
                           const QString &channel, const QString &day, const QString &employee)
{
    // The amount goes into the income or the expense column by kind, with 0 in the other; the time
    // is fixed at 09:00 on the day, which the export's last column shows.
    const bool income = kind == "收入";
    m_shop->exec("INSERT INTO YGZL_YuanGongShouZhi_SJB(SH_DanHao,SH_LeiBie,SH_YuanGongID,SH_MingCheng,SH_ShouRuJinE,"
                 "SH_ZhiChuJinE,SH_JieSuanFangShi,SH_ShuoMing,SH_ShiJian,SH_RiQi) VALUES(?,?,?,?,?,?,?,?,?,?)",
                 {number, kind, employee, name, income ? amount : "0", income ? "0" : amount, channel, "说明",
                  day + " 09:00:00", day});
}

std::unique_ptr<THWoDeCaoWiFemXi> tst_MyFinance::openWindow()
{
    auto window = std::make_unique<THWoDeCaoWiFemXi>();
    // Closing must not delete a window the unique_ptr owns.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->resize(1366, 728);
    window->show();
    // Loads the listing directly, so the rows are present as soon as the window is returned.
    window->loadNow();
    return window;
}

QStringList tst_MyFinance::numbers(const THWoDeCaoWiFemXi *window)
{
    QStringList result;
    for (int row = 0; row < window->list()->rowCount(); ++row)
        result << window->list()->item(row, 2)->text() + ":" + window->list()->item(row, 5)->text();
    return result;
}

QStringList tst_MyFinance::shown(const ChartPanel *chart)
{
    QStringList result;
    for (const ChartPoint &point : chart->points())
        result << QString("%1=%2 %3").arg(point.label).arg(point.value, 0, 'f', 2).arg(point.colour.name());
    return result;
}

void tst_MyFinance::drawChart(THWoDeCaoWiFemXi *window)
{
    // The spy exists before the click, and the busy check confirms the panel has finished once
    // chartDrawn arrives.
    QSignalSpy drawn(window, &THWoDeCaoWiFemXi::chartDrawn);
    QTest::mouseClick(window->findChild<QToolButton *>("TongJi"), Qt::LeftButton);
    QVERIFY(drawn.wait());
    QVERIFY(!window->chart()->isBusy());
}

void tst_MyFinance::startUpListsOnlyTheOperatorsDay()
{
    auto window = openWindow();
    QCOMPARE(window->windowTitle(), QString("我的财务分析"));
    QCOMPARE(window->findChild<QTabWidget *>("PageControl1")->tabText(0), QString("今日汇总"));
    QCOMPARE(window->findChild<QTabWidget *>("PageControl1")->currentIndex(), 0);
    // Newest first, A2 before A1; A0 is yesterday's and B1 another employee's.
    QCOMPARE(numbers(window.get()), (QStringList{"A2:2.50", "A1:10.10"}));
    QCOMPARE(status(window.get()), "系统提示：" + m_today + "日共登记 2 条记录，合计：1 页，每页 30 条。 ");

    auto *calendar = window->findChild<QCalendarWidget *>("MonthCalendar1");
    // Clicking the selected calendar day lists that day for every employee, B1 included; this
    // status text has a space before 日 that the start-up text does not.
    Q_EMIT calendar->clicked(calendar->selectedDate());
    QCOMPARE(numbers(window.get()), (QStringList{"B1:7.00", "A2:2.50", "A1:10.10"}));
    QCOMPARE(status(window.get()), "系统提示：" + m_today + " 日共登记 3 条记录，合计：1 页，每页 30 条。 ");

    // Refresh returns to the operator's own day; QTRY polls because the list reloads after the
    // click.
    QTest::mouseClick(window->findChild<QToolButton *>("GengXin"), Qt::LeftButton);
    QTRY_COMPARE(numbers(window.get()).size(), 2);
}

void tst_MyFinance::searches_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("message");
    // A negative mode means a date search from KaiShi to the untouched end date; otherwise mode is
    // the ComboBox1 index of the field searched.
    QTest::newRow("range of two days, every employee") << "yesterday" << -1 << QString()
                                                       << QStringList{"B1:7.00", "A2:2.50", "A1:10.10", "A0:4.00"}
                                                       << QString();
    // A refused search leaves the start-up listing in place.
    QTest::newRow("start after end") << "tomorrow" << -1 << QString() << QStringList{"A2:2.50", "A1:10.10"}
                                     << "您输入的开始日期大于结束日期";
    // The number search matches part of a number, so A finds A0, A1 and A2 across both days but
    // not B1.
    QTest::newRow("number") << QString() << 0 << "A" << QStringList{"A2:2.50", "A1:10.10", "A0:4.00"} << QString();
    // A quote in the search text still finds B1.
    QTest::newRow("name with a quote") << QString() << 1 << "O'Neil" << QStringList{"B1:7.00"} << QString();
    // Kind and channel are chosen from a fixed list, and each finds matching rows across both
    // days.
    QTest::newRow("kind, fixed list") << QString() << 2 << "支出" << QStringList{"A2:2.50", "A0:4.00"} << QString();
    QTest::newRow("channel, fixed list") << QString() << 3 << "现金" << QStringList{"A1:10.10", "A0:4.00"} << QString();
    // An empty box is refused with a prompt, and the listing stays as it was.
    QTest::newRow("empty box") << QString() << 0 << "" << QStringList{"A2:2.50", "A1:10.10"} << "请输入要查询的信息";
}

void tst_MyFinance::searches()
{
    QFETCH(QString, start);
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QStringList, listed);
    QFETCH(QString, message);
    auto window = openWindow();
    auto *tabs = window->findChild<QTabWidget *>("PageControl1");
    if (mode < 0) {
        const QDate today = TextFormats::currentDateTime().date();
        // Only the start date changes; tomorrow puts the start after the end.
        window->findChild<QDateEdit *>("KaiShi")->setDate(today.addDays(start == "yesterday" ? -1 : 1));
        QTest::mouseClick(window->findChild<QPushButton *>("BRiQiChaXun"), Qt::LeftButton);
    } else {
        auto *modes = window->findChild<QComboBox *>("ComboBox1");
        modes->setCurrentIndex(mode);
        // setCurrentIndex does not emit activated, so it is emitted by hand to let the window
        // switch the search box between typed text and a fixed list.
        Q_EMIT modes->activated(mode);
        auto *box = window->findChild<QComboBox *>("EChaXun");
        // Modes 0 and 1 take typed text, while modes 2 and 3 take a choice from the list.
        QCOMPARE(box->isEditable(), mode < 2);
        if (box->isEditable())
            box->setEditText(text);
        else
            box->setCurrentText(text);
        QTest::mouseClick(window->findChild<QPushButton *>("BChaXun"), Qt::LeftButton);
    }
    QCOMPARE(numbers(window.get()), listed);
    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList() : QStringList{message});
    // A successful field search switches to the detail tab and reports how many rows it found.
    if (mode >= 0 && message.isEmpty()) {
        QCOMPARE(tabs->tabText(tabs->currentIndex()), QString("详细"));
        QCOMPARE(status(window.get()), QString("系统提示：系统共查询到 %1 条记录，合计：1 页，每页 30 条。 ").arg(listed.size()));
    }
    // The two-day range covers every employee's rows, four in all.
    if (start == "yesterday")
        QCOMPARE(status(window.get()), "系统提示：从 " + m_yesterday + " 到 " + m_today
                                           + " 日共登记 4 条记录，合计：1 页，每页 30 条。 ");
}

void tst_MyFinance::topUpRaisesItsChannel_data()
{
    QTest::addColumn<Payment>("payment");
    QTest::addColumn<QString>("account");
    QTest::addColumn<int>("raised");
    QTest::addColumn<QString>("raisedTo");
    // Columns are the channel, the account afterwards, the index of the point that rises and its
    // new value. A cash top-up of 100 lifts 现金收入 at index 1 from 10.10 to 110.10 and the account
    // from 200 to 300. A WeChat one lifts 微信收入 at index 3 from 0 to 100 and leaves the account at
    // 200.
    QTest::newRow("cash") << Payment::Cash << "300.00" << 1 << "110.10";
    QTest::newRow("wechat") << Payment::WeChat << "200.00" << 3 << "100.00";
}

void tst_MyFinance::topUpRaisesItsChannel()
{
    QFETCH(Payment, payment);
    QFETCH(QString, account);
    QFETCH(int, raised);
    QFETCH(QString, raisedTo);
    auto window = openWindow();
    window->findChild<QComboBox *>("LeiXing")->setCurrentText("点型图");
    drawChart(window.get());
    const QStringList before = shown(window->chart());
    // Nine points in fixed order, each with its own colour: the account, then an income and an
    // expense point for each of four channels.
    QCOMPARE(before, (QStringList{"我的账户=200.00 #ff0000", "现金收入=10.10 #00ff00", "现金支出=0.00 #800080",
                                  "微信收入=0.00 #0000ff", "微信支出=2.50 #a6caf0", "支付宝收入=0.00 #ffdead",
                                  "支付宝支出=0.00 #ff6347", "银联收入=0.00 #9acd32", "银联支出=0.00 #87cefa"}));
    // Posts a top-up of 100 for the seeded member under the operator outside the window; the
    // redrawn chart must pick it up.
    QVERIFY(MemberMoney::postTopUp(m_shop->shop(), {"QH000001", "王小丫", 100_yuan, 0_yuan, payment, "", "YG001",
                                                    "管理员"})
                .isCommitted());

    // Redrawing keeps the chosen kind and re-reads the day's figures.
    drawChart(window.get());
    QCOMPARE(window->chart()->kind(), QString("点型图"));
    QCOMPARE(window->chart()->title(), QString("今日财务分析图"));
    QStringList expected = before;
    expected[0] = "我的账户=" + account + " #ff0000";
    // Only the number after = is replaced, so the label and colour must stay the same.
    expected[raised].replace(QRegularExpression("=[0-9.]+"), "=" + raisedTo);
    QCOMPARE(shown(window->chart()), expected);
    QVERIFY(m_messages->texts().isEmpty());
}

void tst_MyFinance::newOperatorSeesOnlyHisAccount()
{
    // An operator with no journal rows and a permission row only for 统计 in this window.
    session().CaoZuoYuanID = "YG009";
    m_shop->exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing,YG_YeWuJinE) VALUES(?,?,?)",
                 {"YG009", "新人", "5"});
    m_shop->exec("INSERT INTO YGZL_YuanGongCaoZuoQuanXian_SJB(QX_YuanGongID,QX_CaoZuoMingCheng,QX_QuanXianMingCheng,"
                 "QX_QuanXianID) VALUES(?,?,?,?)",
                 {"YG009", "我的财务分析", "统计", "1"});
    auto window = openWindow();
    QVERIFY(numbers(window.get()).isEmpty());
    drawChart(window.get());
    // With no rows only the account point is drawn, alongside the 当前没有统计数据 prompt.
    QCOMPARE(shown(window->chart()), QStringList{"我的账户=5.00 #ff0000"});
    QCOMPARE(m_messages->texts(), QStringList{"当前没有统计数据"});

    m_messages->clear();
    QTest::mouseClick(window->findChild<QToolButton *>("DaYinTu"), Qt::LeftButton);
    // Printing the chart, for which YG009 has no permission row, is refused with #002.
    QCOMPARE(m_messages->texts(), QStringList{TGGShiWu::messageText("#002")});
}

void tst_MyFinance::exportNeedsASelectedRowAndThePermission()
{
    auto window = openWindow();
    auto *exportButton = window->findChild<QToolButton *>("DaoChu");
    // Export and print stay disabled until a row is selected.
    QVERIFY(!exportButton->isEnabled());
    QVERIFY(!window->findChild<QToolButton *>("DaYin")->isEnabled());
    window->list()->selectRow(1);
    QVERIFY(exportButton->isEnabled());
    window->list()->item(1, 0)->setCheckState(Qt::Checked);
    QTemporaryDir folder;
    // The queued path answers the save dialog, and the export adds .xlsx to it.
    m_messages->queueSaveFile(folder.filePath("mine"));
    QTest::mouseClick(exportButton, Qt::LeftButton);
    QCOMPARE(m_messages->texts(), QStringList{"数据导出成功，是否打开当前数据"});
    const XlsxContent sheet = readXlsx(folder.filePath("mine.xlsx"));
    // The heading is in row 0, and A1, checked above, is in row 2 with its fixed 09:00 time.
    QCOMPARE(sheet.rows.value(0), (QStringList{"单号", "名称", "类别", "金额", "结算方式", "说明", "发生时间"}));
    QCOMPARE(sheet.rows.value(2), (QStringList{"A1", "会员充值", "收入", "10.10", "现金", "说明", m_today + " 09:00:00"}));

    // Under YG002 the same export is refused with #002.
    session().CaoZuoYuanID = "YG002";
    m_messages->clear();
    QTest::mouseClick(exportButton, Qt::LeftButton);
    QCOMPARE(m_messages->texts(), QStringList{TGGShiWu::messageText("#002")});
}

// What the chart's series and axes draw, point by point: label, value and
// colour ("none" for a bar of 0, which shows no colour).
QStringList tst_MyFinance::drawn(const QChart *chart, Qt::Alignment labelSide)
{
    // Only the first series is read; chartKinds checks that there is exactly one.
    const QAbstractSeries *series = chart->series().value(0);
    QStringList labels;
    // A pie has no axes, so its labels come from its slices instead.
    if (const auto axes = chart->axes(Qt::Horizontal | Qt::Vertical); !axes.isEmpty()) {
        // Category labels sit on the vertical axis for the laid-out kinds with labels on the left
        // and on the horizontal axis otherwise.
        auto *categories = qobject_cast<QBarCategoryAxis *>(chart->axes(
            labelSide == Qt::AlignLeft ? Qt::Vertical : Qt::Horizontal).value(0));
        if (!categories)
            return {"no category axis on the label side"};
        // Zero-width spaces (U+200B) are stripped so that axis labels compare equal to the panel's
        // point labels.
        for (QString label : categories->categories())
            labels << label.remove(QChar(0x200B));
    }
    QStringList result;
    const auto point = [&result](const QString &label, double value, const QColor &colour) {
        result << QString("%1=%2 %3").arg(label).arg(value, 0, 'f', 2).arg(colour.isValid() ? colour.name() : "none");
    };
    if (const auto *bars = qobject_cast<const QAbstractBarSeries *>(series)) {
        // For stacked bars, the value at a category is the sum over all bar sets. The colour is
        // that of the last set with a non-zero value there, so a category of 0 keeps an invalid
        // colour and prints none.
        for (int i = 0; i < labels.size(); ++i) {
            double value = 0;
            QColor colour;
            for (QBarSet *set : bars->barSets()) {
                value += set->at(i);
                if (set->at(i) != 0)
                    colour = set->color();
            }
            point(labels[i], value, colour);
        }
    } else if (const auto *pie = qobject_cast<const QPieSeries *>(series)) {
        // A slice's label carries its value after the name.
        for (QPieSlice *slice : pie->slices())
            point(slice->label().section(QStringLiteral("："), 0, 0), slice->value(), slice->color());
    } else {
        const auto *area = qobject_cast<const QAreaSeries *>(series);
        const QXYSeries *line = area ? area->upperSeries() : qobject_cast<const QXYSeries *>(series);
        for (int i = 0; i < line->count(); ++i) {
            const QPointF at = line->at(i);
            // Line, area and scatter points carry the category index on the label axis and the
            // value on the other, with x and y swapped when labels are on the left; labels.value
            // gives an empty label for an index out of range.
            const int slot = int(labelSide == Qt::AlignLeft ? at.y() : at.x());
            point(labels.value(slot), labelSide == Qt::AlignLeft ? at.x() : at.y(),
                  line->pointConfiguration(i).value(QXYSeries::PointConfiguration::Color).value<QColor>());
        }
    }
    return result;
}

void tst_MyFinance::chartKinds_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("seriesType");
    QTest::addColumn<int>("labelSide");
    // Each row holds the kind's text, the series type the panel must build and the side where
    // labels lie, with 0 for the pie, which has no axes.
    QTest::newRow("bars") << "条形图" << int(QAbstractSeries::SeriesTypeStackedBar) << int(Qt::AlignBottom);
    QTest::newRow("horizontal bars") << "横条图" << int(QAbstractSeries::SeriesTypeHorizontalStackedBar)
                                     << int(Qt::AlignLeft);
    QTest::newRow("pie") << "饼型图" << int(QAbstractSeries::SeriesTypePie) << 0;
    // Two kinds share the line series and differ only in which axis holds the labels.
    QTest::newRow("line") << "拆线图" << int(QAbstractSeries::SeriesTypeLine) << int(Qt::AlignBottom);
    QTest::newRow("laid line") << "水平图" << int(QAbstractSeries::SeriesTypeLine) << int(Qt::AlignLeft);
    QTest::newRow("area") << "区域图" << int(QAbstractSeries::SeriesTypeArea) << int(Qt::AlignBottom);
    QTest::newRow("points") << "点型图" << int(QAbstractSeries::SeriesTypeScatter) << int(Qt::AlignBottom);
}

// Every kind draws the window's points with their labels, values and
// colours; a negative account reaches below the value axis's 0.
void tst_MyFinance::chartKinds()
{
    QFETCH(QString, kind);
    QFETCH(int, seriesType);
    QFETCH(int, labelSide);
    // An account of -30 checks that the value axis reaches below 0 and that the pie clamps it to
    // 0.
    m_shop->exec("UPDATE YGZL_YuanGongJibenXinXi_SJB SET YG_YeWuJinE=? WHERE YG_YuanGongID=?", {"-30", "YG001"});
    auto window = openWindow();
    auto *kinds = window->findChild<QComboBox *>("LeiXing");
    // The horizontal bars are offered by the growth window only; the panel draws them here all the same.
    const bool offered = kinds->findText(kind) >= 0;
    QCOMPARE(offered, kind != "横条图");
    kinds->setCurrentText(offered ? kind : "条形图");
    drawChart(window.get());
    ChartPanel *chart = window->chart();
    // For the kind the list lacks, the panel is redrawn directly with the points it already holds.
    if (!offered)
        chart->draw(kind, chart->points());
    // Always nine points: the account plus income and expense for each of the four channels.
    QCOMPARE(chart->points().size(), 9);
    const QList<QAbstractSeries *> series = chart->chart()->series();
    QCOMPARE(series.size(), 1);
    QCOMPARE(int(series.first()->type()), seriesType);

    QStringList expected;
    for (const ChartPoint &point : chart->points()) {
        // A pie cannot draw a negative slice; a bar of 0 shows no colour.
        const double value = kind == "饼型图" ? std::max(point.value, 0.0) : point.value;
        // Kinds whose text contains 条 are the bar kinds, whose zero bars show no colour.
        const bool coloured = point.value != 0 || !kind.contains("条");
        expected << QString("%1=%2 %3").arg(point.label).arg(value, 0, 'f', 2).arg(coloured ? point.colour.name() : "none");
    }
    // Fixes the first two values apart from the panel: the account at -30 (0 in a pie) and cash
    // income at 10.10.
    QCOMPARE(expected.mid(0, 2), (QStringList{kind == "饼型图" ? "我的账户=0.00 #ff0000" : "我的账户=-30.00 #ff0000",
                                              "现金收入=10.10 #00ff00"}));
    QCOMPARE(drawn(chart->chart(), Qt::Alignment(labelSide)), expected);
    if (kind == "饼型图")
        return;
    // The value axis is horizontal when labels are on the left.
    const auto *values = qobject_cast<QValueAxis *>(
        chart->chart()->axes(labelSide == Qt::AlignLeft ? Qt::Horizontal : Qt::Vertical).value(0));
    QVERIFY(values);
    // Money is labelled with two decimals, unlike the whole-number member axis.
    QCOMPARE(values->labelFormat(), QString("%.2f"));
    QVERIFY(values->min() <= -30);
    QVERIFY(values->max() >= 10.10);
}

// A print right after a new drawing shows none of the axes drawn before.
void tst_MyFinance::chartPrintShowsOnlyTheLastDrawing()
{
    // Printing is registered before the PDF printer captures output into the folder.
    registerPrinting();
    QTemporaryDir folder;
    PrintTest::PdfPrinter printer(folder.path());
    auto window = openWindow();
    auto *kinds = window->findChild<QComboBox *>("LeiXing");
    kinds->setCurrentText("水平图");
    drawChart(window.get());
    // The drawing is laid out on screen before the next one replaces it.
    QCoreApplication::processEvents();
    kinds->setCurrentText("条形图");
    drawChart(window.get());
    // Answers yes to the print prompt.
    m_messages->queueAnswer(true);
    QTest::mouseClick(window->findChild<QToolButton *>("DaYinTu"), Qt::LeftButton);
    QCOMPARE(m_messages->texts(), QStringList{"是否打印当前分析图"});
    // One print makes exactly one PDF file.
    QCOMPARE(printer.files().size(), 1);
    const QString text = PrintTest::pdfText(printer.files().first());
    // Text extraction needs pdftotext; without it the content checks are skipped.
    if (text.isEmpty())
        QSKIP("pdftotext is not installed");
    QVERIFY(text.contains("今日财务分析图"));
    // Once under its bar and once in the figures below the chart.
    QCOMPARE(text.count("我的账户"), 2);
}

QTEST_MAIN(tst_MyFinance)
#include "tst_my_finance.moc"
