#pragma once

#include <QString>

// Call recordings of this workstation: CallDesk writes them, the call records
// window plays and deletes them.
namespace RecordingFiles {

// "CallDesk/RecordingFolder" of QHClient.ini, by default below the data root;
// created when missing.
QString folder();
// True for a regular ".wav" file inside the folder, its path and the folder
// compared after resolving links, so that no stored path reaches a file elsewhere.
bool isOwnRecording(const QString &path);

} // namespace RecordingFiles
