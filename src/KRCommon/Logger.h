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

#define KR_LOG_INFO(tag, text)                                                                                         \
    do {                                                                                                               \
        if (log4cplus::Logger* kr_logger_ = kr::ModuleLogger())                                                        \
            LOG4CPLUS_INFO(*kr_logger_, tag << " " << __FILE__ << " " << __PRETTY_FUNCTION__ << " " << text);          \
    } while (0)

// The entry trace most functions begin with.
#define KR_TRACE(tag)                                                                                                  \
    do {                                                                                                               \
        if (log4cplus::Logger* kr_logger_ = kr::ModuleLogger())                                                        \
            LOG4CPLUS_INFO(*kr_logger_, tag << " " << __FILE__ << " " << __PRETTY_FUNCTION__);                         \
    } while (0)

// The entry trace of functions that run for every cell of every repaint: at
// INFO they would roll the small log over within seconds of monitoring.
#define KR_TRACE_DEBUG(tag)                                                                                            \
    do {                                                                                                               \
        if (log4cplus::Logger* kr_logger_ = kr::ModuleLogger())                                                        \
            LOG4CPLUS_DEBUG(*kr_logger_, tag << " " << __FILE__ << " " << __PRETTY_FUNCTION__);                        \
    } while (0)
