#pragma once

#include "money.h"

#include <QString>

#include <functional>
#include <optional>

class Posting;

// What a printing window asks the print window to do.
struct PrintRequest
{
    QString GongNeng;   // kind of print
    QString MoBan;      // template name
    QString BiaoTi;     // title of the confirmation box
    QString TiShi;      // question of the confirmation box
    QString ShuJu1;     // free values, such as a document number
    QString ShuJu2;
    QString ShuJu3;
};

// The rows of the wide posting routines, with the columns' names. An amount
// left empty is stored as NULL.
struct EmployeeJournalEntry
{
    QString DanHao;
    QString LelBie;         // "收入" or "支出"
    QString YuanGongID;
    QString FaPiaoHaoMa;
    QString MingCheng;
    std::optional<Money> ShouRuJinE;
    std::optional<Money> ZhiChuJine;
    QString JieSuanFangShi;
    QString KaiPiaoRiQi;
    std::optional<Money> KaiPiaoJine;
    QString ShuoMing;
    QString BeiZhu;
};

struct CompanyJournalEntry
{
    QString DanHao;
    QString LeiBie;         // "收入" or "支出"
    QString MingCheng;
    QString JSMingCheng;
    std::optional<Money> ShouRuJinE;
    std::optional<Money> ZhiChuJine;
    std::optional<Money> ChengBenJinE;
    QString JSFangShi;
    QString ShuoMing;
};

// A document header: sale, return, stock-in, stocktake, top-up.
struct StockDocument
{
    QString DanHao;
    QString LeiXing;
    QString YeWuYuanID;
    QString YeWuID;
    QString FaHuoFangShi;
    QString FaHuoRiQi;
    QString ZhiFuFangShi;
    std::optional<Money> YouHuiLu;
    std::optional<Money> YouHuiJinE;
    std::optional<Money> FeiYong;
    std::optional<Money> ShuiShou;
    QString ShouKuanZhangHu;
    std::optional<Quantity> HeJiShuLiAng;
    std::optional<Money> HeJiJinE;
    std::optional<Money> YouHuiHouJinE;
    std::optional<Money> ShiShouJinE;
    std::optional<Money> KaiPiaoJinE;
    QString JieSuanQiXian;
    std::optional<Money> JiFen;
    QString ShuoMing;
    QString BeiZhu;
};

struct StockDocumentLine
{
    QString DanHao;
    QString BianHao;
    std::optional<Quantity> ShuLiang;
    std::optional<Money> DanJia;
    std::optional<Money> HeJi;
    QString SheKou;
    QString ZhiBaoShiJian;
    QString BaoXiuRiQi;
    QString ShuoMing;
    QString BeiZhu;
};

struct StockStatistic
{
    QString DanHao;
    QString CaoZuoYuanID;
    QString KeHuID;
    QString LeiBieID;
    QString BianHao;
    std::optional<Quantity> ShuLiang;
    std::optional<Money> DanJia;
    std::optional<Money> HeJi;
    QString ShuoMing;
    QString BeiZhu;
};

// The routines every window shares: the character check, the standard messages,
// the operation log, the permission checks, the print window, and every posting
// of balances, cash, company accounts, journals, stock and documents.
//
// Posting routines take the caller's Posting. The three balance routines
// (member, operator, company account) roll it back, show their message and
// return false on failure; the caller then stops without a message of its own.
// The others mark the posting failed and return false; the caller shows its
// own message and lets the posting roll back.
// Every argument reaches SQL as a bound value; amounts and quantities arrive
// parsed (a window parses what the user typed once, at its edge).
class TGGShiWu
{
public:
    TGGShiWu() = delete;

    [[nodiscard]] static bool SW_FangZhuRu(const QString &BianMa);
    static void SW_TiShi(const QString &BianMa);
    // Writes the operation log; false when the row could not be written.
    static bool SW_CaoZuoJiLu(const QString &CaoZuoLeiBie, const QString &CaoZuoQingKuang,
                              const QString &ChuLiJieGuo, const QString &ShuoMing);
    // The log entry of a posting, written inside its transaction; a failed
    // write fails the posting.
    [[nodiscard]] static bool SW_CaoZuoJiLu(Posting &posting, const QString &CaoZuoLeiBie,
                                            const QString &CaoZuoQingKuang, const QString &ChuLiJieGuo,
                                            const QString &ShuoMing);
    [[nodiscard]] static bool SW_ChuangKouQuanXian(const QString &MuCanShu);
    [[nodiscard]] static bool SW_GongNengQuanXian(const QString &MuCanShu, const QString &ZiCanShu);
    // Shows the print window; false when it could not (callers show "#008").
    [[nodiscard]] static bool SW_DaYin(const QString &GongNeng, const QString &MoBan,
                                       const QString &BiaoTi, const QString &TiShi,
                                       const QString &ShuJu1, const QString &ShuJu2,
                                       const QString &ShuJu3);
    // The printing module installs the print window here.
    static void setPrintHandler(std::function<bool(const PrintRequest &)> handler);

    // Points, money and uses are added to or taken from the member's columns
    // as the mode BiaoZhi ("1" to "7") says.
    [[nodiscard]] static bool SW_XiuGqiHuiYuanYuE(Posting &posting, const QString &BiaoZhi,
                                                  const QString &BianHao, Money DangQianJiFen,
                                                  Money DangQianYuCun, Money ShengYuCiShu);
    [[nodiscard]] static bool SW_XiuGaiCaoZuoYuanJinE(Posting &posting, const QString &LeiBie,
                                                      const QString &BianHao, Money JinE);
    [[nodiscard]] static bool SW_YuanGongLiuShui(Posting &posting, const EmployeeJournalEntry &entry);
    [[nodiscard]] static bool SW_XiuGaiGongSiZhangHuJinE(Posting &posting, const QString &ShouZhi,
                                                         const QString &LeiBie, Money JinE);
    [[nodiscard]] static bool SW_GongSiLiuShui(Posting &posting, const CompanyJournalEntry &entry);
    [[nodiscard]] static bool SW_ChanPinKuCunBianDong(Posting &posting, const QString &LeiBie,
                                                      const QString &BianHao, const QString &MingCheng,
                                                      Quantity ShuLiang, std::optional<Money> DanJia,
                                                      const QString &ShuoMing);
    [[nodiscard]] static bool SW_ChanPinKuCunXiuGai(Posting &posting, const QString &BianHao,
                                                    const QString &MingCheng, Quantity ShuLiang,
                                                    std::optional<Money> DanJia, const QString &ShuoMing);
    [[nodiscard]] static bool SW_KuCunDan(Posting &posting, const StockDocument &document);
    [[nodiscard]] static bool SW_BianDongDanXiangXi(Posting &posting, const StockDocumentLine &line);
    [[nodiscard]] static bool SW_ChuRuKuTongJi(Posting &posting, const StockStatistic &statistic);

    // The text of a message code ("#001" to "#010"); empty for codes that show nothing.
    static QString messageText(const QString &BianMa);
};
