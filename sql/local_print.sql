-- Local print database of the workstation (SQLite file Data/LSsjdb.db).
-- Created with its tables on first start. A window that prints writes the
-- header row and the lines here, then the report engine reads them as the
-- data sets "NeiRong" and "XiangXi".

-- Print header ("NeiRong"): exactly one row, overwritten by every print.
-- Title, print number, operator, time, the company fields and fourteen
-- free content fields.
CREATE TABLE "数据内容打印临时数据表" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "模块名称" TEXT,
    "总标题名称" TEXT,
    "子标题名称" TEXT,
    "编号" TEXT,
    "操作员" TEXT,
    "时间" TEXT,
    "名称" TEXT,
    "电话" TEXT,
    "传真" TEXT,
    "联系人" TEXT,
    "QQ" TEXT,
    "电子信箱" TEXT,
    "地址" TEXT,
    "说明" TEXT,
    "内容1" TEXT,
    "内容2" TEXT,
    "内容3" TEXT,
    "内容4" TEXT,
    "内容5" TEXT,
    "内容6" TEXT,
    "内容7" TEXT,
    "内容8" TEXT,
    "内容9" TEXT,
    "内容10" TEXT,
    "内容11" TEXT,
    "内容12" TEXT,
    "内容13" TEXT,
    "内容14" TEXT
);

-- Print lines ("XiangXi"): emptied before each print, one row per line.
CREATE TABLE "数据详细打印临时数据表" (
    "ID" INTEGER PRIMARY KEY AUTOINCREMENT,
    "内容1" TEXT,
    "内容2" TEXT,
    "内容3" TEXT,
    "内容4" TEXT,
    "内容5" TEXT,
    "内容6" TEXT,
    "内容7" TEXT,
    "内容8" TEXT,
    "内容9" TEXT,
    "内容10" TEXT,
    "内容11" TEXT,
    "内容12" TEXT,
    "内容13" TEXT,
    "内容14" TEXT
);
