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
