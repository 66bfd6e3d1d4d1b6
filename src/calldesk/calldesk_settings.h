#pragma once

#include <QString>

#include <memory>

class PhoneBox;

// CallDesk's workstation settings in QHClient.ini: which box to drive and
// where recordings go.
namespace CallDeskSettings {

// "CallDesk/Backend": "device" (the default) drives the maker's library,
// "simulator" plays "CallDesk/Script" in real time.
std::unique_ptr<PhoneBox> createPhoneBox();
// The script file; a relative setting is taken from the program folder.
QString scriptFile();
// "CallDesk/RecordingFolder", by default below the data root; created when missing.
QString recordingFolder();

} // namespace CallDeskSettings
