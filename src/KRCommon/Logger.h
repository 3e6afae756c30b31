#pragma once
#include <string>

#include <log4cplus/logger.h>
#include <log4cplus/loggingmacros.h>

#include "CString.h"

// The deliverable's one logger. Until InitLogger has run, entry traces go
// nowhere.
namespace kr {
log4cplus::Logger* ModuleLogger();
// Where a deliverable's log file lives: LOG under the program folder, or
// under the user's data folder when the program folder is not writable.
CString GetLogFilePath(const char* fileName);
CString ChooseLogFolder(const CString& programFolder);
// Sets up the module logger for the deliverable's own log file.
void InitModuleLogger();
} // namespace kr

void InitLogger(const std::string& path);

namespace kr {
// Whether the module logger takes detail traces (its level is TRACE). Read
// on every detail trace, so kept as a plain flag of the deliverable: with
// detail traces off a hot path pays one load and one branch for them.
extern bool g_DetailTraces;
// Sets the module logger's level and the flag that follows it.
void SetModuleLogLevel(log4cplus::LogLevel level);
} // namespace kr

#define KR_LOG_INFO(tag, text)                                                                                         \
    do {                                                                                                               \
        if (log4cplus::Logger* kr_logger_ = kr::ModuleLogger())                                                        \
            LOG4CPLUS_INFO(*kr_logger_, tag << " " << __FILE__ << " " << __PRETTY_FUNCTION__ << " " << text);          \
    } while (0)

// The entry trace of a user-level operation: a conversion, a file opened, a
// link opened. Written at INFO, the level the log keeps.
#define KR_TRACE(tag)                                                                                                  \
    do {                                                                                                               \
        if (log4cplus::Logger* kr_logger_ = kr::ModuleLogger())                                                        \
            LOG4CPLUS_INFO(*kr_logger_, tag << " " << __FILE__ << " " << __PRETTY_FUNCTION__);                         \
    } while (0)

// The entry trace of a function that runs per line, per element or per cell
// (conversion steps, checks, drawing, monitoring). Written only when the
// log is set to TRACE, so that the log at its usual level keeps a history of
// what the user did and a hot path costs nothing.
#define KR_TRACE_DETAIL(tag)                                                                                           \
    do {                                                                                                               \
        if (kr::g_DetailTraces)                                                                                        \
            if (log4cplus::Logger* kr_logger_ = kr::ModuleLogger())                                                    \
                LOG4CPLUS_TRACE(*kr_logger_, tag << " " << __FILE__ << " " << __PRETTY_FUNCTION__);                    \
    } while (0)
