#pragma once
// The editor object bound to the real controller-model plug-in over the
// default device table, as the main program has it after start-up, for the
// harnesses that convert.
#include "FileSystem.h"
#include "FuzzSupport.h"
#include "HostDoubles.h"
#include "KREditor/Binding/CustomDLL.h"
#include "KRP/Project/DefaultMemTable.h"

namespace krfuzz {

struct Editor {
    krtest::TestApp app;
    DownloadInfo info;
    ProjectParamTable params;
    CDeviceAreas areas;
    CTCoupler coupler;
    Editor()
    {
        areas.InitDefaultDeviceTable(info, params);
        // The plug-in built with the harnesses lies beside them.
        auto* binding = new CCustomDLL(kr::JoinPath(kr::GetProgramFolder(), "KRPlugin.krp"));
        binding->InitLibrary(&info, &coupler, nullptr);
        coupler.SetCustomDLL(binding);
        coupler.InitInsTable();
        app.m_pCoupler = &coupler;
    }
};

// The process's one editor, made on first use with the process quiet. Kept
// to the end: unloading the plug-in would leave the process's logging with
// appenders whose code is gone.
inline Editor& TheEditor()
{
    Quiet();
    static Editor& editor = *new Editor;
    return editor;
}

} // namespace krfuzz
