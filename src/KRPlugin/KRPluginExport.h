#pragma once
// The plug-in's interface is plain C functions found by name.
#define KRPLUGIN_API extern "C" __attribute__((visibility("default")))
// A few functions are exported under their C++ (decorated) names only.
#define KRPLUGIN_CPP_API __attribute__((visibility("default")))
