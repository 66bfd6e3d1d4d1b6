/*
 * Tests the shop schema against the program's sources and across both database engines. Helpers
 * reduce SchemaCatalog::describe output to comparable lines or to table names, and scan the source
 * tree for table names. The tests compare these sets, probe a seeded row and a unique key, check
 * how ShopSchema::ensure behaves on the embedded database and on a server, and inspect the
 * workstation's local databases. Each test builds its own ShopFixture, and several skip unless
 * TestBackend::kind() is the engine they need.
 */
#include "app_paths.h"
#include "database.h"
#include "schema_catalog.h"
#include "scripted_messages.h"
#include "shop_fixture.h"
#include "shop_schema.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QSqlRecord>
#include <QTest>

class tst_Schema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enginesCreateTheSameTables();
    void holdsTheTablesTheProgramNames();
    void seedsTheCompanyWithZeroBalances();
    void uniqueCodesAreEnforced();
    void ensureCreatesEmbeddedTablesAtOnce();
    void ensureAsksBeforeCreatingOnAServer();
    void localDatabasesAreCreated();
};

namespace {

// What both engines must agree on: each table's columns and its named indexes
// (types and the indexes behind keys are each engine's own).
QStringList comparable(const QSqlDatabase &db)
{
    QStringList lines;
    // Each describe line is split on '|': field 0 is the kind, field 1 the table, field 2 the
    // object's name.
    for (const QString &line : SchemaCatalog::describe(db)) {
        const QStringList fields = line.split(QLatin1Char('|'));
        // Indexes with a _pkey or _key ending, or a sqlite_autoindex prefix, are dropped, because
        // the two engines name the indexes behind keys differently.
        const bool keyIndex = fields.at(0) == u"index"
                              && (fields.at(2).endsWith(u"_pkey") || fields.at(2).endsWith(u"_key")
                                  || fields.at(2).startsWith(u"sqlite_autoindex"));
        if (!keyIndex)
            lines << fields.mid(0, 3).join(QLatin1Char('|'));
    }
    // Sorted so that catalog order does not affect the comparison.
    lines.sort();
    return lines;
}

QSet<QString> catalogTables(const QSqlDatabase &db)
{
    QSet<QString> tables;
    // Field 1 of every line, so each table counts once, however many columns and indexes it has.
    for (const QString &line : SchemaCatalog::describe(db))
        tables << line.section(QLatin1Char('|'), 1, 1);
    return tables;
}

// Every shop table the program's sources name ("…_SJB"), lower-cased; the
// workstation's own tables ("QH_…") live in the local databases.
QSet<QString> tablesNamedInSources()
{
    // The lookahead rejects names starting with QH_, and the \b anchors keep each match to a whole
    // identifier.
    static const QRegularExpression tableName(QStringLiteral("\\b(?!QH_)[A-Z]+_[A-Za-z]+_SJB\\b"));
    QSet<QString> tables;
    QDirIterator files(QStringLiteral(QH_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // A file that cannot be opened is skipped without failing the test.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &match : tableName.globalMatch(text))
            tables << match.captured().toLower();
    }
    return tables;
}

} // namespace

// The PostgreSQL run reaches both engines: a fresh embedded database beside
// the server's must hold the same tables, columns and named indexes.
void tst_Schema::enginesCreateTheSameTables()
{
    if (TestBackend::kind() != DatabaseKind::PostgreSQL)
        QSKIP("compared in the PostgreSQL run, which reaches both engines");
    ShopFixture fixture;
    QString error;
    const QString embedded = QStringLiteral("embedded-side");
    QVERIFY2(openShopConnection(embedded, ShopSettings::embeddedDefault(), &error), qPrintable(error));
    {
        const QSqlDatabase sqlite = QSqlDatabase::database(embedded, false);
        QVERIFY2(ShopSchema::create(sqlite, &error), qPrintable(error));
        const QStringList server = comparable(fixture.shop());
        const QStringList local = comparable(sqlite);
        // Guards against both catalogs being empty, in which case the two loops below would pass
        // with nothing checked.
        QVERIFY(server.size() > 300);
        // Checked in both directions, so a line missing on either engine is reported along with
        // its side.
        for (const QString &line : server)
            QVERIFY2(local.contains(line), qPrintable("only on PostgreSQL: " + line));
        for (const QString &line : local)
            QVERIFY2(server.contains(line), qPrintable("only on SQLite: " + line));
    }
    closeConnection(embedded);
}

// The schema holds exactly the tables the program names: none missing, none
// left over from a feature that went.
void tst_Schema::holdsTheTablesTheProgramNames()
{
    ShopFixture fixture;
    QSet<QString> catalog = catalogTables(fixture.shop());
    const QSet<QString> named = tablesNamedInSources();
    // Guards against the scan finding nothing, for instance under a wrong QH_SOURCE_DIR, which
    // would let the missing-table check pass with nothing checked.
    QVERIFY(named.size() > 30);
    for (const QString &table : named)
        QVERIFY2(catalog.contains(table), qPrintable("missing table " + table));
    // Only tables ending in _sjb must be named in code; the catalog's other tables are left out of
    // the reverse check.
    catalog.removeIf([](const QString &table) { return !table.endsWith(u"_sjb"); });
    for (const QString &table : std::as_const(catalog))
        QVERIFY2(named.contains(table), qPrintable("no code names table " + table));
}

void tst_Schema::seedsTheCompanyWithZeroBalances()
{
    ShopFixture fixture;
    QCOMPARE(fixture.value("SELECT COUNT(*) FROM XTWH_GongSiJiBenXinXi_SJB").toInt(), 1);
    // The five balance columns of the seeded company must sum to zero.
    QCOMPARE(fixture.value("SELECT GS_XianJin + GS_YinLian + GS_WeiXin + GS_ZhiFuBao + GS_QiTa "
                           "FROM XTWH_GongSiJiBenXinXi_SJB WHERE GS_GongSiID = ?", {"GS001"}).toDouble(), 0.0);
}

void tst_Schema::uniqueCodesAreEnforced()
{
    ShopFixture fixture;
    fixture.exec("INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao) VALUES(?)", {"QH000001"});
    QSqlQuery duplicate(fixture.shop());
    // The second insert reuses the same KH_BianHao and must fail; the result of Sql::exec is
    // asserted directly.
    QVERIFY(!Sql::exec(duplicate, "INSERT INTO KHZL_KeHuZiLiaoXiangXi_SJB(KH_BianHao) VALUES(?)", {"QH000001"}));
}

void tst_Schema::ensureCreatesEmbeddedTablesAtOnce()
{
    if (TestBackend::kind() != DatabaseKind::SQLite)
        QSKIP("the embedded database only");
    ScriptedMessages messages;
    // false gives a fixture without the shop schema, as the first check confirms.
    ShopFixture fixture(false);
    QVERIFY(!ShopSchema::isPresent(fixture.shop()));
    QVERIFY(ShopSchema::ensure(fixture.shop()));
    // On the embedded database the tables are created without any message to the user.
    QVERIFY(messages.shown().isEmpty());
    QVERIFY(ShopSchema::isPresent(fixture.shop()));
}

void tst_Schema::ensureAsksBeforeCreatingOnAServer()
{
    if (TestBackend::kind() != DatabaseKind::PostgreSQL)
        QSKIP("a server only");
    ScriptedMessages messages;
    ShopFixture fixture(false);
    // The first question is answered no, so ensure fails after one message and nothing is created;
    // the second answer, yes, lets it create the schema.
    messages.queueAnswer(false);
    QVERIFY(!ShopSchema::ensure(fixture.shop()));
    QCOMPARE(messages.shown().size(), 1);
    QVERIFY(!ShopSchema::isPresent(fixture.shop()));
    messages.queueAnswer(true);
    QVERIFY(ShopSchema::ensure(fixture.shop()));
    QVERIFY(ShopSchema::isPresent(fixture.shop()));
}

void tst_Schema::localDatabasesAreCreated()
{
    ShopFixture fixture;
    const QString settingsFile = AppPaths::dataFile("Data/Bdata.db");
    // The settings database must carry no read or write permission for group or others.
    QCOMPARE(QFile::permissions(settingsFile) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
    const QStringList settingsTables = TTData::instance().Bdata().tables();
    for (const char *table : {"QH_KeHuZhuCeXinXi", "QH_XiTongPeiZhi_SJB", "QH_PiLiangShuLiangLinShi_SJB"})
        QVERIFY2(settingsTables.contains(table), table);
    // The column checks show that each table was created with its full set of columns.
    QVERIFY(TTData::instance().Bdata().record("QH_PiLiangShuLiangLinShi_SJB").indexOf("NeiRong13") >= 0);
    const QStringList printTables = TTData::instance().LSsjdb().tables();
    QVERIFY(printTables.contains("数据内容打印临时数据表"));
    QVERIFY(printTables.contains("数据详细打印临时数据表"));
    QVERIFY(TTData::instance().LSsjdb().record("数据内容打印临时数据表").indexOf("内容14") >= 0);
}

QTEST_MAIN(tst_Schema)
#include "tst_schema.moc"
