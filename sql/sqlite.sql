-- Shop database schema for SQLite (the embedded database Data/shop.db).
-- Money, prices, quantities, points and counters are NUMERIC, pictures
-- BLOB, everything else (names, codes, "yyyy-MM-dd" dates, date-times,
-- flags) TEXT. The company row is seeded by the program.

-- Members: one row per member, with contact data, status,
-- stored-value balance, points and prepaid-use counters.
-- KH_BianHao is the member number every other table refers to.
CREATE TABLE KHZL_KeHuZiLiaoXiangXi_SJB (
    KH_ID                  INTEGER PRIMARY KEY AUTOINCREMENT,
    KH_QuYuID              TEXT,
    KH_BianHao             TEXT,
    KH_KaHao               TEXT,
    KH_MingCheng           TEXT,
    KH_MiMa                TEXT,
    KH_XingBie             TEXT,
    KH_DianHua             TEXT,
    KH_ChuanZhen           TEXT,
    KH_ShouJi              TEXT,
    KH_QQ                  TEXT,
    KH_WeiXin              TEXT,
    KH_Email               TEXT,
    KH_ShenFenZheng        TEXT,
    KH_YouZhengBianMa      TEXT,
    KH_DiZhi               TEXT,
    KH_ShuoMing            TEXT,
    KH_ShiJian             TEXT,
    KH_RiQi                TEXT,
    KH_LeiBieID            TEXT,
    KH_GuanLiYuanID        TEXT,
    KH_TuiJianRenID        TEXT,
    KH_LianXiRen           TEXT,
    KH_ChuShengRiQi        TEXT,
    KH_LaiYuan             TEXT,
    KH_ZhuangTai           TEXT,
    KH_YouXiaoQiXian       TEXT,
    KH_XiangPian           BLOB,
    KH_ZuiJinLianXiRiQi    TEXT,
    KH_ZuiJinLianXiShiJian TEXT,
    KH_BeiZhu              TEXT,
    KH_DangQianYuCun       NUMERIC DEFAULT 0,
    KH_XiaoFeiZongE        NUMERIC DEFAULT 0,
    KH_DangQianJiFen       NUMERIC DEFAULT 0,
    KH_ZongJiFen           NUMERIC DEFAULT 0,
    KH_ShengYuCiShu        NUMERIC DEFAULT 0,
    KH_CiShuZongShu        NUMERIC DEFAULT 0
);
CREATE UNIQUE INDEX ux_KHZL_KeHuZiLiaoXiangXi_BianHao ON KHZL_KeHuZiLiaoXiangXi_SJB (KH_BianHao);
-- A card number identifies one member; members without a card are many.
CREATE UNIQUE INDEX ux_KHZL_KeHuZiLiaoXiangXi_KaHao ON KHZL_KeHuZiLiaoXiangXi_SJB (KH_KaHao) WHERE KH_KaHao <> '';
CREATE INDEX ix_KHZL_KeHuZiLiaoXiangXi_KaHao ON KHZL_KeHuZiLiaoXiangXi_SJB (KH_KaHao);
CREATE INDEX ix_KHZL_KeHuZiLiaoXiangXi_ShouJi ON KHZL_KeHuZiLiaoXiangXi_SJB (KH_ShouJi);
CREATE INDEX ix_KHZL_KeHuZiLiaoXiangXi_DianHua ON KHZL_KeHuZiLiaoXiangXi_SJB (KH_DianHua);
CREATE INDEX ix_KHZL_KeHuZiLiaoXiangXi_ChuanZhen ON KHZL_KeHuZiLiaoXiangXi_SJB (KH_ChuanZhen);
CREATE INDEX ix_KHZL_KeHuZiLiaoXiangXi_MingCheng ON KHZL_KeHuZiLiaoXiangXi_SJB (KH_MingCheng);
CREATE INDEX ix_KHZL_KeHuZiLiaoXiangXi_RiQi ON KHZL_KeHuZiLiaoXiangXi_SJB (KH_RiQi);
CREATE INDEX ix_KHZL_KeHuZiLiaoXiangXi_QuYuID ON KHZL_KeHuZiLiaoXiangXi_SJB (KH_QuYuID);
CREATE INDEX ix_KHZL_KeHuZiLiaoXiangXi_LeiBieID ON KHZL_KeHuZiLiaoXiangXi_SJB (KH_LeiBieID);

-- Member business reminders. Emptied for a member when the member is deleted.
CREATE TABLE KHZL_KeHuYeWuTiXing_SJB (
    TX_ID     INTEGER PRIMARY KEY AUTOINCREMENT,
    TX_KeHuID TEXT
);
CREATE INDEX ix_KHZL_KeHuYeWuTiXing_KeHuID ON KHZL_KeHuYeWuTiXing_SJB (TX_KeHuID);

-- Member purchase records. Emptied for a member when the member is deleted.
CREATE TABLE KHZL_KeHuGouMaiJiLu_SJB (
    GM_ID     INTEGER PRIMARY KEY AUTOINCREMENT,
    GM_KeHuID TEXT
);
CREATE INDEX ix_KHZL_KeHuGouMaiJiLu_KeHuID ON KHZL_KeHuGouMaiJiLu_SJB (GM_KeHuID);

-- Member time-limited cards. Emptied for a member when the member is deleted.
CREATE TABLE KHZL_KeHuQiXianKa_SJB (
    QXK_ID     INTEGER PRIMARY KEY AUTOINCREMENT,
    QXK_KeHuID TEXT
);
CREATE INDEX ix_KHZL_KeHuQiXianKa_KeHuID ON KHZL_KeHuQiXianKa_SJB (QXK_KeHuID);

-- Member gift redemption records. Emptied for a member when the member is deleted.
CREATE TABLE KHZL_KeHuLipinDuiHuanJiLu_SJB (
    DH_ID     INTEGER PRIMARY KEY AUTOINCREMENT,
    DH_KeHuID TEXT
);
CREATE INDEX ix_KHZL_KeHuLipinDuiHuanJiLu_KeHuID ON KHZL_KeHuLipinDuiHuanJiLu_SJB (DH_KeHuID);

-- Member coupon records. Emptied for a member when the member is deleted.
CREATE TABLE KHZL_KeHuYouHuiQuanJiLu_SJB (
    YHQ_ID     INTEGER PRIMARY KEY AUTOINCREMENT,
    YHQ_KeHuID TEXT
);
CREATE INDEX ix_KHZL_KeHuYouHuiQuanJiLu_KeHuID ON KHZL_KeHuYouHuiQuanJiLu_SJB (YHQ_KeHuID);

-- Member counted-use service items. Emptied for a member when the member is deleted.
CREATE TABLE KHZL_KeiHuJiCiXiangMu_SJB (
    JC_ID     INTEGER PRIMARY KEY AUTOINCREMENT,
    JC_KeHuID TEXT
);
CREATE INDEX ix_KHZL_KeiHuJiCiXiangMu_KeHuID ON KHZL_KeiHuJiCiXiangMu_SJB (JC_KeHuID);

-- Member consumption records (side table). Emptied for a member when the member is deleted.
CREATE TABLE KHZL_KeHuXiaoFeiJiLu_SJB (
    XF_ID     INTEGER PRIMARY KEY AUTOINCREMENT,
    XF_KeHuID TEXT
);
CREATE INDEX ix_KHZL_KeHuXiaoFeiJiLu_KeHuID ON KHZL_KeHuXiaoFeiJiLu_SJB (XF_KeHuID);

-- Member financial reconciliation lines. Emptied for a member when the member is deleted.
CREATE TABLE KHZL_KeHuCaiWuDuiZhangXiangXi_SJB (
    DZ_ID     INTEGER PRIMARY KEY AUTOINCREMENT,
    DZ_KeHuID TEXT
);
CREATE INDEX ix_KHZL_KeHuCaiWuDuiZhangXiangXi_KeHuID ON KHZL_KeHuCaiWuDuiZhangXiangXi_SJB (DZ_KeHuID);

-- Member business reconciliation lines. Emptied for a member when the member is deleted.
CREATE TABLE KHZL_KeHuYeWuDuiZhangXiangXi_SJB (
    DZ_ID     INTEGER PRIMARY KEY AUTOINCREMENT,
    DZ_KeHuID TEXT
);
CREATE INDEX ix_KHZL_KeHuYeWuDuiZhangXiangXi_KeHuID ON KHZL_KeHuYeWuDuiZhangXiangXi_SJB (DZ_KeHuID);

-- Member points records. Emptied for a member when the member is deleted.
CREATE TABLE KHZL_KeHuJiFenJiLu_SJB (
    JF_ID     INTEGER PRIMARY KEY AUTOINCREMENT,
    JF_KeHuID TEXT
);
CREATE INDEX ix_KHZL_KeHuJiFenJiLu_KeHuID ON KHZL_KeHuJiFenJiLu_SJB (JF_KeHuID);

-- Member contact persons. Emptied for a member when the member is deleted.
CREATE TABLE KHZL_KehuLianXiRenXiangXi_SJB (
    LXR_ID     INTEGER PRIMARY KEY AUTOINCREMENT,
    LXR_KeHuID TEXT
);
CREATE INDEX ix_KHZL_KehuLianXiRenXiangXi_KeHuID ON KHZL_KehuLianXiRenXiangXi_SJB (LXR_KeHuID);

-- Employees, who are also the operators. YG_XingMing is the login name,
-- YG_MiMa the password hash, YG_YeWuJinE the business cash the employee holds.
CREATE TABLE YGZL_YuanGongJibenXinXi_SJB (
    YG_ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    YG_YuanGongID      TEXT,
    YG_XingMing        TEXT,
    YG_XingBie         TEXT,
    YG_DianHua         TEXT,
    YG_ShouJi          TEXT,
    YG_QQ              TEXT,
    YG_Email           TEXT,
    YG_ShenFenZheng    TEXT,
    YG_DiZhi           TEXT,
    YG_ZaiZhiQingKuang TEXT,
    YG_ShiJian         TEXT,
    YG_RiQi            TEXT,
    YG_MiMa            TEXT,
    YG_QuanXian        TEXT,
    YG_MinZu           TEXT,
    YG_JiGuan          TEXT,
    YG_JianMa          TEXT,
    YG_WeiXin          TEXT,
    YG_GongZiMoKuai    TEXT,
    YG_XiangPian       BLOB,
    YG_BeiZhu          TEXT,
    YG_YeWuJinE        NUMERIC DEFAULT 0
);
CREATE UNIQUE INDEX ux_YGZL_YuanGongJibenXinXi_YuanGongID ON YGZL_YuanGongJibenXinXi_SJB (YG_YuanGongID);
CREATE INDEX ix_YGZL_YuanGongJibenXinXi_XingMing ON YGZL_YuanGongJibenXinXi_SJB (YG_XingMing);
CREATE INDEX ix_YGZL_YuanGongJibenXinXi_RiQi ON YGZL_YuanGongJibenXinXi_SJB (YG_RiQi);

-- Operation permissions: menu-group, window and function rows per employee.
CREATE TABLE YGZL_YuanGongCaoZuoQuanXian_SJB (
    ID                   INTEGER PRIMARY KEY AUTOINCREMENT,
    QX_YuanGongID        TEXT,
    QX_CaoZuoMingCheng   TEXT,
    QX_QuanXianMingCheng TEXT,
    QX_QuanXianID        TEXT
);
CREATE INDEX ix_YGZL_YuanGongCaoZuoQuanXian_YuanGongID_QuanXianMingCheng ON YGZL_YuanGongCaoZuoQuanXian_SJB (QX_YuanGongID, QX_QuanXianMingCheng);
CREATE INDEX ix_YGZL_QuanXian_YuanGongID_CaoZuoMingCheng_QuanXianMingCheng ON YGZL_YuanGongCaoZuoQuanXian_SJB (QX_YuanGongID, QX_CaoZuoMingCheng, QX_QuanXianMingCheng);

-- Operation log: one row per logged operation.
CREATE TABLE YGZL_YuanGongCaoZuoJiLu_SJB (
    JL_ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    JL_YuanGongID      TEXT,
    JL_CaoZuoLeiBie    TEXT,
    JL_CaoZuoQingKuang TEXT,
    JL_ChuLiJieGuo     TEXT,
    JL_ShuoMing        TEXT,
    JL_ShiJian         TEXT,
    JL_RiQi            TEXT,
    JL_BeiZhu          TEXT
);
CREATE INDEX ix_YGZL_YuanGongCaoZuoJiLu_RiQi ON YGZL_YuanGongCaoZuoJiLu_SJB (JL_RiQi);
CREATE INDEX ix_YGZL_YuanGongCaoZuoJiLu_YuanGongID ON YGZL_YuanGongCaoZuoJiLu_SJB (JL_YuanGongID);

-- Employees' own journal of income and expense.
CREATE TABLE YGZL_YuanGongShouZhi_SJB (
    SH_ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    SH_DanHao         TEXT,
    SH_LeiBie         TEXT,
    SH_YuanGongID     TEXT,
    SH_FaPiaoHaoMa    TEXT,
    SH_MingCheng      TEXT,
    SH_ShouRuJinE     NUMERIC,
    SH_ZhiChuJinE     NUMERIC,
    SH_JieSuanFangShi TEXT,
    SH_KaiPiaoRiQi    TEXT,
    SH_KaiPiaoJine    NUMERIC,
    SH_ShuoMing       TEXT,
    SH_ShiJian        TEXT,
    SH_RiQi           TEXT,
    SH_BeiZhu         TEXT
);
CREATE INDEX ix_YGZL_YuanGongShouZhi_RiQi ON YGZL_YuanGongShouZhi_SJB (SH_RiQi);
CREATE INDEX ix_YGZL_YuanGongShouZhi_DanHao ON YGZL_YuanGongShouZhi_SJB (SH_DanHao);
CREATE INDEX ix_YGZL_YuanGongShouZhi_YuanGongID_RiQi ON YGZL_YuanGongShouZhi_SJB (SH_YuanGongID, SH_RiQi);

-- The company: a single row "GS001" (seeded by the program) with one
-- account balance per settlement method.
CREATE TABLE XTWH_GongSiJiBenXinXi_SJB (
    GS_ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    GS_GongSiID  TEXT,
    GS_MingCheng TEXT,
    GS_JianCheng TEXT,
    GS_LianXiRen TEXT,
    GS_DianHua   TEXT,
    GS_ChuanZhen TEXT,
    GS_QQ        TEXT,
    GS_Email     TEXT,
    GS_DiZhi     TEXT,
    GS_JianJie   TEXT,
    GS_ShuoMing  TEXT,
    GS_ShiJian   TEXT,
    GS_XianJin   NUMERIC DEFAULT 0,
    GS_YinLian   NUMERIC DEFAULT 0,
    GS_WeiXin    NUMERIC DEFAULT 0,
    GS_ZhiFuBao  NUMERIC DEFAULT 0,
    GS_QiTa      NUMERIC DEFAULT 0
);
CREATE UNIQUE INDEX ux_XTWH_GongSiJiBenXinXi_GongSiID ON XTWH_GongSiJiBenXinXi_SJB (GS_GongSiID);

-- Company account journal: one row per money movement.
CREATE TABLE XTWH_GongSiLiuShuiXiangXi_SJB (
    LS_ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    LS_YuanGongID   TEXT,
    LS_DanHao       TEXT,
    LS_LeiBie       TEXT,
    LS_MingCheng    TEXT,
    LS_JSMingCheng  TEXT,
    LS_ShouRuJinE   NUMERIC,
    LS_ZhiChuJine   NUMERIC,
    LS_ChengBenJinE NUMERIC,
    LS_JSFangShi    TEXT,
    LS_ShuoMing     TEXT,
    LS_NianFen      TEXT,
    LS_YueDu        TEXT,
    LS_LRiQi        TEXT,
    LS_ShiJian      TEXT,
    LS_RiQi         TEXT
);
CREATE INDEX ix_XTWH_GongSiLiuShuiXiangXi_RiQi ON XTWH_GongSiLiuShuiXiangXi_SJB (LS_RiQi);
-- A document books at most one company journal row; the index keeps two tills from booking one number.
CREATE UNIQUE INDEX ux_XTWH_GongSiLiuShuiXiangXi_DanHao ON XTWH_GongSiLiuShuiXiangXi_SJB (LS_DanHao);
CREATE INDEX ix_XTWH_GongSiLiuShuiXiangXi_YuanGongID ON XTWH_GongSiLiuShuiXiangXi_SJB (LS_YuanGongID, LS_ID);
CREATE INDEX ix_XTWH_GongSiLiuShuiXiangXi_NianFen_YueDu_LRiQi ON XTWH_GongSiLiuShuiXiangXi_SJB (LS_NianFen, LS_YueDu, LS_LRiQi);

-- Products with prices and the running stock quantity.
-- CP_BianHao is the product code every other table refers to.
CREATE TABLE XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (
    CP_ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    CP_BianHao       TEXT,
    CP_MingCheng     TEXT,
    CP_JianMa        TEXT,
    CP_LeiBieID      TEXT,
    CP_GuiGe         TEXT,
    CP_DanWei        TEXT,
    CP_XiaoShouJia   NUMERIC,
    CP_JinHuoJia     NUMERIC,
    CP_PiFaJia       NUMERIC,
    CP_JiFen         NUMERIC,
    CP_ShuLiang      NUMERIC DEFAULT 0,
    CP_XiaXian       NUMERIC,
    CP_ZiDingBiaoTi1 TEXT,
    CP_ZiDingBiaoTi2 TEXT,
    CP_ZiDingBiaoTi3 TEXT,
    CP_ZiDingBiaoTi4 TEXT,
    CP_NeiRong1      TEXT,
    CP_NeiRong2      TEXT,
    CP_NeiRong3      TEXT,
    CP_NeiRong4      TEXT,
    CP_ZhuTu         BLOB,
    CP_ShuoMing      TEXT,
    CP_BeiZhu        TEXT,
    CP_ShiJian       TEXT,
    CP_RiQi          TEXT,
    CP_ChengZhong    INTEGER DEFAULT 0,
    CP_ChengMa       INTEGER
);
CREATE UNIQUE INDEX ux_XSYW_ChanPinjiBenZiLiaoXiangXi_BianHao ON XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_BianHao);
CREATE INDEX ix_XSYW_ChanPinjiBenZiLiaoXiangXi_MingCheng ON XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_MingCheng);
CREATE INDEX ix_XSYW_ChanPinjiBenZiLiaoXiangXi_JianMa ON XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_JianMa);
CREATE INDEX ix_XSYW_ChanPinjiBenZiLiaoXiangXi_LeiBieID ON XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_LeiBieID);
-- A scale's item code names one product.
CREATE UNIQUE INDEX ux_XSYW_ChanPinjiBenZiLiaoXiangXi_ChengMa ON XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_ChengMa) WHERE CP_ChengMa IS NOT NULL;

-- Document headers: sales, returns, stock-ins, stocktakes, top-ups and
-- withdrawals.
CREATE TABLE XSYW_KuCunBianDing_SJB (
    BD_ID              INTEGER PRIMARY KEY AUTOINCREMENT,
    BD_DanHao          TEXT,
    BD_LeiXing         TEXT,
    BD_CaoZuoYuanID    TEXT,
    BD_YeWuYuanID      TEXT,
    BD_YeWuID          TEXT,
    BD_FaHuoFangShi    TEXT,
    BD_FaHuoRiQi       TEXT,
    BD_ZhiFuFangShi    TEXT,
    BD_YouHuiLu        NUMERIC,
    BD_YouHuiJinE      NUMERIC,
    BD_FeiYong         NUMERIC,
    BD_ShuiShou        NUMERIC,
    BD_ShouKuanZhangHu TEXT,
    BD_HeJiShuLiAng    NUMERIC,
    BD_HeJiJinE        NUMERIC,
    BD_YouHuiHouJinE   NUMERIC,
    BD_ShiShouJinE     NUMERIC,
    BD_KaiPiaoJinE     NUMERIC,
    BD_JieSuanQiXian   TEXT,
    BD_JiFen           NUMERIC,
    BD_ShuoMing        TEXT,
    BD_BeiZhu          TEXT,
    BD_ShiJian         TEXT,
    BD_RiQi            TEXT,
    BD_YuanDanHao      TEXT,
    BD_YiTuiJinE       NUMERIC DEFAULT 0
);
CREATE UNIQUE INDEX ux_XSYW_KuCunBianDing_DanHao ON XSYW_KuCunBianDing_SJB (BD_DanHao);
CREATE INDEX ix_XSYW_KuCunBianDing_RiQi ON XSYW_KuCunBianDing_SJB (BD_RiQi);
CREATE INDEX ix_XSYW_KuCunBianDing_YeWuID ON XSYW_KuCunBianDing_SJB (BD_YeWuID, BD_ID);
CREATE INDEX ix_XSYW_KuCunBianDing_LeiXing ON XSYW_KuCunBianDing_SJB (BD_LeiXing);
-- The returns of a sale, found by the sale's number.
CREATE INDEX ix_XSYW_KuCunBianDing_YuanDanHao ON XSYW_KuCunBianDing_SJB (BD_YuanDanHao);

-- Document lines: one product line of a document. XX_SheKou is the line
-- discount, or the line description of a stocktake, so it is text.
CREATE TABLE XSYW_ChanPinKuCunBianDingXiangXi_SJB (
    XX_ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    XX_DanHao        TEXT,
    XX_BianHaoID     TEXT,
    XX_ShuLiang      NUMERIC,
    XX_DanJia        NUMERIC,
    XX_HeJi          NUMERIC,
    XX_SheKou        TEXT,
    XX_ZhiBaoShiJian TEXT,
    XX_BaoXiuRiQi    TEXT,
    XX_ShuoMing      TEXT,
    XX_BeiZhu        TEXT,
    XX_ShiJian       TEXT,
    XX_RiQi          TEXT,
    XX_YiTuiShuLiang NUMERIC DEFAULT 0
);
CREATE INDEX ix_XSYW_ChanPinKuCunBianDingXiangXi_DanHao ON XSYW_ChanPinKuCunBianDingXiangXi_SJB (XX_DanHao);
CREATE INDEX ix_XSYW_ChanPinKuCunBianDingXiangXi_BianHaoID ON XSYW_ChanPinKuCunBianDingXiangXi_SJB (XX_BianHaoID);

-- Stock in/out statistics: one row per product line of a sale, return or
-- stock-in, with year, month and day split out.
CREATE TABLE XSYW_ChanPinChuRuKuTongJi_SJB (
    TJ_ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    TJ_DanHao       TEXT,
    TJ_CaoZuoYuanID TEXT,
    TJ_KeHuID       TEXT,
    TJ_LeiBieID     TEXT,
    TJ_BianHao      TEXT,
    TJ_ShuLiang     NUMERIC,
    TJ_DanJia       NUMERIC,
    TJ_HeJi         NUMERIC,
    TJ_Nian         TEXT,
    TJ_Yue          TEXT,
    TJ_Ri           TEXT,
    TJ_ShuoMing     TEXT,
    TJ_BeiZhu       TEXT,
    TJ_ShiJian      TEXT,
    TJ_RiQi         TEXT
);
CREATE INDEX ix_XSYW_ChanPinChuRuKuTongJi_DanHao ON XSYW_ChanPinChuRuKuTongJi_SJB (TJ_DanHao);
CREATE INDEX ix_XSYW_ChanPinChuRuKuTongJi_BianHao_LeiBieID_RiQi ON XSYW_ChanPinChuRuKuTongJi_SJB (TJ_BianHao, TJ_LeiBieID, TJ_RiQi);
CREATE INDEX ix_XSYW_ChanPinChuRuKuTongJi_RiQi ON XSYW_ChanPinChuRuKuTongJi_SJB (TJ_RiQi);

-- Scratch rows of analysis windows, refilled per operator.
CREATE TABLE GG_GongGongTongJiLinShi_SJB (
    TJ_ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    TJ_CaoZuoYuanID TEXT,
    TJ_BianHao      TEXT,
    TJ_MingCheng    TEXT,
    TJ_LeiBie       TEXT,
    TJ_GuiGe        TEXT,
    TJ_DanWei       TEXT,
    TJ_ShuLiang     NUMERIC,
    TJ_DanJia       NUMERIC,
    TJ_HeJi         NUMERIC,
    TJ_ShuoMing     TEXT,
    TJ_ShiJian      TEXT
);
CREATE INDEX ix_GG_GongGongTongJiLinShi_CaoZuoYuanID ON GG_GongGongTongJiLinShi_SJB (TJ_CaoZuoYuanID);

-- Shared trees of attribute values (member regions and categories,
-- product and partner categories, SMS templates). PID 0 is a top node.
CREATE TABLE GG_GongGongShuXing_SJB (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    PID          INTEGER DEFAULT 0,
    LB_LeiBieID  TEXT,
    LB_MingCheng TEXT,
    LB_BeiZhu    TEXT
);
CREATE INDEX ix_GG_GongGongShuXing_LeiBieID_PID ON GG_GongGongShuXing_SJB (LB_LeiBieID, PID);

-- User-defined names.
CREATE TABLE GG_GongGongZiDingXinXi_SJB (
    ZD_ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    ZD_LeiBieID  TEXT,
    ZD_MingCheng TEXT
);
CREATE INDEX ix_GG_GongGongZiDingXinXi_LeiBieID_MingCheng ON GG_GongGongZiDingXinXi_SJB (ZD_LeiBieID, ZD_MingCheng);

-- Business partners (suppliers and others).
CREATE TABLE WLDW_WangLaiDanWeiXianXi_SJB (
    DW_ID                  INTEGER PRIMARY KEY AUTOINCREMENT,
    DW_LeiBieID            TEXT,
    DW_DanWeiID            TEXT,
    DW_MingCheng           TEXT,
    DW_LianXiRen           TEXT,
    DW_DianHua             TEXT,
    DW_ShouJi              TEXT,
    DW_Email               TEXT,
    DW_ChuanZhen           TEXT,
    DW_WangZhi             TEXT,
    DW_JiangYingFanWei     TEXT,
    DW_DiZhi               TEXT,
    DW_YinHangZhangHao     TEXT,
    DW_ShuoMing            TEXT,
    DW_BeiZhu              TEXT,
    DW_ZuiJinLianXiRiQi    TEXT,
    DW_ZuiJinLianXiShiJian TEXT,
    DW_ShiJian             TEXT,
    DW_RiQi                TEXT
);
CREATE UNIQUE INDEX ux_WLDW_WangLaiDanWeiXianXi_DanWeiID ON WLDW_WangLaiDanWeiXianXi_SJB (DW_DanWeiID);
CREATE INDEX ix_WLDW_WangLaiDanWeiXianXi_MingCheng ON WLDW_WangLaiDanWeiXianXi_SJB (DW_MingCheng);
CREATE INDEX ix_WLDW_WangLaiDanWeiXianXi_LeiBieID ON WLDW_WangLaiDanWeiXianXi_SJB (DW_LeiBieID);
CREATE INDEX ix_WLDW_WangLaiDanWeiXianXi_RiQi ON WLDW_WangLaiDanWeiXianXi_SJB (DW_RiQi);

-- Partner contact persons. Emptied for a partner when it is deleted.
CREATE TABLE WLDW_DanWeiLianXiRen_SJB (
    LXR_ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    LXR_DanWeiID TEXT
);
CREATE INDEX ix_WLDW_DanWeiLianXiRen_DanWeiID ON WLDW_DanWeiLianXiRen_SJB (LXR_DanWeiID);

-- Business reconciliation rows. A row naming a partner number in
-- YW_LeiXing blocks deleting that partner.
CREATE TABLE YWGL_YeWuDuiZhang_SJB (
    YW_ID      INTEGER PRIMARY KEY AUTOINCREMENT,
    YW_LeiXing TEXT
);
CREATE INDEX ix_YWGL_YeWuDuiZhang_LeiXing ON YWGL_YeWuDuiZhang_SJB (YW_LeiXing);

-- Call records: incoming, outgoing and missed calls with notes.
CREATE TABLE DXPT_KehuLaiDianXiangXi_SJB (
    LD_ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    LD_GongSiID       TEXT,
    LD_BanHao         TEXT,
    LD_LaiDianHaoMa   TEXT,
    LD_ShiJian        TEXT,
    LD_RiQi           TEXT,
    LD_DianHuaLeiXing TEXT,
    LD_YeWuShiXiang   TEXT,
    LD_ZhaiYao        TEXT,
    LD_ZhongYaoDengJi TEXT,
    LD_ChuLiFangShi   TEXT,
    LD_TiXingRiQi     TEXT,
    LD_TiXingShiJian  TEXT,
    LD_ShiFouTiXing   TEXT,
    LD_LuYinDiZhi     TEXT,
    LD_YingPanXingXi  TEXT,
    LD_ChuLiShuoMing  TEXT,
    LD_ChuLiShjJian   TEXT
);
CREATE INDEX ix_DXPT_KehuLaiDianXiangXi_RiQi ON DXPT_KehuLaiDianXiangXi_SJB (LD_RiQi);
CREATE INDEX ix_DXPT_KehuLaiDianXiangXi_LaiDianHaoMa ON DXPT_KehuLaiDianXiangXi_SJB (LD_LaiDianHaoMa);
-- The call list filters by kind or importance and shows the newest calls first.
CREATE INDEX ix_DXPT_KehuLaiDianXiangXi_LeiXing_ID ON DXPT_KehuLaiDianXiangXi_SJB (LD_DianHuaLeiXing, LD_ID);
CREATE INDEX ix_DXPT_KehuLaiDianXiangXi_ZhongYao_ID ON DXPT_KehuLaiDianXiangXi_SJB (LD_ZhongYaoDengJi, LD_ID);

-- Accounts at outside services, one row per kind (the SMS gateway
-- account has ZH_LeiBie = the SMS kind).
CREATE TABLE DXPT_WangLuoZhangHuXiangXi_SJB (
    ZH_ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    ZH_LeiBie    TEXT,
    ZH_ZhangHao  TEXT,
    ZH_MiMa      TEXT,
    ZH_MingCheng TEXT,
    ZH_LianXiRen TEXT,
    ZH_DianHua   TEXT,
    ZH_ShouJi    TEXT,
    ZH_QQ        TEXT,
    ZH_Email     TEXT,
    ZH_ShuoMing  TEXT
);

-- Lists page deep by key: walking an index of the key alone is several times
-- cheaper than walking the table, whose pages hold whole rows.
CREATE INDEX ix_KHZL_KeHuZiLiaoXiangXi_key ON KHZL_KeHuZiLiaoXiangXi_SJB (KH_ID);
CREATE INDEX ix_YGZL_YuanGongCaoZuoJiLu_key ON YGZL_YuanGongCaoZuoJiLu_SJB (JL_ID);
CREATE INDEX ix_YGZL_YuanGongShouZhi_key ON YGZL_YuanGongShouZhi_SJB (SH_ID);
CREATE INDEX ix_XTWH_GongSiLiuShuiXiangXi_key ON XTWH_GongSiLiuShuiXiangXi_SJB (LS_ID);
CREATE INDEX ix_XSYW_ChanPinjiBenZiLiaoXiangXi_key ON XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_ID);
CREATE INDEX ix_XSYW_KuCunBianDing_key ON XSYW_KuCunBianDing_SJB (BD_ID);
CREATE INDEX ix_XSYW_ChanPinKuCunBianDingXiangXi_key ON XSYW_ChanPinKuCunBianDingXiangXi_SJB (XX_ID);
CREATE INDEX ix_XSYW_ChanPinChuRuKuTongJi_key ON XSYW_ChanPinChuRuKuTongJi_SJB (TJ_ID);

-- The schema version of the shop database: one row per upgrade step run
-- (or, for a database created whole, one row for the version it was created at).
CREATE TABLE XTWH_ShuJuKuBanBen_SJB (
    BB_ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    BB_BanBen        INTEGER NOT NULL,
    BB_MingCheng     TEXT,
    BB_ChengXuBanBen TEXT,
    BB_ShiJian       TEXT
);
CREATE UNIQUE INDEX ux_XTWH_ShuJuKuBanBen_BanBen ON XTWH_ShuJuKuBanBen_SJB (BB_BanBen);

-- The cash the giver counted at a handover, beside the cash the books held
-- then; a difference is recorded here and never booked.
CREATE TABLE YGZL_JiaoBanDianChao_SJB (
    DC_ID                 INTEGER PRIMARY KEY AUTOINCREMENT,
    DC_DanHao             TEXT NOT NULL,
    DC_JiaoBanYuanGongID  TEXT,
    DC_JieBanYuanGongID   TEXT,
    DC_ZhangMianJinE      NUMERIC NOT NULL,
    DC_ShiDianJinE        NUMERIC,
    DC_ChaE               NUMERIC,
    DC_JiaoJieJinE        NUMERIC NOT NULL,
    DC_ShiJian            TEXT,
    DC_RiQi               TEXT
);
CREATE UNIQUE INDEX ux_YGZL_JiaoBanDianChao_DanHao ON YGZL_JiaoBanDianChao_SJB (DC_DanHao);
CREATE INDEX ix_YGZL_JiaoBanDianChao_RiQi ON YGZL_JiaoBanDianChao_SJB (DC_RiQi);

-- Every opening of a till's cash drawer: by itself after a cash posting, or
-- by hand with a reason. Rows are only added; the result follows the pulse.
CREATE TABLE XSYW_QianXiangJiLu_SJB (
    QJ_ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    QJ_ShiJian     TEXT NOT NULL,
    QJ_RiQi        TEXT NOT NULL,
    QJ_YuanGongID  TEXT NOT NULL,
    QJ_ShouYinTai  TEXT,
    QJ_FangShi     TEXT NOT NULL,
    QJ_YuanYin     TEXT,
    QJ_DanHao      TEXT,
    QJ_JieGuo      TEXT NOT NULL
);
CREATE INDEX ix_XSYW_QianXiangJiLu_RiQi ON XSYW_QianXiangJiLu_SJB (QJ_RiQi);
CREATE INDEX ix_XSYW_QianXiangJiLu_YuanGongID ON XSYW_QianXiangJiLu_SJB (QJ_YuanGongID);

-- Sales parked at a till and recalled at any till. The key is made by the
-- program, so that the lines are written without reading an identity back.
CREATE TABLE XSYW_GuaDan_SJB (
    GD_BianHao        TEXT NOT NULL PRIMARY KEY,
    GD_ShouYinTai     TEXT,
    GD_CaoZuoYuanID   TEXT,
    GD_CaoZuoYuan     TEXT,
    GD_HuiYuanBianHao TEXT,
    GD_HuiYuanMingCheng TEXT,
    GD_ShuoMing       TEXT,
    GD_HangShu        INTEGER NOT NULL DEFAULT 0,
    GD_YingFuJinE     NUMERIC NOT NULL DEFAULT 0,
    GD_ShiJian        TEXT
);
CREATE INDEX ix_XSYW_GuaDan_ShiJian ON XSYW_GuaDan_SJB (GD_ShiJian);

CREATE TABLE XSYW_GuaDanXiangXi_SJB (
    GX_ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    GX_BianHao    TEXT NOT NULL,
    GX_ChanPinBianHao TEXT,
    GX_MingCheng  TEXT,
    GX_ShuLiang   NUMERIC,
    GX_KeZhong    INTEGER NOT NULL DEFAULT 0,
    GX_TiaoMa     TEXT,
    GX_DanJia     NUMERIC,
    GX_SheKou     NUMERIC,
    GX_HeJi       NUMERIC
);
CREATE INDEX ix_XSYW_GuaDanXiangXi_BianHao ON XSYW_GuaDanXiangXi_SJB (GX_BianHao);

-- Settings every till of the shop shares.
CREATE TABLE XTWH_XiTongCanShu_SJB (
    CS_MingCheng TEXT NOT NULL PRIMARY KEY,
    CS_Zhi       TEXT
);
