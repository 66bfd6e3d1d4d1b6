#pragma once

#include <QString>

#include <functional>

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

// The routines every window shares: the character check, the standard messages,
// the operation log, the permission checks, the print window, and every posting
// of balances, cash, company accounts, journals, stock and documents.
//
// Posting routines take the caller's Posting. The three balance routines
// (member, operator, company account) roll it back, show their message and
// return false on failure; the caller then stops without a message of its own.
// The others mark the posting failed and return false; the caller shows its
// own message and lets the posting roll back.
// Every argument reaches SQL as a bound value.
class TGGShiWu
{
public:
    TGGShiWu() = delete;

    [[nodiscard]] static bool SW_FangZhuRu(const QString &BianMa);
    static void SW_TiShi(const QString &BianMa);
    // Writes the operation log; false when the row could not be written.
    static bool SW_CaoZuoJiLu(const QString &CaoZuoLeiBie, const QString &CaoZuoQingKuang,
                              const QString &ChuLiJieGuo, const QString &ShuoMing);
    [[nodiscard]] static bool SW_ChuangKouQuanXian(const QString &MuCanShu);
    [[nodiscard]] static bool SW_GongNengQuanXian(const QString &MuCanShu, const QString &ZiCanShu);
    // Shows the print window; false when it could not (callers show "#008").
    [[nodiscard]] static bool SW_DaYin(const QString &GongNeng, const QString &MoBan,
                                       const QString &BiaoTi, const QString &TiShi,
                                       const QString &ShuJu1, const QString &ShuJu2,
                                       const QString &ShuJu3);
    // The printing module installs the print window here.
    static void setPrintHandler(std::function<bool(const PrintRequest &)> handler);

    [[nodiscard]] static bool SW_XiuGqiHuiYuanYuE(Posting &posting, const QString &BiaoZhi,
                                                  const QString &BianHao, const QString &DangQianJiFen,
                                                  const QString &DangQianYuCun, const QString &ShengYuCiShu,
                                                  const QString &unused = {});
    [[nodiscard]] static bool SW_XiuGaiCaoZuoYuanJinE(Posting &posting, const QString &LeiBie,
                                                      const QString &BianHao, const QString &JinE);
    [[nodiscard]] static bool SW_YuanGongLiuShui(Posting &posting, const QString &DanHao,
                                                 const QString &LelBie, const QString &YuanGongID,
                                                 const QString &FaPiaoHaoMa, const QString &MingCheng,
                                                 const QString &ShouRuJinE, const QString &ZhiChuJine,
                                                 const QString &JieSuanFangShi, const QString &KaiPiaoRiQi,
                                                 const QString &KaiPiaoJine, const QString &ShuoMing,
                                                 const QString &BeiZhu);
    [[nodiscard]] static bool SW_XiuGaiGongSiZhangHuJinE(Posting &posting, const QString &ShouZhi,
                                                         const QString &LeiBie, const QString &JinE);
    [[nodiscard]] static bool SW_GongSiLiuShui(Posting &posting, const QString &DanHao,
                                               const QString &LeiBie, const QString &MingCheng,
                                               const QString &JSMingCheng, const QString &ShouRuJinE,
                                               const QString &ZhiChuJine, const QString &ChengBenJinE,
                                               const QString &JSFangShi, const QString &ShuoMing);
    [[nodiscard]] static bool SW_ChanPinKuCunBianDong(Posting &posting, const QString &LeiBie,
                                                      const QString &BianHao, const QString &MingCheng,
                                                      const QString &ShuLiang, const QString &DanJia,
                                                      const QString &ShuoMing);
    [[nodiscard]] static bool SW_ChanPinKuCunXiuGai(Posting &posting, const QString &BianHao,
                                                    const QString &MingCheng, const QString &ShuLiang,
                                                    const QString &DanJia, const QString &ShuoMing);
    [[nodiscard]] static bool SW_KuCunDan(Posting &posting, const QString &DanHao, const QString &LeiXing,
                                          const QString &YeWuYuanID, const QString &YeWuID,
                                          const QString &FaHuoFangShi, const QString &FaHuoRiQi,
                                          const QString &ZhiFuFangShi, const QString &YouHuiLu,
                                          const QString &YouHuiJinE, const QString &FeiYong,
                                          const QString &ShuiShou, const QString &ShouKuanZhangHu,
                                          const QString &HeJiShuLiAng, const QString &HeJiJinE,
                                          const QString &YouHuiHouJinE, const QString &ShiShouJinE,
                                          const QString &KaiPiaoJinE, const QString &JieSuanQiXian,
                                          const QString &JiFen, const QString &ShuoMing,
                                          const QString &BeiZhu);
    [[nodiscard]] static bool SW_BianDongDanXiangXi(Posting &posting, const QString &DanHao,
                                                    const QString &BianHao, const QString &ShuLiang,
                                                    const QString &DanJia, const QString &HeJi,
                                                    const QString &SheKou, const QString &ZhiBaoShiJian,
                                                    const QString &BaoXiuRiQi, const QString &ShuoMing,
                                                    const QString &BeiZhu);
    [[nodiscard]] static bool SW_ChuRuKuTongJi(Posting &posting, const QString &DanHao,
                                               const QString &CaoZuoYuanID, const QString &KeHuID,
                                               const QString &LeiBieID, const QString &BianHao,
                                               const QString &ShuLiang, const QString &DanJia,
                                               const QString &HeJi, const QString &ShuoMing,
                                               const QString &BeiZhu);

    // The text of a message code ("#001" to "#010"); empty for codes that show nothing.
    static QString messageText(const QString &BianMa);
};
