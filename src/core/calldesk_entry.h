#pragma once

class QCoreApplication;
class QWidget;

// The one export of the telephony module CallDesk, which the main window
// loads from DianHua/ in the program folder. The texts are zero-terminated
// UTF-16 and belong to the caller; CallDesk copies them. It returns at once
// (its window is not modal); the result carries no information.
#if defined(_WIN32) && !defined(_WIN64)
#define CALLDESK_CALL __stdcall
#else
#define CALLDESK_CALL
#endif

extern "C" {
using CallDeskEntry = bool(CALLDESK_CALL *)(QCoreApplication **application, QWidget *owner, const char16_t *BanBen,
                                            const char16_t *Port, const char16_t *IP, const char16_t *ZhangHao,
                                            const char16_t *MiMa, const char16_t *GongSiID,
                                            const char16_t *CaoZuoYuanID, const char16_t *CaoZuoYuan,
                                            const char16_t *MoKuaiID, const char16_t *GongNeng,
                                            const char16_t *YinYong, const char16_t *FanHui,
                                            const char16_t *ShuJuID, const char16_t *LinShi);
}

inline constexpr const char *CallDeskEntryName = "ShowIUhweuIUHGmkdfkHB";

// The library's file in DianHua/ under the program folder.
#ifdef _WIN32
inline constexpr const char *CallDeskLibrary = "DianHua/CallDesk.dll";
#else
inline constexpr const char *CallDeskLibrary = "DianHua/libCallDesk.so";
#endif
