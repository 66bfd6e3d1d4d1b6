/*
 * Stores CallDesk's call records in the shop database and reads the filesystem id of a disk.
 * ShopLink opens its own named connection from the settings in Data/Bdata.db, or from the embedded
 * defaults when none can be read. write inserts one row inside a Posting and commits only after
 * the insert succeeded. When a write fails, ShopLink reopens the connection once and tries again.
 */
#include "call_record.h"

#include "app_paths.h"
#include "database.h"
#include "posting.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/statvfs.h>
#endif

namespace {

const QString ShopConnection = QStringLiteral("CallDesk.shop");
const QString SettingsConnection = QStringLiteral("CallDesk.settings");
constexpr int ConnectTimeoutSeconds = 3;

// Embedded defaults are returned when the file is missing, cannot be opened or holds no readable
// settings. The settings connection is closed on every path past the existence check, so it never
// outlives this one read.
ShopSettings storedSettings()
{
    const QString file = QStringLiteral("Data/Bdata.db");
    if (!QFileInfo::exists(AppPaths::dataFile(file)))
        return ShopSettings::embeddedDefault();
    ShopSettings settings = ShopSettings::embeddedDefault();
    if (openLocalConnection(SettingsConnection, file))
        settings = readStoredSettings(QSqlDatabase::database(SettingsConnection, false))
                       .value_or(ShopSettings::embeddedDefault());
    closeConnection(SettingsConnection);
    return settings;
}

// A caller ID without a digit leaves no number; the call is stored with an
// empty one, not NULL, so that the number search still lists it.
QString storedNumber(const QString &number)
{
    return number.isNull() ? QStringLiteral("") : number;
}

} // namespace

namespace CallRecords {

bool write(const QSqlDatabase &db, const CallRecord &record)
{
    Posting posting(db);
    if (!posting.isOpen())
        return false;
    QSqlQuery query(db);
    const bool inserted = Sql::exec(
        query,
        QStringLiteral("INSERT INTO DXPT_KehuLaiDianXiangXi_SJB (LD_GongSiID,LD_BanHao,LD_LaiDianHaoMa,LD_ShiJian,"
                       "LD_RiQi,LD_DianHuaLeiXing,LD_YeWuShiXiang,LD_ZhaiYao,LD_ZhongYaoDengJi,LD_ChuLiFangShi,"
                       "LD_TiXingRiQi,LD_TiXingShiJian,LD_ShiFouTiXing,LD_LuYinDiZhi,LD_YingPanXingXi) "
                       "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {record.GongSiID, record.BanHao, storedNumber(record.LaiDianHaoMa), record.ShiJian, record.RiQi,
         record.DianHuaLeiXing, record.YeWuShiXiang, record.ZhaiYao, record.ZhongYaoDengJi, record.ChuLiFangShi,
         record.TiXingRiQi, record.TiXingShiJian, record.ShiFouTiXing, record.LuYinDiZhi, record.YingPanXingXi});
    // The statement's resources are released before the commit, whether or not the insert
    // succeeded.
    query.finish();
    if (!inserted)
        return false;
    return posting.commit();
}

QString diskId(const QString &folder)
{
    quint32 id = 0;
#ifdef Q_OS_WIN
    // left(3) keeps a drive root such as "C:/", which native separators turn into "C:\".
    const QString root = QDir::toNativeSeparators(QFileInfo(folder).absoluteFilePath().left(3));
    DWORD serial = 0;
    if (!GetVolumeInformationW(reinterpret_cast<LPCWSTR>(root.utf16()), nullptr, 0, &serial, nullptr, nullptr,
                               nullptr, 0))
        return QStringLiteral("00000000");
    id = serial;
#else
    struct statvfs info {};
    if (statvfs(QFile::encodeName(folder).constData(), &info) != 0)
        return QStringLiteral("00000000");
    // The cast to quint32 keeps only the low 32 bits of f_fsid.
    id = quint32(info.f_fsid);
#endif
    // Example: an id of 0x1a2b3c is zero-padded and upper-cased to "001A2B3C".
    return QStringLiteral("%1").arg(id, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace CallRecords

ShopLink::ShopLink() = default;

ShopLink::~ShopLink()
{
    closeConnection(ShopConnection);
}

bool ShopLink::open()
{
    ShopSettings settings = storedSettings();
    // The stored timeout is overridden, so an unreachable server gives up after three seconds.
    settings.connectTimeout = ConnectTimeoutSeconds;
    return openShopConnection(ShopConnection, settings);
}

QSqlDatabase ShopLink::database() const
{
    return QSqlDatabase::database(ShopConnection, false);
}

bool ShopLink::write(const CallRecord &record)
{
    if (CallRecords::write(database(), record))
        return true;
    // There is only one retry: if the reopen or the second insert fails, the record counts as not
    // stored.
    return open() && CallRecords::write(database(), record);
}
