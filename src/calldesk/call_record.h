#pragma once

#include <QSqlDatabase>
#include <QString>

// One row of DXPT_KehuLaiDianXiangXi_SJB as CallDesk writes it at the end of a call.
struct CallRecord
{
    QString GongSiID;
    QString BanHao;
    QString LaiDianHaoMa;
    QString ShiJian;
    QString RiQi;
    QString DianHuaLeiXing;
    QString YeWuShiXiang;
    QString ZhaiYao;
    QString ZhongYaoDengJi;
    QString ChuLiFangShi;
    QString TiXingRiQi;
    QString TiXingShiJian;
    QString ShiFouTiXing;
    QString LuYinDiZhi;
    QString YingPanXingXi;
};

namespace CallRecords {

// Inserts the record in one transaction; false when it was not stored.
bool write(const QSqlDatabase &db, const CallRecord &record);
// The filesystem id of the folder's disk as 8 upper-case hexadecimal digits,
// "00000000" when it cannot be read.
QString diskId(const QString &folder);

} // namespace CallRecords

// CallDesk's own connection to the shop database, opened from the settings
// stored beside the program. Its connection names are CallDesk's alone, since
// QtSql's registry is shared with the host.
class ShopLink
{
public:
    ShopLink();
    ~ShopLink();
    ShopLink(const ShopLink &) = delete;
    ShopLink &operator=(const ShopLink &) = delete;

    bool open();
    QSqlDatabase database() const;
    // Writes the record; a dropped connection is reopened once and the write retried.
    bool write(const CallRecord &record);
};
