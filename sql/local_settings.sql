-- Local settings database of the workstation (SQLite file Data/Bdata.db).
-- Created with its tables on first start.

-- Stored connection settings of the shop database. Only the first row is
-- used. ShuJuLeiXing is the database kind, 'SQLite' or 'PostgreSQL'.
-- ShuJuMingCheng and ShuJuMiMa hold the login name and password in their
-- stored, recoverable form.
CREATE TABLE QH_KeHuZhuCeXinXi (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    ShuJuKuMing    TEXT,
    ShuJuMingCheng TEXT,
    ShuJuMiMa      TEXT,
    FuWuDiZhi      TEXT,
    FuWuDuanKou    TEXT,
    ShuJuLeiXing   TEXT
);

-- Workstation options, first row only: system title, list-colouring
-- switch and rows per page.
CREATE TABLE QH_XiTongPeiZhi_SJB (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    C_BiaoTi   TEXT,
    C_PeiZhi1  TEXT,
    I_ShuLiang INTEGER
);

-- Staging rows of the spreadsheet import, one text column per
-- spreadsheet column; HangHao is the row's number in the sheet.
CREATE TABLE QH_PiLiangShuLiangLinShi_SJB (
    ID        INTEGER PRIMARY KEY AUTOINCREMENT,
    HangHao   INTEGER,
    NeiRong1  TEXT,
    NeiRong2  TEXT,
    NeiRong3  TEXT,
    NeiRong4  TEXT,
    NeiRong5  TEXT,
    NeiRong6  TEXT,
    NeiRong7  TEXT,
    NeiRong8  TEXT,
    NeiRong9  TEXT,
    NeiRong10 TEXT,
    NeiRong11 TEXT,
    NeiRong12 TEXT,
    NeiRong13 TEXT
);
