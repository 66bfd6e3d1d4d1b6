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
