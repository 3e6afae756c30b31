#pragma once
#include "CString.h"
#include "PlatformExport.h"

namespace kr {

// The desktop's programs for the user's files: the help file is shown by
// whatever program the desktop keeps for its kind. Paths are in GBK, as every
// text of the system.
class KRPLATFORM_API IDesktopService {
public:
    virtual ~IDesktopService() = default;
    // Hands the file to the desktop. False when the desktop says it cannot
    // show it (no launcher, nothing for the file's kind); a launcher that
    // starts and fails afterwards sends no word back.
    virtual bool OpenDocument(const CString& path) = 0;
};

// The service in force. Without one installed no file is handed over and
// every one is refused, so tests and headless runs never start a program of
// the machine's desktop.
KRPLATFORM_API IDesktopService* GetDesktopService();
KRPLATFORM_API IDesktopService* SetDesktopService(IDesktopService* service);

} // namespace kr
