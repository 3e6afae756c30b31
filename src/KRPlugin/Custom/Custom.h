#pragma once
#include "Interface/DownloadInfo.h"

class CLdrRoot;
struct LoadInfo;

// What the plug-in keeps from its host at start-up, for its communication
// code and settings dialogs.
namespace kr::plugin {
constexpr const char* kCustomTag = "PLI_Custom";

// The plug-in's own copy of the settings block, taken once by InitLibrary.
DownloadInfo& SettingsCopy();
CLdrRoot* EditorObject();
LoadInfo* VersionRecord();
// The plug-in's module handle.
HINSTANCE ModuleHandle();
} // namespace kr::plugin
