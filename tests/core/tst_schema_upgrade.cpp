/*
 * Drives ShopSchema::upgrade over a database built as the first release, comparing catalogs,
 * version rows and LedgerSnapshot values taken before and after. init builds a fresh
 * ScriptedMessages and a schema-less ShopFixture, then FirstRelease::create, so every test starts
 * at version 1; cleanup drops them in reverse order. The server-only tests open extra connections
 * of their own: to run two upgrades at once, to stand for an older till, or to raise the version
 * and cut the fixture's connection.
 */
#include "database.h"
#include "first_release.h"
#include "ledger_snapshot.h"
#include "schema_catalog.h"
#include "scripted_messages.h"
#include "shop_fixture.h"
#include "shop_schema.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

using ShopSchema::State;

// A shop database of the first release is brought to the program's schema:
// the catalog ends as a fresh one's, the shop's rows stay as they were, a
// failing step leaves the last completed version, a newer database is left alone.
class tst_SchemaUpgrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void firstReleaseEndsAsAFreshDatabase();
    void aFailingStepChangesNothing_data();
    void aFailingStepChangesNothing();
    void aNewerDatabaseIsLeftAlone();
    void twoTillsRunEachStepOnce();
    void anOlderTillOnTheServerRefusesIt();
    void aReconnectFindingANewerSchemaStopsWriting();

private:
    QSqlDatabase shop() const { return m_fixture->shop(); }
    QStringList versionRows() const;
    QStringList freshCatalog() const;
    bool serverOnly() const;

    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<ShopFixture> m_fixture;
};

void tst_SchemaUpgrade::init()
{
    m_messages = std::make_unique<ScriptedMessages>();
    m_fixture = std::make_unique<ShopFixture>(false);
    FirstRelease::create(shop());
}

void tst_SchemaUpgrade::cleanup()
{
    m_fixture.reset();
    m_messages.reset();
}

QStringList tst_SchemaUpgrade::versionRows() const
{
    // Ascending order, so last() is the highest version.
    return m_fixture->column("SELECT BB_BanBen FROM XTWH_ShuJuKuBanBen_SJB ORDER BY BB_BanBen");
}

// The catalog of a database the program creates whole.
QStringList tst_SchemaUpgrade::freshCatalog() const
{
    QTemporaryDir dir;
    // On PostgreSQL TestBackend supplies the fresh database; on SQLite a new file in the temporary
    // folder gets its schema from ShopSchema::create.
    ShopSettings settings = TestBackend::freshDatabase(true);
    if (TestBackend::kind() == DatabaseKind::SQLite)
        settings.database = dir.filePath("fresh.db");
    QStringList catalog;
    if (!openShopConnection("fresh", settings))
        return {"cannot open"};
    {
        const QSqlDatabase db = QSqlDatabase::database("fresh", false);
        if (TestBackend::kind() == DatabaseKind::SQLite)
            ShopSchema::create(db);
        // A fresh database that is not Current yields an empty catalog, which fails the
        // comparison.
        if (ShopSchema::state(db).kind == State::Kind::Current)
            catalog = SchemaCatalog::describe(db);
    }
    closeConnection("fresh");
    return catalog;
}

bool tst_SchemaUpgrade::serverOnly() const
{
    return TestBackend::kind() == DatabaseKind::PostgreSQL;
}

void tst_SchemaUpgrade::firstReleaseEndsAsAFreshDatabase()
{
    QCOMPARE(ShopSchema::state(shop()).kind, State::Kind::Older);
    QCOMPARE(ShopSchema::state(shop()).version, 1);
    const LedgerSnapshot before = LedgerSnapshot::take(shop());
    const QStringList members = m_fixture->column("SELECT KH_MingCheng FROM KHZL_KeHuZiLiaoXiangXi_SJB");

    // The upgrade is recorded under employee "YG002", which the log check below looks for.
    const ShopSchema::UpgradeResult result = ShopSchema::upgrade(shop(), "YG002");
    QVERIFY2(result.ok, qPrintable(result.error + " " + result.statement));
    QCOMPARE(result.version, ShopSchema::programVersion());
    QCOMPARE(ShopSchema::state(shop()).kind, State::Kind::Current);

    LedgerSnapshot after = LedgerSnapshot::take(shop());
    const QString log = "YGZL_YuanGongCaoZuoJiLu_SJB";
    // Step numbers need not be contiguous: each step run writes one version row.
    const qint64 steps = versionRows().size();
    QCOMPARE(versionRows().last(), QString::number(ShopSchema::programVersion()));
    // The operations log grows by one row per version row; its count is then set back so the rest
    // of the snapshot must match exactly.
    QCOMPARE(after.rows.value(log), before.rows.value(log) + steps);
    after.rows[log] = before.rows.value(log);
    QVERIFY(after == before);
    QCOMPARE(m_fixture->column("SELECT KH_MingCheng FROM KHZL_KeHuZiLiaoXiangXi_SJB"), members);
    // DISTINCT gives one line however many steps ran, which confirms that the log rows carry YG002
    // and the upgrade category.
    QCOMPARE(m_fixture->column("SELECT DISTINCT JL_CaoZuoLeiBie FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_YuanGongID='YG002' "
                               "AND JL_CaoZuoLeiBie='数据库升级'"),
             QStringList{"数据库升级"});

    QCOMPARE(SchemaCatalog::describe(shop()), freshCatalog());

    // The next start finds nothing to do.
    const QStringList rows = versionRows();
    // A second call on a Current database succeeds and adds no version row.
    QVERIFY(ShopSchema::upgrade(shop(), "YG002").ok);
    QCOMPARE(versionRows(), rows);
}

void tst_SchemaUpgrade::aFailingStepChangesNothing_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("failing");
    const QString table = "CREATE TABLE QH_NewTable (ID INTEGER);\n";
    const QString column = "ALTER TABLE XSYW_ChanPinjiBenZiLiaoXiangXi_SJB ADD COLUMN CP_NewColumn INTEGER DEFAULT 0;\n";
    const QString bad = "INSERT INTO QH_NoSuchTable VALUES (1);\n";
    // The bad statement comes last, between the new table and the new column, or after the new
    // column; each time the statements before it in step 99 must be undone, and the result reports
    // the bad statement trimmed.
    QTest::newRow("at its last statement") << table + column + bad << bad.trimmed();
    QTest::newRow("after a new table") << table + bad + column << bad.trimmed();
    QTest::newRow("after a new column") << column + bad << bad.trimmed();
}

// The shipped steps run, then step 99 fails: the database stays at the last
// shipped version, without the failing step's table or column.
void tst_SchemaUpgrade::aFailingStepChangesNothing()
{
    QFETCH(QString, script);
    QFETCH(QString, failing);
    // Brings the database to the shipped version first, so step 99 is the only step left to run.
    QVERIFY(ShopSchema::upgrade(shop(), "YG002").ok);
    const QStringList catalog = SchemaCatalog::describe(shop());
    const LedgerSnapshot before = LedgerSnapshot::take(shop());

    const ShopSchema::UpgradeResult result = ShopSchema::upgradeWith(shop(), "YG002", {{99, "broken", script}});
    QVERIFY(!result.ok);
    QCOMPARE(result.failedStep, 99);
    QCOMPARE(result.statement, failing);
    QVERIFY(!result.error.isEmpty());
    // The reported version is the last completed one, the program's own, not 99.
    QCOMPARE(result.version, ShopSchema::programVersion());
    QCOMPARE(ShopSchema::state(shop()).version, ShopSchema::programVersion());
    QCOMPARE(SchemaCatalog::describe(shop()), catalog);
    QVERIFY(LedgerSnapshot::take(shop()) == before);
}

void tst_SchemaUpgrade::aNewerDatabaseIsLeftAlone()
{
    QVERIFY(ShopSchema::upgrade(shop(), "YG002").ok);
    // A version row of 999 lies above programVersion, which makes the state Newer.
    m_fixture->exec("INSERT INTO XTWH_ShuJuKuBanBen_SJB(BB_BanBen,BB_MingCheng) VALUES(999,'future')");
    QCOMPARE(ShopSchema::state(shop()).kind, State::Kind::Newer);
    const QStringList catalog = SchemaCatalog::describe(shop());
    const LedgerSnapshot before = LedgerSnapshot::take(shop());

    QVERIFY(!ShopSchema::upgrade(shop(), "YG002").ok);
    QCOMPARE(SchemaCatalog::describe(shop()), catalog);
    QVERIFY(LedgerSnapshot::take(shop()) == before);
}

// Two tills log in to a first-release server at once: each step runs once.
void tst_SchemaUpgrade::twoTillsRunEachStepOnce()
{
    if (!serverOnly())
        QSKIP("several tills share a server");
    const ShopSettings settings = m_fixture->settings();
    // Each till opens, uses and closes its own named connection inside the thread that runs it,
    // because a Qt SQL connection may be used only in the thread that created it.
    const auto till = [settings](const QString &name) {
        bool ok = false;
        if (openShopConnection(name, settings)) {
            ok = ShopSchema::upgrade(QSqlDatabase::database(name, false), "YG002").ok;
        }
        closeConnection(name);
        return ok;
    };
    QFuture<bool> first = QtConcurrent::run(till, QStringLiteral("till-1"));
    QFuture<bool> second = QtConcurrent::run(till, QStringLiteral("till-2"));
    QVERIFY(first.result());
    QVERIFY(second.result());
    const QStringList rows = versionRows();
    QCOMPARE(rows.last(), QString::number(ShopSchema::programVersion()));
    // No version appears twice, so no step ran twice.
    QCOMPARE(QSet<QString>(rows.cbegin(), rows.cend()).size(), rows.size());
    // One upgrade log row per version row shows that neither till recorded a step the other had
    // already run.
    QCOMPARE(m_fixture->value("SELECT COUNT(*) FROM YGZL_YuanGongCaoZuoJiLu_SJB WHERE JL_CaoZuoLeiBie='数据库升级'").toInt(),
             rows.size());
}

void tst_SchemaUpgrade::anOlderTillOnTheServerRefusesIt()
{
    if (!serverOnly())
        QSKIP("only a server has other tills");
    {
        // A raw connection labelled application_name=qhclient stands for an older till on the
        // server.
        QSqlDatabase older = QSqlDatabase::addDatabase("QPSQL", "older-till");
        const ShopSettings settings = m_fixture->settings();
        older.setHostName(settings.host);
        older.setPort(settings.port.toInt());
        older.setUserName(settings.user);
        older.setDatabaseName(settings.database);
        older.setConnectOptions("application_name=qhclient");
        QVERIFY(older.open());
        const ShopSchema::UpgradeResult result = ShopSchema::upgrade(shop(), "YG002");
        QVERIFY(!result.ok);
        // failedStep 0 means the upgrade refused before any step ran; the message names the other
        // till's address, and the database stays at version 1.
        QCOMPARE(result.failedStep, 0);
        QVERIFY2(result.error.contains("127.0.0.1"), qPrintable(result.error));
        QCOMPARE(ShopSchema::state(shop()).version, 1);
    }
    QSqlDatabase::removeDatabase("older-till");
    // The server lets go of a closed connection a moment after the client does.
    QTRY_COMPARE_WITH_TIMEOUT(
        m_fixture->value("SELECT COUNT(*) FROM pg_stat_activity WHERE application_name='qhclient' AND datname=current_database()").toInt(), 0, 10000);
    QVERIFY(ShopSchema::upgrade(shop(), "YG002").ok);
}

// The server went away and came back upgraded by a newer program: the
// reconnect leaves the connection closed (nothing is written into a schema
// this program does not know) and the main window is told once.
void tst_SchemaUpgrade::aReconnectFindingANewerSchemaStopsWriting()
{
    if (!serverOnly())
        QSKIP("only a server is reconnected");
    QVERIFY(ShopSchema::upgrade(shop(), "YG002").ok);
    int told = 0;
    // The handler counts its calls; it is cleared at the end because it captures a local variable
    // by reference.
    ServerConnection::setNewerSchemaHandler([&told] { ++told; });
    const QString pid = m_fixture->value("SELECT pg_backend_pid()").toString();
    {
        // A clone of the shop connection raises the version to 999 and then terminates the
        // fixture's server process, found by its pid.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(shop(), "newer-till");
        QVERIFY(other.open());
        QSqlQuery query(other);
        QVERIFY(query.exec("INSERT INTO XTWH_ShuJuKuBanBen_SJB(BB_BanBen,BB_MingCheng) VALUES(999,'future')"));
        QVERIFY(query.exec("SELECT pg_terminate_backend(" + pid + ")"));
    }
    QSqlDatabase::removeDatabase("newer-till");

    QSqlQuery query(shop());
    QVERIFY(!Sql::exec(query, "SELECT COUNT(*) FROM KHZL_KeHuZiLiaoXiangXi_SJB"));
    QVERIFY(!shop().isOpen());
    // QTRY waits for the handler, which may run after the failing query returns, and then requires
    // exactly one call.
    QTRY_COMPARE(told, 1);
    ServerConnection::setNewerSchemaHandler({});
}

QTEST_MAIN(tst_SchemaUpgrade)
#include "tst_schema_upgrade.moc"
