#pragma once

#include "phone_box.h"

#include <QLibrary>

// The box maker's library qnviccub, loaded from DianHua/ in the program
// folder. Without it every call reports failure, so opening shows the
// driver hint. On Windows the box posts its events to the window, which
// hands each event record to receive().
class VendorPhoneBox : public PhoneBox
{
    Q_OBJECT

public:
    static constexpr unsigned EventMessage = 3024;

    explicit VendorPhoneBox(QObject *parent = nullptr);

    // The window that receives the box's event messages.
    void setWindowHandle(quintptr handle) { m_window = handle; }
    void receive(const char *record);

    int openDevice() override;
    void closeDevice() override;
    int deviceInfo(int channel, int what) override;
    void watchChannel(int channel) override;
    void setDeviceControl(int channel, int control, int value) override;
    int deviceControl(int channel, int control) override;
    int parameter(int channel, int parameter) override;
    void setParameter(int channel, int parameter, int value) override;
    int general(int channel, int operation, int value, const QByteArray &text) override;
    int startRecording(int channel, int format, int flags, const QByteArray &path) override;
    void stopRecording(int channel, int handle) override;

private:
    template<typename Function>
    Function resolve(const char *name);

    QLibrary m_library;
    quintptr m_window = 0;
};
