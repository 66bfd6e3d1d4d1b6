/*
 * Reads CallDesk's workstation settings to choose the phone box and to locate the simulator script
 * and the recording folder. createPhoneBox returns the vendor box unless the backend setting is
 * "simulator", in any letter case. In that case it loads the script and starts a simulated box
 * ticking in real time.
 */
#include "calldesk_settings.h"

#include "app_paths.h"
#include "app_settings.h"
#include "recording_files.h"
#include "simulated_phone_box.h"
#include "vendor_phone_box.h"

#include <QDir>

namespace {

constexpr int DemoTickMilliseconds = 100;

} // namespace

namespace CallDeskSettings {

QString scriptFile()
{
    const QString setting =
        AppSettings::value(QStringLiteral("CallDesk/Script"), QStringLiteral("DianHua/simulator/demo.txt")).toString();
    return QDir(AppPaths::programDir()).absoluteFilePath(setting);
}

std::unique_ptr<PhoneBox> createPhoneBox()
{
    const QString backend = AppSettings::value(QStringLiteral("CallDesk/Backend"), QStringLiteral("device")).toString();
    // Any other value, including an empty or misspelt one, selects the device.
    if (backend.compare(QLatin1String("simulator"), Qt::CaseInsensitive) != 0)
        return std::make_unique<VendorPhoneBox>();
    const std::optional<SimulatorScript> loaded = SimulatorScript::load(scriptFile());
    SimulatorScript script = loaded.value_or(SimulatorScript{});
    // An unreadable script behaves as a box that is not plugged in.
    script.plugged = script.plugged && loaded.has_value();
    auto box = std::make_unique<SimulatedPhoneBox>(script);
    box->runInRealTime(DemoTickMilliseconds);
    return box;
}

QString recordingFolder()
{
    return RecordingFiles::folder();
}

} // namespace CallDeskSettings
