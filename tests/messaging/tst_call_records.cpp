/*
 * Exercises the call record window THTongHuaJiLuGuanLi and CallRecordQueries on a fresh
 * ShopFixture and ScriptedMessages per test. The text clock is pinned to Today at 10:00, which
 * fixes dates and times in rows and status texts. Calls are seeded through addCalls, and
 * openWindow loads the list at once. The list shows the newest call first, so tests that pick rows
 * count back from the last call added. FakeMemberRecord is registered under the member window's
 * name and records how it was opened. cleanup tears down the window, print handler, fixture and
 * messages in that order.
 */
#include "call_exchange.h"
#include "call_record_queries.h"
#include "call_records_window.h"
#include "database.h"
#include "recording_files.h"
#include "scripted_messages.h"
#include "session.h"
#include "shared_routines.h"
#include "shop_fixture.h"
#include "text_formats.h"
#include "window_registry.h"
#include "xlsx_reader.h"

#include <QAction>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtEndian>

namespace {

const QDate Today(2026, 12, 14);
const QColor MoneyGreen(0xC0, 0xDC, 0xC0);
const QColor SkyBlue(0xA6, 0xCA, 0xF0);

struct Call
{
    QString kind;
    QString number;
    QDate date;
    QString importance;
    QString recording;
};

// A short silent WAV, enough for the player to open.
void writeWav(const QString &path)
{
    QByteArray data(8000, '\0');
    QByteArray header("RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data\0\0\0\0", 44);
    // Offsets 4 and 40 are filled from the payload size: 36 plus 8000 gives 8036, and the second
    // gets 8000.
    qToLittleEndian<quint32>(quint32(36 + data.size()), header.data() + 4);
    qToLittleEndian<quint32>(quint32(data.size()), header.data() + 40);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(header + data);
}

// What the member record window was opened with: mode and member number.
QStringList &openedMembers()
{
    // The function-local static outlives each dialog, so memberDetail can read what a dialog saw
    // after it closed; that test clears it first.
    static QStringList opened;
    return opened;
}

class FakeMemberRecord : public QDialog
{
public:
    explicit FakeMemberRecord(QWidget *parent)
        : QDialog(parent)
    {
        auto *edit = new QLineEdit(this);
        edit->setObjectName("Edit1");
        // The zero-delay timer delays the read until the opener has set Var_GongNeng and Edit1
        // after construction; accept then closes the dialog.
        QTimer::singleShot(0, this, [this, edit] {
            openedMembers() << property("Var_GongNeng").toString() + ":" + edit->text();
            accept();
        });
    }
};

QString statusText(const QWidget *window)
{
    // LTiShi carries the status line that filters() compares.
    return window->findChild<QLabel *>("LTiShi")->text();
}

} // namespace

class tst_CallRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void filters_data();
    void filters();
    void groupNodeKeepsTheCondition();
    void rowsColouredByKind();
    void handlingShowsTheNewValues();
    void handlingNeedsTheRecord();
    void deleteRemovesRecordsAndOwnFiles();
    void deleteWithNothingChecked();
    void playback();
    void callBack();
    void memberDetail();
    void exportAndPrint();
    void paneReopensWider();

private:
    void addCalls(const QList<Call> &calls);
    std::unique_ptr<THTongHuaJiLuGuanLi> openWindow();
    QTableWidget *list() const { return m_window->list(); }
    void click(const QString &name) { m_window->findChild<QAbstractButton *>(name)->click(); }
    int count(const QString &statement, const QVariantList &values = {}) const
    {
        return m_fixture->value(statement, values).toInt();
    }

    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ShopFixture> m_fixture;
    std::unique_ptr<THTongHuaJiLuGuanLi> m_window;
};

void tst_CallRecords::init()
{
    m_messages = std::make_unique<ScriptedMessages>();
    m_fixture = std::make_unique<ShopFixture>();
    // Every time the window reads is Today at 10:00, which the handling time column and the status
    // dates rely on.
    TextFormats::setClock([] { return QDateTime(Today, QTime(10, 0)); });
    session().CaoZuoYuanID = "YG001";
    // 30 rows per page, the page size the expected status texts contain.
    session().Xing_shu = 30;
}

void tst_CallRecords::cleanup()
{
    // The window goes first so it never outlives the fixture it reads from. Clearing the print
    // handler drops the lambda in exportAndPrint that refers to a local of that test.
    m_window.reset();
    TGGShiWu::setPrintHandler({});
    m_fixture.reset();
    m_messages.reset();
}

void tst_CallRecords::addCalls(const QList<Call> &calls)
{
    for (const Call &call : calls) {
        // The fixed time text, plus an item and a summary built from the number, make each row
        // recognisable by its number.
        m_fixture->exec("INSERT INTO DXPT_KehuLaiDianXiangXi_SJB(LD_DianHuaLeiXing,LD_LaiDianHaoMa,LD_RiQi,"
                        "LD_ZhongYaoDengJi,LD_LuYinDiZhi,LD_ShiJian,LD_YeWuShiXiang,LD_ZhaiYao) VALUES(?,?,?,?,?,?,?,?)",
                        {call.kind, call.number, TextFormats::dateText(call.date), call.importance, call.recording,
                         "2026年12月14日 10点00分", "事项" + call.number, "摘要" + call.number});
    }
}

std::unique_ptr<THTongHuaJiLuGuanLi> tst_CallRecords::openWindow()
{
    auto window = std::make_unique<THTongHuaJiLuGuanLi>();
    window->resize(1400, 700);
    window->show();
    // loadNow fills the list before returning, so tests can read rows without waiting.
    window->loadNow();
    return window;
}

void tst_CallRecords::filters_data()
{
    // action is kind:argument. Range takes start and end offsets from Today, number takes a search
    // text, tree a node name and calendar a day offset.
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("message");
    const QString closing = " 页，每页 30 条。 ";
    // Of the five seeded calls, those at offsets 0, 0, -1 and -30 fall inside the range, giving 4;
    // the call at -31 stays out.
    QTest::newRow("30 days accepted") << "range:-30:0" << 4
                                      << "系统提示：从2026-11-14到2026-12-14日共登记 4 条通话记录信息，合计：1" + closing << "";
    // Refused queries leave the list at its initial 5 rows and show only the refusal text.
    QTest::newRow("31 days refused") << "range:-31:0" << 5 << "" << "查询日期最多为30天";
    QTest::newRow("start after end refused") << "range:0:-1" << 5 << "" << "您输入的开始日期大于结束日期";
    // 123 is found inside 01234567. A search for % finds nothing, so it is not treated as a
    // wildcard.
    QTest::newRow("number inside a number") << "number:123" << 1
                                            << "系统提示：系统共查询到 1 条通话记录信息，合计：1" + closing << "";
    QTest::newRow("number taken literally") << "number:%" << 0
                                            << "系统提示：系统共查询到 0 条通话记录信息，合计：0" + closing << "";
    // Tree nodes ignore the 30-day limit. There are three incoming calls and two from Today, and
    // the one urgent call is the one 31 days back.
    QTest::newRow("outgoing") << "tree:拨出电话" << 1 << "系统提示：当前共有 1 条拨出电话记录，合计：1" + closing << "";
    QTest::newRow("incoming") << "tree:拨入电话" << 3 << "系统提示：当前共有 3 条拨入电话记录，合计：1" + closing << "";
    QTest::newRow("missed") << "tree:未接电话" << 1 << "系统提示：当前共有 1 条未接电话记录，合计：1" + closing << "";
    QTest::newRow("today") << "tree:今日电话" << 2 << "系统提示：今日共有 2 条电话记录，合计：1" + closing << "";
    QTest::newRow("yesterday") << "tree:昨日电话" << 1 << "系统提示：昨日共有 1 条电话记录，合计：1" + closing << "";
    QTest::newRow("private, no blank") << "tree:私人事务" << 1
                                       << "系统提示：当前共有 1 条私人事务电话记录，合计：1 页，每页30 条。 " << "";
    QTest::newRow("urgent") << "tree:紧急事务" << 1 << "系统提示：当前共有 1 条紧急事务电话记录，合计：1" + closing << "";
    QTest::newRow("calendar") << "calendar:-1" << 1 << "系统提示：2026-12-13日共登记 1 条通话记录信息，合计：1" + closing
                              << "";
}

void tst_CallRecords::filters()
{
    QFETCH(QString, action);
    QFETCH(int, rows);
    QFETCH(QString, status);
    QFETCH(QString, message);
    // Two calls on Today, one yesterday and one each 30 and 31 days back, with kinds and
    // importance chosen so each filter row matches a known subset.
    addCalls({{"拨出", "01234567", Today, "普通事务", ""},
              {"拨入", "13800001111", Today, "私人事务", ""},
              {"未接", "0219999", Today.addDays(-1), "重要事务", ""},
              {"拨入", "555", Today.addDays(-30), "普通事务", ""},
              {"拨入", "556", Today.addDays(-31), "紧急事务", ""}});
    m_window = openWindow();
    QCOMPARE(statusText(m_window.get()), "系统提示：共有 5 条通话记录信息，合计：1 页，每页 30 条。 ");
    const QStringList parts = action.split(':');
    if (parts.first() == "range") {
        m_window->findChild<QDateEdit *>("DKaiShi")->setDate(Today.addDays(parts.at(1).toInt()));
        m_window->findChild<QDateEdit *>("DJieShu")->setDate(Today.addDays(parts.at(2).toInt()));
        click("BChaXun");
    } else if (parts.first() == "number") {
        // The blanks around the text check that the number is trimmed before searching.
        m_window->findChild<QLineEdit *>("EHaoMa")->setText(" " + parts.at(1) + " ");
        click("BKuaiSu");
    } else if (parts.first() == "calendar") {
        Q_EMIT m_window->findChild<QCalendarWidget *>("MonthCalendar1")->clicked(Today.addDays(parts.at(1).toInt()));
    } else {
        auto *tree = m_window->findChild<QTreeWidget *>("TreeView1");
        const QList<QTreeWidgetItem *> items = tree->findItems(parts.at(1), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(items.size(), 1);
        Q_EMIT tree->itemClicked(items.first(), 0);
    }

    QCOMPARE(list()->rowCount(), rows);
    // Exactly the expected message, or none at all when the row gives none.
    QCOMPARE(m_messages->texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    // Rows without a status text check only rows and messages.
    if (!status.isEmpty())
        QCOMPARE(statusText(m_window.get()), status);
}

void tst_CallRecords::groupNodeKeepsTheCondition()
{
    addCalls({{"拨出", "1", Today, "普通事务", ""}, {"拨入", "2", Today, "普通事务", ""}});
    m_window = openWindow();
    auto *tree = m_window->findChild<QTreeWidget *>("TreeView1");
    // After the outgoing node, 1 row shows. A second outgoing call is then added, and clicking the
    // group node gives 2 rows, not all 3, so it reloads under the outgoing condition.
    Q_EMIT tree->itemClicked(tree->findItems("拨出电话", Qt::MatchExactly | Qt::MatchRecursive).first(), 0);
    addCalls({{"拨出", "3", Today, "普通事务", ""}});
    list()->selectRow(0);
    Q_EMIT tree->itemClicked(tree->topLevelItem(0), 0);
    QCOMPARE(list()->rowCount(), 2);
    // The reload drops the selected row, leaving delete disabled.
    QCOMPARE(m_window->findChild<QToolButton *>("ShanChu")->isEnabled(), false);
}

void tst_CallRecords::rowsColouredByKind()
{
    // Rows are coloured only when XianShi is "True".
    session().XianShi = "True";
    addCalls({{"拨出", "1", Today, "普通事务", ""}, {"拨入", "2", Today, "普通事务", ""}, {"未接", "3", Today, "普通事务", ""}});
    m_window = openWindow();
    // Finds a row by the number in column 5 and returns column 8's background, so the checks hold
    // in any row order.
    auto colourOf = [this](const QString &number) {
        for (int row = 0; row < list()->rowCount(); ++row) {
            if (list()->item(row, 5)->text() == number)
                return list()->item(row, 8)->background().color();
        }
        return QColor();
    };
    QCOMPARE(colourOf("1"), MoneyGreen);
    QCOMPARE(colourOf("2"), QColor(Qt::yellow));
    QCOMPARE(colourOf("3"), SkyBlue);

    auto *missed = m_window->findChild<QComboBox *>("CBWeiJie");
    // Choosing another colour for missed calls recolours the listed row at once.
    missed->setCurrentIndex(missed->findText("白色"));
    QCOMPARE(colourOf("3"), QColor(Qt::white));
    // After sorting by number, the colours still follow each call's kind.
    Q_EMIT list()->horizontalHeader()->sectionClicked(5);
    QCOMPARE(list()->item(0, 5)->text(), "1");
    QCOMPARE(colourOf("1"), MoneyGreen);
    QCOMPARE(colourOf("2"), QColor(Qt::yellow));
}

void tst_CallRecords::handlingShowsTheNewValues()
{
    addCalls({{"拨入", "13800001111", Today, "普通事务", ""}, {"拨出", "2", Today, "普通事务", ""}});
    m_window = openWindow();
    // Row 1 is the first call added, because the list shows the newest first.
    list()->selectRow(1);
    QCOMPARE(m_window->findChild<QLineEdit *>("EYeWuShiXiang")->text(), "事项13800001111");
    auto *handling = m_window->findChild<QComboBox *>("CBChuLi");
    handling->setCurrentIndex(handling->findText("下次联系"));
    // The handling note is trimmed and keeps its apostrophe, as the list and table checks below
    // show.
    m_window->findChild<QLineEdit *>("EChuLiShuoMing")->setText(" 明天'回电 ");
    m_messages->queueAnswer(true);
    click("BChuLi");

    QCOMPARE(m_messages->texts(), (QStringList{"是否处理当前通话记录", "通话记录处理成功"}));
    QCOMPARE(list()->item(1, 11)->text(), "下次联系");
    QCOMPARE(list()->item(1, 12)->text(), "明天'回电");
    // The handling time comes from the pinned clock.
    QCOMPARE(list()->item(1, 13)->text(), "2026-12-14 10:00:00");
    QCOMPARE(count("SELECT COUNT(*) FROM DXPT_KehuLaiDianXiangXi_SJB WHERE LD_ChuLiShuoMing = ?", {"明天'回电"}), 1);
    // One log row names the handled number.
    QCOMPARE(count("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_ShuoMing = ?",
                   {"处理号：13800001111"}),
             1);
    QCOMPARE(m_window->findChild<QToolButton *>("XiangXi")->isEnabled(), false);
}

// Another workstation deleted the call meanwhile: no handling and no log entry.
void tst_CallRecords::handlingNeedsTheRecord()
{
    addCalls({{"拨入", "1", Today, "普通事务", ""}});
    const qint64 id = m_fixture->value("SELECT MAX(LD_ID) FROM DXPT_KehuLaiDianXiangXi_SJB").toLongLong();
    using CallRecordQueries::Handling;

    // An id one past the largest matches no call, so nothing is handled and nothing is logged.
    QCOMPARE(CallRecordQueries::handle(id + 1, "处理完成", "", "1"), Handling::NotFound);
    QCOMPARE(count("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB"), 0);
    QCOMPARE(CallRecordQueries::handle(id, "处理完成", "", "1"), Handling::Stored);
    QCOMPARE(count("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB"), 1);
}

void tst_CallRecords::deleteRemovesRecordsAndOwnFiles()
{
    const QString folder = RecordingFiles::folder();
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath("outside.wav");
    QList<Call> calls;
    for (int i = 1; i <= 6; ++i)
        calls << Call{"拨入", QString::number(i), Today, "普通事务", QDir(folder).filePath(QString("%1.wav").arg(i))};
    calls[1].recording = outside;   // list row 5, newest first
    addCalls(calls);
    for (int i = 1; i <= 6; ++i)
        writeWav(QDir(folder).filePath(QString("%1.wav").arg(i)));
    writeWav(outside);
    m_window = openWindow();
    // Newest first puts call i at row 6 - i. Rows 1 and 4 are calls 5 and 2. The selected row 0 is
    // call 6, which is not checked and survives.
    list()->item(1, 0)->setCheckState(Qt::Checked);
    list()->item(4, 0)->setCheckState(Qt::Checked);
    list()->selectRow(0);
    m_messages->queueAnswer(true);
    click("ShanChu");

    QCOMPARE(m_messages->lastText(), "通话记录删除完成");
    QCOMPARE(list()->rowCount(), 4);
    QCOMPARE(count("SELECT COUNT(*) FROM DXPT_KehuLaiDianXiangXi_SJB WHERE LD_LaiDianHaoMa IN ('5','2')"), 0);
    QCOMPARE(count("SELECT COUNT(*) FROM DXPT_KehuLaiDianXiangXi_SJB"), 4);
    // 5.wav in the recording folder goes with its record. Call 2 pointed outside the folder, so
    // that file stays. 2.wav was referenced by no deleted record and stays too.
    QVERIFY(!QFile::exists(QDir(folder).filePath("5.wav")));
    QVERIFY(QFile::exists(outside));
    for (const int kept : {1, 2, 3, 4, 6})
        QVERIFY(QFile::exists(QDir(folder).filePath(QString("%1.wav").arg(kept))));
    // The batch writes one log entry, not one per record.
    QCOMPARE(count("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoQingKuang = ?", {"批量删除通话记录"}), 1);
}

void tst_CallRecords::deleteWithNothingChecked()
{
    addCalls({{"拨入", "1", Today, "普通事务", ""}});
    m_window = openWindow();
    list()->selectRow(0);
    m_messages->queueAnswer(true);
    click("ShanChu");
    // With nothing checked, the question and completion texts still appear and a log entry is
    // written, but the table keeps its row.
    QCOMPARE(m_messages->texts(), (QStringList{"是否删除当前选择通话记录", "通话记录删除完成"}));
    QCOMPARE(count("SELECT COUNT(*) FROM DXPT_KehuLaiDianXiangXi_SJB"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoQingKuang = ?", {"批量删除通话记录"}), 1);
}

void tst_CallRecords::playback()
{
    const QString own = QDir(RecordingFiles::folder()).filePath("来电_1.wav");
    writeWav(own);
    QTemporaryDir elsewhere;
    writeWav(elsewhere.filePath("x.wav"));
    // Newest first: row 0 has no recording, row 1 a file outside the folder, row 2 a missing file
    // in the folder, and row 3 an existing file in it.
    addCalls({{"拨入", "1", Today, "普通事务", own},
              {"拨入", "2", Today, "普通事务", QDir(RecordingFiles::folder()).filePath("missing.wav")},
              {"拨入", "3", Today, "普通事务", elsewhere.filePath("x.wav")},
              {"拨入", "4", Today, "普通事务", ""}});
    m_window = openWindow();
    QAction *playAction = nullptr;
    for (QAction *action : m_window->contextMenu()->actions())
        if (action->text() == "录音放音")
            playAction = action;
    QVERIFY(playAction);

    list()->selectRow(0);   // no recording
    QVERIFY(!m_window->findChild<QWidget *>("PBoFang")->isVisible());
    QVERIFY(!playAction->isEnabled());
    QCOMPARE(list()->item(0, 10)->text(), QString());

    // Both the outside file and the missing one show the play panel, but playing them gives the
    // same no-recording text.
    for (const int row : {1, 2}) {
        list()->selectRow(row);
        QVERIFY(m_window->findChild<QWidget *>("PBoFang")->isVisible());
        m_messages->clear();
        click("BBoFang");
        QCOMPARE(m_messages->texts(), QStringList{"当前没有录音文件"});
    }

    list()->selectRow(3);
    // Column 10 marks a row that has a recording path.
    QCOMPARE(list()->item(3, 10)->text(), "√");
    m_messages->clear();
    playAction->trigger();
    QCOMPARE(m_messages->texts(), QStringList{});
    // The context action plays the folder's own file without any message.
    QCOMPARE(m_window->player()->source(), QUrl::fromLocalFile(own));
    QVERIFY(m_window->findChild<QToolButton *>("BTingZhi")->isEnabled());
    click("BZanTing");
    click("BTingZhi");
    QVERIFY(!m_window->findChild<QToolButton *>("BZanTing")->isEnabled());
    QCOMPARE(m_window->player()->playbackState(), QMediaPlayer::StoppedState);
}

void tst_CallRecords::callBack()
{
    addCalls({{"拨入", "021-8888", Today, "普通事务", ""}});
    m_window = openWindow();
    list()->selectRow(0);
    m_messages->queueAnswer(true);
    click("LianXi");
    // With no exchange settings file, the dial question is followed by the
    // incomplete-configuration text.
    QCOMPARE(m_messages->texts(),
             (QStringList{"是否确定拨打：《021-8888》电话\r提示：请摘机当前电话", "配置文件不全或不存在"}));

    // Creating the settings file with an empty number key is enough for the second attempt to go
    // through.
    QSettings(CallExchange::file(), QSettings::IniFormat).setValue("DHJianShi/HaoMa", QString());
    m_messages->clear();
    m_messages->queueAnswer(true);
    click("LianXi");
    QCOMPARE(m_messages->texts().size(), 1);
    // The dash is dropped, so 021-8888 is written as 0218888.
    QCOMPARE(QSettings(CallExchange::file(), QSettings::IniFormat).value("DHJianShi/HaoMa").toString(), "0218888");
}

void tst_CallRecords::memberDetail()
{
    // Registering under the window's name makes XiangXi create a FakeMemberRecord.
    WindowRegistry::add("THKeHuHuiYuanXiangXi", [](QWidget *parent) { return new FakeMemberRecord(parent); });
    openedMembers().clear();
    m_fixture->exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao,KH_MingCheng,KH_ChuanZhen) VALUES(?,?,?)",
                    {"QH000009", "王小丫", "0218888"});
    addCalls({{"拨入", "0218888", Today, "普通事务", ""}, {"拨入", "O'Neil", Today, "普通事务", ""}});
    m_window = openWindow();
    // Row 1 is 0218888, which matches QH000009 through KH_ChuanZhen and opens it in mode 0. Row 0,
    // O'Neil, matches no member.
    list()->selectRow(1);
    click("XiangXi");
    QCOMPARE(openedMembers(), QStringList{"0:QH000009"});
    list()->selectRow(0);
    click("XiangXi");
    QCOMPARE(m_messages->texts(), QStringList{"当前会员不存在或没有登记"});
}

void tst_CallRecords::exportAndPrint()
{
    // Call 1 gets a recording path, so it shows the recording mark; the export below expects that
    // mark in its row.
    addCalls({{"拨入", "1", Today, "普通事务", "/r/1.wav"}, {"未接", "2", Today, "紧急事务", ""}});
    m_fixture->exec("UPDATE DXPT_KehuLaiDianXiangXi_SJB SET LD_ChuLiFangShi='处理完成', LD_ChuLiShuoMing='已回',"
                    " LD_ChuLiShjJian='2026-12-14 11:00:00' WHERE LD_LaiDianHaoMa='1'");
    m_window = openWindow();
    // Row 1 is call 1, both checked and selected; call 2 stays unchecked.
    list()->item(1, 0)->setCheckState(Qt::Checked);
    list()->selectRow(1);
    QTemporaryDir folder;
    // The save answer has no extension, and the file is then read back as calls.xlsx.
    m_messages->queueSaveFile(folder.filePath("calls"));
    click("DaoChu");
    const XlsxContent sheet = readXlsx(folder.filePath("calls.xlsx"));
    QCOMPARE(sheet.rows.value(0), (QStringList{"类型", "通话号码", "通话时间", "重要等级", "业务事项", "摘要", "处理说明",
                                               "处理", "录音", "登记日期"}));
    // The phone module's time is a date cell: a spreadsheet shows it in its own date form.
    QCOMPARE(sheet.rows.value(2), (QStringList{"拨入", "1", "2026-12-14 10:00:00", "普通事务", "事项1", "摘要1", "已回",
                                               "处理完成", "√", "2026-12-14"}));
    QCOMPARE(sheet.rows.size(), 2);

    PrintRequest received;
    // The handler keeps the request and reports success, so nothing reaches a printer.
    TGGShiWu::setPrintHandler([&received](const PrintRequest &request) {
        received = request;
        return true;
    });
    click("DaYin");
    QCOMPARE(received.MoBan, "通话记录详细");
    QCOMPARE(received.TiShi, "是否打印当前选择通话记录");
    // The print lines go to a temporary table on the local database. There is a single line, for
    // call 1, carrying the handling values and time set by the update above.
    QSqlQuery lines(TTData::instance().LSsjdb());
    QVERIFY(lines.exec("SELECT 内容1,内容2,内容7,内容8,内容9,内容10,内容11 FROM 数据详细打印临时数据表"));
    QVERIFY(lines.next());
    QCOMPARE(lines.value(0).toString(), "拨入");
    QCOMPARE(lines.value(1).toString(), "1");
    QCOMPARE(lines.value(2).toString(), "√");
    QCOMPARE(lines.value(3).toString(), "处理完成");
    QCOMPARE(lines.value(4).toString(), "已回");
    QCOMPARE(lines.value(5).toString(), "2026-12-14 11:00:00");
    QCOMPARE(lines.value(6).toString(), "2026-12-14");
    QVERIFY(!lines.next());
}

void tst_CallRecords::paneReopensWider()
{
    m_window = openWindow();
    QWidget *pane = nullptr;
    // The query pane is taken as the parent of the tab widget whose first tab is 记录查询.
    for (QTabWidget *tabs : m_window->findChildren<QTabWidget *>())
        if (tabs->tabText(0) == "记录查询")
            pane = tabs->parentWidget();
    QVERIFY(pane);
    QCOMPARE(pane->width(), 268);
    // Folding and unfolding reopens the pane 30 pixels wider, 268 to 298.
    click("BZheDie");
    click("BZheDie");
    QCOMPARE(pane->width(), 298);
    QVERIFY(list()->columnWidth(9) >= 120);
}

QTEST_MAIN(tst_CallRecords)
#include "tst_call_records.moc"
