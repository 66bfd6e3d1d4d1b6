/*
 * Loads the box maker's shared library on first use and forwards each PhoneBox call to the export
 * of the same purpose, narrowing the channel to a 16-bit value. Every method goes through
 * resolve(), so with no library or no matching export the queries return -1 (openDevice returns 0)
 * and the commands do nothing. Events take two steps: watchChannel() registers the window handle
 * given by setWindowHandle(), which should therefore be set first, and the window later passes
 * each posted record to receive(). receive() decodes the record, issues a read call for its
 * channel and delivers its own copy of the bytes.
 */
#include "vendor_phone_box.h"

#include "app_paths.h"

#include <QDir>

#if defined(_WIN32) && !defined(_WIN64)
// The pointer types use __stdcall on 32-bit Windows only; 64-bit Windows and other platforms have
// a single calling convention, so the macro is empty there.
#define BOX_CALL __stdcall
#else
#define BOX_CALL
#endif

namespace {

using OpenDevice = qint32(BOX_CALL *)(qint32, qint32, qint32);
using CloseDevice = qint32(BOX_CALL *)(qint32, qint32);
using DevInfo = qint32(BOX_CALL *)(qint16, qint32);
using EventCall = qint32(BOX_CALL *)(qint16, qint32, qintptr, const char *, char *, qint32);
using SetDevCtrl = qint32(BOX_CALL *)(qint16, qint32, qint32);
using GetDevCtrl = qint32(BOX_CALL *)(qint16, qint32);
using GetParam = qint32(BOX_CALL *)(qint16, qint32);
using SetParam = qint32(BOX_CALL *)(qint16, qint32, qint32);
using General = qint32(BOX_CALL *)(qint16, qint32, qint32, const char *);
using RecordFile = qint32(BOX_CALL *)(qint16, qint32, qint32, qint32, const char *);

// Operation codes passed to QNV_Event (watch, read) and QNV_RecordFile (start, stop).
constexpr int EventWatch = 30;
constexpr int EventRead = 1;
constexpr int RecordStart = 1;
constexpr int RecordStop = 9;

QString libraryPath()
{
    // No suffix is given, so QLibrary tries the platform's library suffixes itself.
    return QDir(AppPaths::programDir()).absoluteFilePath(QStringLiteral("DianHua/qnviccub"));
}

} // namespace

VendorPhoneBox::VendorPhoneBox(QObject *parent)
    : PhoneBox(parent)
    , m_library(libraryPath())
{
    setObjectName(QStringLiteral("VendorPhoneBox"));
}

template<typename Function>
Function VendorPhoneBox::resolve(const char *name)
{
    // A failed load is retried on the next call, so a library that appears while the program runs
    // is still picked up.
    if (!m_library.isLoaded() && !m_library.load())
        return nullptr;
    // Null when the export is missing; otherwise the pointer type must match the export's real
    // signature.
    return reinterpret_cast<Function>(m_library.resolve(name));
}

void VendorPhoneBox::receive(const char *record)
{
    if (!record)
        return;
    // Precondition: record points to at least EventRecord::Size bytes; the copy is what gets
    // delivered, not the original pointer.
    const QByteArray copy(record, EventRecord::Size);
    const PhoneEvent decoded = EventRecord::decode(copy.constData(), copy.size());
    char buffer[EventRecord::Size] = {};
    if (auto read = resolve<EventCall>("QNV_Event"))
        read(qint16(decoded.channel), EventRead, 0, nullptr, buffer, 0);
    deliver(copy);
}

int VendorPhoneBox::openDevice()
{
    auto open = resolve<OpenDevice>("QNV_OpenDevice");
    // 0 when the library or export is missing, the same result as a device that failed to open.
    return open ? open(0, 0, 0) : 0;
}

void VendorPhoneBox::closeDevice()
{
    if (auto close = resolve<CloseDevice>("QNV_CloseDevice"))
        close(BoxCode::AllBoxes, 0);
}

int VendorPhoneBox::deviceInfo(int channel, int what)
{
    auto info = resolve<DevInfo>("QNV_DevInfo");
    return info ? info(qint16(channel), what) : -1;
}

void VendorPhoneBox::watchChannel(int channel)
{
    if (auto watch = resolve<EventCall>("QNV_Event"))
        watch(qint16(channel), EventWatch, qintptr(m_window), nullptr, nullptr, 0);
}

void VendorPhoneBox::setDeviceControl(int channel, int control, int value)
{
    if (auto set = resolve<SetDevCtrl>("QNV_SetDevCtrl"))
        set(qint16(channel), control, value);
}

int VendorPhoneBox::deviceControl(int channel, int control)
{
    auto get = resolve<GetDevCtrl>("QNV_GetDevCtrl");
    return get ? get(qint16(channel), control) : -1;
}

int VendorPhoneBox::parameter(int channel, int parameter)
{
    auto get = resolve<GetParam>("QNV_GetParam");
    return get ? get(qint16(channel), parameter) : -1;
}

void VendorPhoneBox::setParameter(int channel, int parameter, int value)
{
    if (auto set = resolve<SetParam>("QNV_SetParam"))
        set(qint16(channel), parameter, value);
}

int VendorPhoneBox::general(int channel, int operation, int value, const QByteArray &text)
{
    auto call = resolve<General>("QNV_General");
    // A null QByteArray becomes a null pointer, while an empty but non-null one passes a pointer
    // to an empty string.
    return call ? call(qint16(channel), operation, value, text.isNull() ? nullptr : text.constData()) : -1;
}

int VendorPhoneBox::startRecording(int channel, int format, int flags, const QByteArray &path)
{
    auto record = resolve<RecordFile>("QNV_RecordFile");
    // Its result is the handle that stopRecording() later passes back in the format slot.
    return record ? record(qint16(channel), RecordStart, format, flags, path.constData()) : -1;
}

void VendorPhoneBox::stopRecording(int channel, int handle)
{
    if (auto record = resolve<RecordFile>("QNV_RecordFile"))
        record(qint16(channel), RecordStop, handle, 0, nullptr);
}
