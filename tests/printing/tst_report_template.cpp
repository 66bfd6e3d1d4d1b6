/*
 * Checks report template parsing and saving, and the TemplateStore that keeps shop copies of the
 * shipped templates. init gives every test a fresh temporary data root, so the store's folder
 * starts empty and files one test writes never reach another. Tests either call fromXml and toXml
 * directly, or go through TemplateStore's fileFor, load and save. Those calls create a local copy
 * of a shipped template on first load and report a missing or unreadable file through a status and
 * an error text. Written files are then checked on disk.
 */
#include "app_paths.h"
#include "report_template.h"
#include "template_store.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Report;

// QTest runs each private slot as a test; a slot ending in _data fills a table, and the slot of
// the same name runs once per row.
class tst_ReportTemplate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void everyTemplateNameShips();
    void shippedTemplatesSurviveSaving_data();
    void shippedTemplatesSurviveSaving();
    void brokenFilesGiveAReason_data();
    void brokenFilesGiveAReason();
    void namesStayInTheFolder_data();
    void namesStayInTheFolder();
    void shippedTemplateIsCopiedOnceAndThenKept();
    void missingAndInvalidFilesAreTold();
    void savingRefusesALinkOutOfTheFolder();
    void unchangedCopyFollowsTheShippedLayout_data();
    void unchangedCopyFollowsTheShippedLayout();

private:
    // Replaced in init before every test; destroying the previous QTemporaryDir removes its
    // directory, so no template survives into the next test.
    std::unique_ptr<QTemporaryDir> m_data;
};

void tst_ReportTemplate::init()
{
    m_data = std::make_unique<QTemporaryDir>();
    // Points the store at the temporary directory, which namesStayInTheFolder then scans for every
    // file written.
    AppPaths::setDataRoot(m_data->path());
}

void tst_ReportTemplate::everyTemplateNameShips()
{
    // Only containment is checked: shippedNames may list more than these 24 names, and their order
    // is not compared.
    const QStringList expected{
        "通话记录详细", "交班详细单",   "业务转账单",   "收支单",       "产品销售单",   "产品退货单",
        "会员充值单",   "会员提现单",   "客户会员详细表", "操作记录详细", "我的财务详细", "公司流水详细",
        "产品出入详细", "产品入库详细", "库存盘点详细", "产品预警详细", "库存变动信息", "库存变动详细",
        "公司员工详细", "往来单位详细", "产品详细信息", "公司产品标签", "会员消费详细", "会员消费记录"};
    const QStringList shipped = TemplateStore::shippedNames();
    for (const QString &name : expected)
        QVERIFY2(shipped.contains(name), qPrintable(name));
}

void tst_ReportTemplate::shippedTemplatesSurviveSaving_data()
{
    QTest::addColumn<QString>("name");
    // One row per shipped name, labelled with it, so a failure names the template that broke.
    for (const QString &name : TemplateStore::shippedNames())
        QTest::newRow(qPrintable(name)) << name;
}

void tst_ReportTemplate::shippedTemplatesSurviveSaving()
{
    QFETCH(QString, name);
    const TemplateStore::Loaded loaded = TemplateStore::load(name);
    QVERIFY2(loaded.ok(), qPrintable(loaded.error));
    // A template with no bands would round-trip trivially, so at least one band is required first.
    QVERIFY(!loaded.report.bands.isEmpty());
    QString error;
    // Equality after serialising and parsing again means toXml writes every field that fromXml
    // reads and compares.
    const std::optional<ReportTemplate> again = fromXml(toXml(loaded.report), &error);
    QVERIFY2(again, qPrintable(error));
    QVERIFY(*again == loaded.report);
}

void tst_ReportTemplate::brokenFilesGiveAReason_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("reason");
    const QByteArray head = "<?xml version=\"1.0\"?>\n<report format=\"qh-report\" version=\"1\">\n";
    QTest::newRow("not xml") << QByteArray("这不是模板") << "第 1 行";
    QTest::newRow("empty") << QByteArray() << "第 1 行";
    QTest::newRow("cut off") << head + "<band kind=\"detail\" height=\"5\">" << "第 3 行";
    // Well-formed XML is still rejected when the report element carries a different format
    // attribute.
    QTest::newRow("other format") << QByteArray("<report format=\"fr3\"/>") << "不是打印模板";
    QTest::newRow("unknown band") << head + "<band kind=\"script\" height=\"5\"/></report>" << "script";
    QTest::newRow("unknown element") << head + "<band kind=\"detail\" height=\"5\"><code>x</code></band></report>"
                                     << "<code>";
    QTest::newRow("bad number") << head + "<band kind=\"detail\" height=\"abc\"/></report>" << "height";
    QTest::newRow("negative size") << head + "<band kind=\"detail\" height=\"5\"><text x=\"0\" y=\"0\" width=\"-3\" height=\"5\"/></band></report>"
                                   << "width";
    QTest::newRow("bad flag") << head + "<band kind=\"detail\" height=\"5\"><text x=\"0\" y=\"0\" width=\"3\" height=\"5\" bold=\"yes\"/></band></report>"
                              << "bold";
    QTest::newRow("twice the same band") << head + "<band kind=\"title\" height=\"5\"/><band kind=\"title\" height=\"5\"/></report>"
                                         << "重复";
    // The left and right margins together come to 50 + 40 = 90, more than the page width of 80.
    QTest::newRow("margins wider than paper") << head + "<page width=\"80\" height=\"0\" margin-left=\"50\" margin-right=\"40\"/></report>"
                                              << "页边距";
}

void tst_ReportTemplate::brokenFilesGiveAReason()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!fromXml(xml, &error));
    // The reason only has to appear somewhere in the error, so wording around it can change.
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void tst_ReportTemplate::namesStayInTheFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    // Only the first two names are accepted; the rest hold a separator, a parent reference, a
    // drive prefix, a leading dot, nothing, or a control character.
    QTest::newRow("template") << "产品销售单" << true;
    QTest::newRow("with blank inside") << "我的 模板" << true;
    QTest::newRow("parent folder") << "../产品销售单" << false;
    QTest::newRow("deeper parent") << "../../../etc/passwd" << false;
    QTest::newRow("sub folder") << "a/b" << false;
    QTest::newRow("backslash") << "..\\x" << false;
    QTest::newRow("absolute") << "/tmp/x" << false;
    QTest::newRow("drive") << "c:x" << false;
    QTest::newRow("dots only") << ".." << false;
    QTest::newRow("hidden") << ".x" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("control character") << "a\nb" << false;
}

void tst_ReportTemplate::namesStayInTheFolder()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    const std::optional<QString> file = TemplateStore::fileFor(name);
    QCOMPARE(file.has_value(), valid);
    if (file)
        QCOMPARE(QFileInfo(*file).absolutePath(), QDir(TemplateStore::folder()).absolutePath());
    // save must agree with fileFor: it writes exactly when the name is accepted.
    QCOMPARE(TemplateStore::save(name, ReportTemplate()), valid);
    QStringList written;
    // Collects the folder of every file under the data root, so a write anywhere but the template
    // folder fails the test.
    for (QDirIterator it(m_data->path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        written << QFileInfo(it.next()).absolutePath();
    for (const QString &folder : written)
        QCOMPARE(folder, QDir(TemplateStore::folder()).absolutePath());
}

void tst_ReportTemplate::shippedTemplateIsCopiedOnceAndThenKept()
{
    const QString file = *TemplateStore::fileFor(QStringLiteral("收支单"));
    // Nothing exists yet, because init gave this test an empty data root.
    QVERIFY(!QFile::exists(file));
    TemplateStore::Loaded loaded = TemplateStore::load(QStringLiteral("收支单"));
    QVERIFY(loaded.ok());
    QVERIFY(QFile::exists(file));
    // The copy must be writable so the save below can replace it.
    QVERIFY(QFileInfo(file).isWritable());

    loaded.report.page.margins.setLeft(7);
    QVERIFY(TemplateStore::save(QStringLiteral("收支单"), loaded.report));
    // The saved margin comes back, so a later load keeps the local copy instead of copying the
    // shipped template again.
    QCOMPARE(TemplateStore::load(QStringLiteral("收支单")).report.page.margins.left(), 7.0);
}

void tst_ReportTemplate::missingAndInvalidFilesAreTold()
{
    const TemplateStore::Loaded missing = TemplateStore::load(QStringLiteral("没有这个模板"));
    QCOMPARE(missing.status, TemplateStore::Loaded::Status::Missing);
    QCOMPARE(missing.error, QStringLiteral("找不到打印模板"));

    // The folder may not exist in a fresh data root; the file is written straight into it,
    // bypassing save.
    QDir().mkpath(TemplateStore::folder());
    QFile broken(*TemplateStore::fileFor(QStringLiteral("坏模板")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("<report format=\"qh-report\"><band");
    broken.close();
    const TemplateStore::Loaded invalid = TemplateStore::load(QStringLiteral("坏模板"));
    QCOMPARE(invalid.status, TemplateStore::Loaded::Status::Invalid);
    QVERIFY2(invalid.error.contains(QStringLiteral("坏模板")) && invalid.error.contains(QStringLiteral("第 1 行")),
             qPrintable(invalid.error));
}

void tst_ReportTemplate::savingRefusesALinkOutOfTheFolder()
{
    QTemporaryDir outside;
    const QString target = QDir(outside.path()).filePath(QStringLiteral("victim.qhr"));
    QDir().mkpath(TemplateStore::folder());
    // A link in the template folder whose target lies outside it and does not exist yet.
    QVERIFY(QFile::link(target, QDir(TemplateStore::folder()).filePath(QStringLiteral("链接.qhr"))));
    QVERIFY(!TemplateStore::save(QStringLiteral("链接"), ReportTemplate()));
    // The target still missing shows that save wrote nothing through the link.
    QVERIFY(!QFile::exists(target));
}

void tst_ReportTemplate::unchangedCopyFollowsTheShippedLayout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("copy");
    QTest::addColumn<bool>("followed");
    for (const QString name : {"产品销售单", "产品退货单"}) {
        // The copy column selects how the installed file is made: the earlier resource bytes as
        // they are, the same layout written again by toXml unchanged, or written after a margin
        // change.
        QTest::addRow("%s, earlier layout as shipped", qPrintable(name)) << name << "as shipped" << true;
        QTest::addRow("%s, earlier layout saved unchanged", qPrintable(name)) << name << "saved" << true;
        QTest::addRow("%s, earlier layout changed by the shop", qPrintable(name)) << name << "changed" << false;
    }
}

// A shop's copy of an earlier shipped layout that nobody changed takes the new
// layout on its next use; a copy the shop changed stays as the shop left it.
void tst_ReportTemplate::unchangedCopyFollowsTheShippedLayout()
{
    QFETCH(QString, name);
    QFETCH(QString, copy);
    QFETCH(bool, followed);
    // The earlier shipped layout comes from a resource, not from the store.
    QFile earlier(QStringLiteral(":/templates-earlier/%1/1.qhr").arg(name));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QByteArray bytes = earlier.readAll();
    std::optional<ReportTemplate> layout = fromXml(bytes, nullptr);
    QVERIFY(layout);
    if (copy == "changed")
        layout->page.margins.setLeft(7);
    // Both saved and changed copies are rewritten by toXml, so the only difference between them is
    // the margin edit, not the bytes.
    if (copy != "as shipped")
        bytes = toXml(*layout);
    QDir().mkpath(TemplateStore::folder());
    QFile installed(*TemplateStore::fileFor(name));
    QVERIFY(installed.open(QIODevice::WriteOnly));
    installed.write(bytes);
    installed.close();

    QFile shipped(QStringLiteral(":/templates/%1.qhr").arg(name));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const std::optional<ReportTemplate> current = fromXml(shipped.readAll(), nullptr);
    // Without a difference between the earlier and the current shipped layout, the test could not
    // tell which one load returned.
    QVERIFY(current && *current != *layout);
    const TemplateStore::Loaded loaded = TemplateStore::load(name);
    QVERIFY(loaded.ok());
    // An unchanged copy must load as the current shipped layout, and a changed one as the shop's
    // own.
    QCOMPARE(loaded.report == *current, followed);
    QCOMPARE(loaded.report == *layout, !followed);
}

QTEST_MAIN(tst_ReportTemplate)
#include "tst_report_template.moc"
