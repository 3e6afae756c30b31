#pragma once
// Counts what reaches the logs at INFO or above while it lives: the editor's
// own log and every other log the process has opened (the plug-in's).
#include <log4cplus/appender.h>
#include <log4cplus/logger.h>
#include <log4cplus/spi/loggingevent.h>

#include <string>
#include <vector>

#include "Logger.h"

namespace krtest {

class CountingAppender : public log4cplus::Appender {
public:
    ~CountingAppender() override { destructorImpl(); }
    void close() override { }
    int count = 0;
    std::string first;

protected:
    void append(const log4cplus::spi::InternalLoggingEvent& event) override
    {
        if (event.getLogLevel() >= log4cplus::INFO_LOG_LEVEL && count++ == 0)
            first = event.getMessage();
    }
};

class LogCounter {
public:
    LogCounter() : m_counter(new CountingAppender), m_appender(m_counter)
    {
        if (!kr::ModuleLogger())
            kr::InitModuleLogger();
        m_loggers = log4cplus::Logger::getCurrentLoggers();
        for (log4cplus::Logger& logger : m_loggers)
            logger.addAppender(m_appender);
    }
    ~LogCounter()
    {
        for (log4cplus::Logger& logger : m_loggers)
            logger.removeAppender(m_appender);
    }
    LogCounter(const LogCounter&) = delete;
    LogCounter& operator=(const LogCounter&) = delete;

    int Count() const { return m_counter->count; }
    const std::string& First() const { return m_counter->first; }

private:
    CountingAppender* m_counter;
    log4cplus::SharedAppenderPtr m_appender;
    log4cplus::LoggerList m_loggers;
};

} // namespace krtest
