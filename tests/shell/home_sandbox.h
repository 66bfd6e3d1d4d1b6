#pragma once

#include <QTemporaryDir>

// A home folder of the test's own: the system-information step writes
// desktop shortcuts, which must not land in the real desktop of whoever runs
// the tests.
class HomeSandbox
{
public:
    HomeSandbox()
    {
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/.config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (m_home.path() + "/.local/share").toLocal8Bit());
    }

    QString path() const { return m_home.path(); }

private:
    QTemporaryDir m_home;
};
