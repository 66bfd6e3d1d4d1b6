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
