#pragma once
#include <functional>

#include "CString.h"

// The crash handler. On a fatal signal it writes a dump of the process
// beside the program, keeps it only in scrambled form ("fatalInfo"), saves
// the open programs and the project into a new backup folder under "temp"
// of the current folder, tells the user where the backup went and ends the
// program. Everything it needs is prepared when it is installed, so that
// the handler itself only writes files.
namespace kr::crash {

inline constexpr const char* kDumpFile = "fatalInfo";
inline constexpr const char* kRawDumpFile = "fatalInfoTemp";
inline constexpr const char* kTempFolder = "temp";
// The scrambling key's setting and the value used when it is not set.
inline constexpr const char* kKeySetting = "CrashDumpKey";
inline constexpr const char* kDefaultKey = "Kr7Dump-Q4vX9";

// Saves the open programs and the project into the given folder; 0 when
// done, otherwise the system error code of what failed.
using BackupFunction = std::function<int(const CString& backupFolder)>;

// Installs the handler for the fatal signals, with the program's folder
// (where the dump goes) and the current folder (under which the backup goes).
void InstallCrashHandler();
void InstallCrashHandler(const CString& programFolder, const CString& currentFolder);
void SetCrashBackup(BackupFunction backup);
// Shows the final message in a process of its own: the program started
// again with this argument and the message as the next one.
inline constexpr const char* kShowFatalMessageArg = "--show-fatal-message";
void SetFatalMessageProgram(const CString& executable);

// The folder the dump goes to: the program's folder, or the user's data
// folder when the program's folder cannot be written.
CString GetDumpFolder(const CString& programFolder);
// Writes the dump of a fatal signal to a file; false when the file cannot be made.
bool WriteCrashDump(const char* path, int signal, const void* signalInfo, const void* context);
// Turns the raw dump in the folder into the scrambled one and removes the
// raw dump; false when either file cannot be opened.
bool ScrambleCrashDump(const char* folder, const char* key);

} // namespace kr::crash
