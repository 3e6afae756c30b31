#pragma once
#include "CString.h"
#include "Types.h"

class CDeviceUseSearch;
class CParameterViewTree;
class CProgramViewTree;
class CProjectContainer;
class CPropertiesWndTree;

// What the main frame needs of the application: the trees and lists its panes show
// and the project it saves and checks when the libraries ask. The frame
// finds it as the process's application object; a frame on its own (no
// such application) has trees of its own and nothing to save.
class IFrameHost {
public:
    virtual CProgramViewTree& GetProgramTree() = 0;
    virtual CParameterViewTree& GetParameterTree() = 0;
    virtual CPropertiesWndTree& GetPaletteTree() = 0;
    // The searches the device-use and cross-reference panes show.
    virtual CDeviceUseSearch& GetDeviceUseSearch() = 0;
    virtual CDeviceUseSearch& GetDeviceCrossSearch() = 0;
    virtual CProjectContainer& GetProject() = 0;
    // The folder the program and its libraries were started from, where its
    // help file is.
    virtual CString GetProgramFolder() = 0;
    // FALSE when the user kept a changed program open.
    virtual BOOL SaveAllModified() = 0;
    virtual int SaveProjXmlFile() = 0;

protected:
    ~IFrameHost() = default;
};
