#pragma once
#include "CString.h"
#include "KRPlugin/KRPluginExport.h"
#include "SettingsTextIds.h"

// The settings windows' way to their texts, all in the plug-in's string
// table.
namespace kr::settings {

// The text of an id in the plug-in's table (and along the chain); GBK.
KRPLUGIN_CPP_API CString Text(UINT id);
// A message box with the plug-in's text of that id.
KRPLUGIN_CPP_API int Message(UINT id, UINT type);
KRPLUGIN_CPP_API int MessageText(const CString& text, UINT type);

} // namespace kr::settings
