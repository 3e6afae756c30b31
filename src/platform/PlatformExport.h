#pragma once
// Our layer in place of the Windows/MFC runtime is one shared library used by
// all three deliverables, so its services (message boxes, settings, clock,
// string tables) are one per process, as the system's were.
#if defined(KRPLATFORM_BUILD)
#define KRPLATFORM_API __attribute__((visibility("default")))
#else
#define KRPLATFORM_API __attribute__((visibility("default")))
#endif
