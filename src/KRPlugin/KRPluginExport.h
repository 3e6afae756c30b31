#pragma once
// The plug-in's interface is plain C functions found by name.
#define KRPLUGIN_API extern "C" __attribute__((visibility("default")))
