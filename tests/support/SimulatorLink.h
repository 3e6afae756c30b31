#pragma once
#include <string>

#include "Registry.h"

namespace krtest {

// Points the plug-in's link at the simulated controller: TCP to the
// loopback address on the simulator's port.
inline void LinkToSimulator(int port)
{
    const char* comm = "Software\\KR\\KRPLC\\CustomDLL\\Zo";
    WriteRegString(HKEY_CURRENT_USER, comm, "CommType", "2");
    WriteRegString(HKEY_CURRENT_USER, comm, "IPAddr", "127.0.0.1");
    WriteRegString(HKEY_CURRENT_USER, comm, "IPPort", std::to_string(port).c_str());
}

} // namespace krtest
