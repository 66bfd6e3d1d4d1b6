/*
 * Exercises the company-details window and the system-options window against a fixture database,
 * with ScriptedMessages answering each confirmation and recording every text shown. Each test
 * starts from a fresh Session with operator YG001 and a new ShopFixture built in init; cleanup
 * drops the fixture before the message script. Company tests fill the window's named child
 * widgets, press SpeedButton1, then read the stored row and the operation log back with SQL.
 * Options tests check that the window shows what the session holds, that a save updates the
 * session, the main window caption and the stored row at once, and that till settings land in the
 * shop database.
 */
#include "company_window.h"
#include "database.h"
#include "employee_list_window.h"
#include "main_window.h"
#include "scripted_messages.h"
#include "session.h"
#include "shop_fixture.h"
#include "shop_parameters.h"
#include "system_options_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

namespace {

// The spy is created before show, so a loaded signal raised during show is still caught; the
// result is false if nothing arrives within five seconds.
bool openCompany(THGongSijiBenXinXi &window)
{
    QSignalSpy loaded(&window, &THGongSijiBenXinXi::loaded);
    window.show();
    return loaded.wait(5000);
}

// A QLineEdit of that name is tried first; otherwise the edit text of the QComboBox with that name
// is set, because the window uses both kinds under the same naming scheme.
void setField(QWidget *window, const QString &name, const QString &text)
{
    if (auto *edit = window->findChild<QLineEdit *>(name))
        edit->setText(text);
    else
        window->findChild<QComboBox *>(name)->setEditText(text);
}

// Reads one column, or an expression such as COUNT(*), from the lowest-ID options row in the main
// database. It returns an invalid QVariant when the query fails or no row exists, which is how a
// refused save is shown to have stored nothing.
QVariant optionsValue(const QString &column)
{
    QSqlQuery query(TTData::instance().Bdata());
    if (!Sql::exec(query, QString("SELECT %1 FROM QH_XiTongPeiZhi_SJB ORDER BY ID").arg(column)) || !query.next())
        return {};
    return query.value(0);
}

} // namespace

class tst_CompanyOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void companyEditKeepsBalancesAndContact();
    void companyRowIsCreatedWhenMissing();
    void companyRequiredFields_data();
    void companyRequiredFields();
    void optionsShowWhatIsInForce_data();
    void optionsShowWhatIsInForce();
    void optionsApplyAtOnce_data();
    void optionsApplyAtOnce();
    void optionsRefuseRowsOutsideTheRange_data();
    void optionsRefuseRowsOutsideTheRange();
    void tillSettingsHoldForEveryTill_data();
    void tillSettingsHoldForEveryTill();

private:
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ShopFixture> m_fixture;
};

void tst_CompanyOptions::init()
{
    // The whole global session is replaced so that values set by an earlier test, such as the row
    // count, colour mode or a picked name, cannot carry over; YG001 is the operator that log rows
    // are expected under.
    session() = Session();
    session().CaoZuoYuanID = "YG001";
    m_messages = std::make_unique<ScriptedMessages>();
    m_fixture = std::make_unique<ShopFixture>();
}

void tst_CompanyOptions::cleanup()
{
    m_fixture.reset();
    m_messages.reset();
}

void tst_CompanyOptions::companyEditKeepsBalancesAndContact()
{
    // The three balances are seeded, including a negative one, so the test can show that saving
    // the details leaves every balance as the database holds it.
    m_fixture->exec("UPDATE XTWH_GongSiJiBenXinXi_SJB SET GS_MingCheng=?, GS_JianCheng=?, GS_DianHua=?, GS_DiZhi=?, "
                    "GS_LianXiRen=?, GS_XianJin=?, GS_YinLian=?, GS_QiTa=?",
                    {"旧名", "旧", "0571-1", "旧址", "王经理", "1234.56", "78.9", "-5"});
    THGongSijiBenXinXi window;
    QVERIFY(openCompany(window));
    QCOMPARE(window.windowTitle(), QString("公司信息修改"));
    QCOMPARE(window.findChild<QLineEdit *>("Edit1")->text(), QString("旧名"));
    QCOMPARE(window.findChild<QComboBox *>("ComboBox6")->currentText(), QString("旧址"));

    // A posting made elsewhere while the window is open must survive the save.
    m_fixture->exec("UPDATE XTWH_GongSiJiBenXinXi_SJB SET GS_XianJin = GS_XianJin + 10");
    // The blanks around the name show that it is trimmed before it is stored.
    setField(&window, "Edit1", "  青禾母婴 ");
    setField(&window, "ComboBox5", "shop@qh.cn");
    window.findChild<QPlainTextEdit *>("Memo2")->setPlainText("说明文字");
    // The queued true answers the save's confirmation question; the second expected text is the
    // success notice that follows it.
    m_messages->queueAnswer(true);
    QTest::mouseClick(window.findChild<QPushButton *>("SpeedButton1"), Qt::LeftButton);

    QCOMPARE(m_messages->texts(), (QStringList{"是否确定完成修改当前公司信息", "公司信息修改成功"}));
    QVERIFY(!window.isVisible());
    QCOMPARE(m_fixture->value("SELECT COUNT(*) FROM XTWH_GongSiJiBenXinXi_SJB").toInt(), 1);
    QCOMPARE(m_fixture->value("SELECT GS_MingCheng FROM XTWH_GongSiJiBenXinXi_SJB").toString(), QString("青禾母婴"));
    QCOMPARE(m_fixture->value("SELECT GS_Email FROM XTWH_GongSiJiBenXinXi_SJB").toString(), QString("shop@qh.cn"));
    QCOMPARE(m_fixture->value("SELECT GS_ShuoMing FROM XTWH_GongSiJiBenXinXi_SJB").toString(), QString("说明文字"));
    QCOMPARE(m_fixture->value("SELECT GS_LianXiRen FROM XTWH_GongSiJiBenXinXi_SJB").toString(), QString("王经理"));
    // The seeded 1234.56 plus the 10 posted while the window was open gives 1244.56, so the save
    // must not write back the balance the window loaded.
    QCOMPARE(m_fixture->value("SELECT GS_XianJin FROM XTWH_GongSiJiBenXinXi_SJB").toDouble(), 1244.56);
    QCOMPARE(m_fixture->value("SELECT GS_YinLian FROM XTWH_GongSiJiBenXinXi_SJB").toDouble(), 78.9);
    QCOMPARE(m_fixture->value("SELECT GS_QiTa FROM XTWH_GongSiJiBenXinXi_SJB").toDouble(), -5.0);
    // Exactly one log row is expected, so a single save logs once.
    QCOMPARE(m_fixture->value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoQingKuang=?",
                              {"修改公司信息"}).toInt(), 1);
}

// When the table is empty, opening shows blank fields and saving inserts a row with ID GS001 and a
// zero cash balance. A name of three blanks passes the required-field check here, yet it is stored
// trimmed to an empty string.
void tst_CompanyOptions::companyRowIsCreatedWhenMissing()
{
    m_fixture->exec("DELETE FROM XTWH_GongSiJiBenXinXi_SJB");
    THGongSijiBenXinXi window;
    QVERIFY(openCompany(window));
    QCOMPARE(window.findChild<QLineEdit *>("Edit1")->text(), QString());
    setField(&window, "Edit1", "   ");
    setField(&window, "ComboBox1", "青禾");
    setField(&window, "ComboBox2", "0571-2");
    setField(&window, "ComboBox6", "杭州");
    m_messages->queueAnswer(true);
    QTest::mouseClick(window.findChild<QPushButton *>("SpeedButton1"), Qt::LeftButton);
    QCOMPARE(m_messages->lastText(), QString("公司信息修改成功"));
    QCOMPARE(m_fixture->value("SELECT GS_GongSiID FROM XTWH_GongSiJiBenXinXi_SJB").toString(), QString("GS001"));
    QCOMPARE(m_fixture->value("SELECT GS_MingCheng FROM XTWH_GongSiJiBenXinXi_SJB").toString(), QString(""));
    QCOMPARE(m_fixture->value("SELECT GS_XianJin FROM XTWH_GongSiJiBenXinXi_SJB").toDouble(), 0.0);
}

void tst_CompanyOptions::companyRequiredFields_data()
{
    // Each row names the one field left empty and the single prompt expected for it.
    QTest::addColumn<QString>("empty");
    QTest::addColumn<QString>("message");
    QTest::newRow("name") << "Edit1" << "请输入公司名称";
    QTest::newRow("short name") << "ComboBox1" << "请输入公司简称";
    QTest::newRow("telephone") << "ComboBox2" << "请输入公司电话";
    QTest::newRow("address") << "ComboBox6" << "请输入公司地址";
}

void tst_CompanyOptions::companyRequiredFields()
{
    QFETCH(QString, empty);
    QFETCH(QString, message);
    THGongSijiBenXinXi window;
    QVERIFY(openCompany(window));
    // All four required fields are filled first, so only the row's own field is empty when the
    // save is pressed.
    for (const char *field : {"Edit1", "ComboBox1", "ComboBox2", "ComboBox6"})
        setField(&window, field, "x");
    setField(&window, empty, "");
    // The window is activated so that it can take focus; the check below accepts either the field
    // or its parent because an editable combo box hands focus to its inner line edit.
    window.activateWindow();
    QTest::mouseClick(window.findChild<QPushButton *>("SpeedButton1"), Qt::LeftButton);
    QCOMPARE(m_messages->texts(), QStringList{message});
    QWidget *focused = window.focusWidget();
    QVERIFY(focused);
    QVERIFY(focused->objectName() == empty || focused->parentWidget()->objectName() == empty);
    // No log row means the refused save wrote nothing.
    QCOMPARE(m_fixture->value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB").toInt(), 0);
}

void tst_CompanyOptions::optionsShowWhatIsInForce_data()
{
    // The cases are no options row, a row with an empty title and colours False, and a row with a
    // title. The empty title falls back to the program's own caption, and the box is ticked
    // exactly when the session colours are True.
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("colours");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<bool>("ticked");
    QTest::newRow("nothing stored") << false << "True" << "" << "青禾母婴用品管理系统" << true;
    QTest::newRow("title and rows not stored") << true << "False" << "" << "青禾母婴用品管理系统" << false;
    QTest::newRow("rows not stored") << true << "True" << "宝贝屋" << "宝贝屋" << true;
}

// The login filled the session from the stored options, with the program's
// own values where none are stored; the window shows the same.
void tst_CompanyOptions::optionsShowWhatIsInForce()
{
    QFETCH(bool, stored);
    QFETCH(QString, colours);
    QFETCH(QString, title);
    QFETCH(QString, shownTitle);
    QFETCH(bool, ticked);
    if (stored) {
        QSqlQuery insert(TTData::instance().Bdata());
        QVERIFY(Sql::exec(insert, "INSERT INTO QH_XiTongPeiZhi_SJB(C_BiaoTi,C_PeiZhi1) VALUES(?,?)", {title, colours}));
    }
    // The window takes the colour mode and row count from the session, not from the table: the row
    // count shows 40 in every case, although no case stores one.
    session().XianShi = colours;
    session().Xing_shu = 40;
    THXiTongJiBenPeiZhi window;
    window.show();
    QCOMPARE(window.findChild<QComboBox *>("ComboBox1")->currentText(), shownTitle);
    QCOMPARE(window.findChild<QCheckBox *>("CheckBox1")->isChecked(), ticked);
    QCOMPARE(window.findChild<QLineEdit *>("Edit1")->text(), QString("40"));
}

void tst_CompanyOptions::optionsApplyAtOnce_data()
{
    // Columns are the title typed, the box state, the caption the main window should get, the
    // stored colour value, and the background of the identity-card cell in the employee list's
    // second row.
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QRgb>("secondRowIdentityCard");
    // The blanks around the title show that the caption and the stored title are both trimmed.
    QTest::newRow("ticked: column colours") << " 宝贝屋 " << true << "宝贝屋" << "True" << QRgb(0xE0FFFF);
    // An empty title makes the main window fall back to the program's own caption.
    QTest::newRow("unticked: striped rows") << "" << false << "青禾母婴用品管理系统" << "False" << QRgb(0xF8F8FF);
}

void tst_CompanyOptions::optionsApplyAtOnce()
{
    QFETCH(QString, title);
    QFETCH(bool, ticked);
    QFETCH(QString, caption);
    QFETCH(QString, stored);
    QFETCH(QRgb, secondRowIdentityCard);
    QSqlQuery insert(TTData::instance().Bdata());
    // The seeded row holds the opposite tick and 50 rows, so every value the save changes is
    // visible afterwards.
    QVERIFY(Sql::exec(insert, "INSERT INTO QH_XiTongPeiZhi_SJB(C_BiaoTi,C_PeiZhi1,I_ShuLiang) VALUES(?,?,?)",
                      {"旧标题", ticked ? "False" : "True", 50}));
    // Two employees give the list a second row, index 1, whose cell colour depends on the mode
    // just saved.
    m_fixture->exec("INSERT INTO YGZL_YuanGongJibenXinXi_SJB(YG_YuanGongID,YG_XingMing) VALUES('YG001','甲'),('YG002','乙')");
    TQH mainWindow;
    // The options window is parented to the main window, which is the window whose title the save
    // is expected to change.
    THXiTongJiBenPeiZhi window(&mainWindow);
    window.show();
    QCOMPARE(window.findChild<QComboBox *>("ComboBox1")->currentText(), QString("旧标题"));
    QCOMPARE(window.findChild<QCheckBox *>("CheckBox1")->isChecked(), !ticked);
    QCOMPARE(window.findChild<QLineEdit *>("Edit1")->text(), QString("50"));

    window.findChild<QComboBox *>("ComboBox1")->setEditText(title);
    window.findChild<QCheckBox *>("CheckBox1")->setChecked(ticked);
    window.findChild<QLineEdit *>("Edit1")->setText("10");
    m_messages->queueAnswer(true);
    QTest::mouseClick(window.findChild<QPushButton *>("SpeedButton1"), Qt::LeftButton);

    QCOMPARE(m_messages->texts(), (QStringList{"是否修改当前配置", "系统配置成功，从启后自动生效"}));
    QCOMPARE(mainWindow.windowTitle(), caption);
    // The session's company name stays at its default, so saving the options does not touch it.
    QCOMPARE(session().MingCheng, Session().MingCheng);
    QCOMPARE(session().Xing_shu, 10);
    QCOMPARE(session().XianShi, stored);
    QCOMPARE(optionsValue("C_BiaoTi").toString(), title.trimmed());
    QCOMPARE(optionsValue("C_PeiZhi1").toString(), stored);
    QCOMPARE(optionsValue("I_ShuLiang").toInt(), 10);
    // Still one row: the save updates the existing options row instead of appending another.
    QCOMPARE(optionsValue("COUNT(*)").toInt(), 1);

    THGongSiYuanGongGuanLi list;
    list.show();
    // loadNow fills the list at once, so the cell can be read without waiting.
    list.loadNow();
    // Column 10 is the identity-card column and row 1 is the second employee.
    const QTableWidgetItem *identityCard = list.findChild<QTableWidget *>("ListView1")->item(1, 10);
    // The mask drops the alpha byte so only the red, green and blue parts are compared.
    QCOMPARE(identityCard->background().color().rgb() & 0xFFFFFF, secondRowIdentityCard);
}

void tst_CompanyOptions::optionsRefuseRowsOutsideTheRange_data()
{
    // Every row is outside the accepted 10 to 100, including the empty text and zero.
    QTest::addColumn<QString>("rows");
    QTest::newRow("empty") << "";
    QTest::newRow("zero") << "0";
    QTest::newRow("below ten") << "9";
    QTest::newRow("above a hundred") << "101";
}

void tst_CompanyOptions::optionsRefuseRowsOutsideTheRange()
{
    QFETCH(QString, rows);
    THXiTongJiBenPeiZhi window;
    window.show();
    // With a fresh session the row count shows its default of 30.
    QCOMPARE(window.findChild<QLineEdit *>("Edit1")->text(), QString("30"));
    window.findChild<QLineEdit *>("Edit1")->setText(rows);
    m_messages->queueAnswer(true);
    QTest::mouseClick(window.findChild<QPushButton *>("SpeedButton1"), Qt::LeftButton);
    QCOMPARE(m_messages->texts(), QStringList{"每页显示条数请输入10~100之间的数字"});
    // The refused save leaves the session's row count at 30 and inserts no options row.
    QCOMPARE(session().Xing_shu, 30);
    QVERIFY(!optionsValue("ID").isValid());
}

void tst_CompanyOptions::tillSettingsHoldForEveryTill_data()
{
    // A comma list of prefixes is stored as the range 21-22, a range is stored as typed, and a
    // one-digit bound is refused with nothing stored.
    QTest::addColumn<QString>("prefixes");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("stored");
    QTest::newRow("a list") << "21,22" << QStringList{"是否修改当前配置", "系统配置成功，从启后自动生效"} << "21-22";
    QTest::newRow("a range") << "20-29" << QStringList{"是否修改当前配置", "系统配置成功，从启后自动生效"} << "20-29";
    QTest::newRow("not two digits") << "2-9" << QStringList{"条码前缀格式不正确"} << "";
}

// Kept in the shop database and logged; the trial scan reads a code with the
// layout as typed.
void tst_CompanyOptions::tillSettingsHoldForEveryTill()
{
    QFETCH(QString, prefixes);
    QFETCH(QStringList, messages);
    QFETCH(QString, stored);
    THXiTongJiBenPeiZhi window;
    window.show();
    // The defaults shown are the prefix range 20-29 and 3 days for held sales.
    QCOMPARE(window.findChild<QLineEdit *>("ETiaoMaQianZhui")->text(), "20-29");
    QCOMPARE(window.findChild<QSpinBox *>("EGuaDanTianShu")->value(), 3);
    window.findChild<QLineEdit *>("ETiaoMaQianZhui")->setText(prefixes);
    // Index 1 of the content box is the weight layout, checked as ScaleFormat::Value::Weight after
    // the save.
    window.findChild<QComboBox *>("CTiaoMaNeiRong")->setCurrentIndex(1);
    window.findChild<QSpinBox *>("EGuaDanTianShu")->setValue(7);
    window.findChild<QLineEdit *>("EShiSao")->setText("2100456003858");
    // The trial scan reads the code with the layout as typed, before anything is saved; with
    // refused prefixes the label stays empty.
    QTest::mouseClick(window.findChild<QPushButton *>("BShiSao"), Qt::LeftButton);
    QCOMPARE(window.findChild<QLabel *>("LShiSao")->text(), stored.isEmpty() ? "" : "秤码 456，重量 385克");
    // Anything the trial scan showed is cleared, so only the save's texts are compared.
    m_messages->clear();
    m_messages->queueAnswer(true);
    QTest::mouseClick(window.findChild<QPushButton *>("SpeedButton1"), Qt::LeftButton);

    QCOMPARE(m_messages->texts(), messages);
    const QSqlDatabase shop = m_fixture->shop();
    // value_or makes a missing parameter compare as an empty string, which is what the refused
    // case expects.
    QCOMPARE(ShopParameters::read(shop, ShopParameters::ScalePrefixes).value_or(QString()), stored);
    if (stored.isEmpty())
        return;
    const ShopParameters::TillSettings settings = ShopParameters::readTillSettings(shop);
    QCOMPARE(settings.scale.value, ScaleFormat::Value::Weight);
    QCOMPARE(settings.heldSaleDays, 7);
    // The save is logged under the till-settings entry.
    QCOMPARE(m_fixture->value("SELECT JL_CaoZuoQingKuang FROM YGZL_YuanGongCaoZuoJiLu_SJB").toString(), "收银设置");
}

QTEST_MAIN(tst_CompanyOptions)
#include "tst_company_options.moc"
