/*
 * Exports the C entry a host program calls to open CallDesk's phone window inside the host's
 * running Qt application. It copies the host's UTF-16 strings into a CallDeskSession. It then
 * shows a TDHPT_DNBH window under the given owner, driving the box that CallDeskSettings chooses.
 */
#include "calldesk_entry.h"

#include "calldesk_settings.h"
#include "message_boxes.h"
#include "phone_box.h"
#include "phone_window.h"

#include <QCoreApplication>

#include <type_traits>

namespace {

QString copied(const char16_t *text)
{
    // A null pointer gives a null QString instead of being read.
    return text ? QString::fromUtf16(text) : QString();
}

} // namespace

extern "C" Q_DECL_EXPORT bool CALLDESK_CALL ShowIUhweuIUHGmkdfkHB(
    QCoreApplication **application, QWidget *owner, const char16_t *BanBen, const char16_t *Port,
    const char16_t *IP, const char16_t *ZhangHao, const char16_t *MiMa, const char16_t *GongSiID,
    const char16_t *CaoZuoYuanID, const char16_t *CaoZuoYuan, const char16_t *MoKuaiID, const char16_t *GongNeng,
    const char16_t *YinYong, const char16_t *FanHui, const char16_t *ShuJuID, const char16_t *LinShi)
{
    // Qt has one application object per process: the host's must be the running one.
    if (!application || *application != QCoreApplication::instance())
        return false;
    installMessageBoxes();
    const CallDeskSession session{copied(BanBen),   copied(Port),       copied(IP),         copied(ZhangHao),
                                  copied(MiMa),     copied(GongSiID),   copied(CaoZuoYuanID), copied(CaoZuoYuan),
                                  copied(MoKuaiID), copied(GongNeng),   copied(YinYong),    copied(FanHui),
                                  copied(ShuJuID),  copied(LinShi)};
    auto *window = new TDHPT_DNBH(owner, CallDeskSettings::createPhoneBox(), session);
    window->show();
    return false;
}

// The build stops if this function's type differs from CallDeskEntry.
static_assert(std::is_same_v<decltype(&ShowIUhweuIUHGmkdfkHB), CallDeskEntry>);
