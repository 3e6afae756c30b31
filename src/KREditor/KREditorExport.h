/*
 * Gives marked declarations default symbol visibility, alike in both branches.
 */
#pragma once
#if defined(KREDITOR_BUILD)
#define KREDITOR_API __attribute__((visibility("default")))
#else
#define KREDITOR_API __attribute__((visibility("default")))
#endif
