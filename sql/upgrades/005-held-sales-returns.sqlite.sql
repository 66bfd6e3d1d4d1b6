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

-- A return against a receipt names its sale; the sale keeps what was
-- refunded and returned so far, so that no sale is refunded twice.
ALTER TABLE XSYW_KuCunBianDing_SJB ADD COLUMN BD_YuanDanHao TEXT;
ALTER TABLE XSYW_KuCunBianDing_SJB ADD COLUMN BD_YiTuiJinE NUMERIC DEFAULT 0;
CREATE INDEX ix_XSYW_KuCunBianDing_YuanDanHao ON XSYW_KuCunBianDing_SJB (BD_YuanDanHao);
ALTER TABLE XSYW_ChanPinKuCunBianDingXiangXi_SJB ADD COLUMN XX_YiTuiShuLiang NUMERIC DEFAULT 0;

-- Products sold by weight, and the item code a scale prints into its labels.
ALTER TABLE XSYW_ChanPinjiBenZiLiaoXiangXi_SJB ADD COLUMN CP_ChengZhong INTEGER DEFAULT 0;
ALTER TABLE XSYW_ChanPinjiBenZiLiaoXiangXi_SJB ADD COLUMN CP_ChengMa INTEGER;
CREATE UNIQUE INDEX ux_XSYW_ChanPinjiBenZiLiaoXiangXi_ChengMa ON XSYW_ChanPinjiBenZiLiaoXiangXi_SJB (CP_ChengMa) WHERE CP_ChengMa IS NOT NULL;

-- Settings every till of the shop shares.
CREATE TABLE XTWH_XiTongCanShu_SJB (
    CS_MingCheng TEXT NOT NULL PRIMARY KEY,
    CS_Zhi       TEXT
);
