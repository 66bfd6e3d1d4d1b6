#pragma once

#include <QString>

// The state every window shares: who is logged in, the workstation options and
// the values picker windows hand back. The main window owns the one instance.
struct Session
{
    QString CaoZuoYuanID;   // logged-in employee number; "YG001" is the administrator
    QString CaoZuoYuan;     // user name exactly as typed at login
    QString QuanXian;
    QString GS_MingCheng;
    QString GS_DianBua;
    QString GS_DiZhi;
    QString MingCheng = QStringLiteral("青禾母婴用品管理系统");
    QString BanBen = QStringLiteral("V.02.2.18.02");
    int Xing_shu = 30;      // rows per page of the list windows
    QString XianShi = QStringLiteral("True");
    int YanChi = 0;         // milliseconds a throttled paging button stays disabled
    QString YanZheng;       // "1" after a successful password check
    QString LaiDian;
    QString ShuJuID;
    QString LinShi;
    QString ShuJu1;
    QString ShuJu2;
    QString ShuJu3;
    QString ShuJu4;
    QString ShuJu5;
    QString UPIP;
    QString ShengJiBao;
    QString ShengJiMC;

    // The operator as the shared routines write it.
    QString operatorId() const { return CaoZuoYuanID.trimmed(); }
};

Session &session();
