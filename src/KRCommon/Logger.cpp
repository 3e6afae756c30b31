#include "Logger.h"

#include <log4cplus/fileappender.h>
#include <log4cplus/helpers/loglog.h>
#include <log4cplus/initializer.h>
#include <log4cplus/layout.h>

#include <memory>
#include <mutex>

#include "FileSystem.h"
#include "ModuleInfo.h"

namespace kr {
namespace {

std::mutex g_loggerMutex;

// Each module (program, editor library, plug-in) carries its own copy of this
// file, and the appender's code lives in the module. When a module is
// unloaded its appenders must leave the library's logger registry with it,
// or the registry later calls into unmapped code when it shuts down.
struct ModuleLoggerHolder {
    std::unique_ptr<log4cplus::Logger> logger;
    ~ModuleLoggerHolder()
    {
        if (logger)
            logger->removeAllAppenders();
    }
};
ModuleLoggerHolder g_logger;

// The library refuses rolling sizes below 200 KiB; the log files here roll
// at 20480 bytes, so the limit is set after construction.
class CSmallRollingFileAppender : public log4cplus::RollingFileAppender {
public:
    CSmallRollingFileAppender(const log4cplus::tstring& path, long maxSize, int backups)
            : RollingFileAppender(Quiet(path), maxSize, backups, true, true)
    {
        maxFileSize = maxSize;
        log4cplus::helpers::LogLog::getLogLog()->setQuietMode(false);
    }

private:
    // The library warns about the small size on standard error before we
    // can set it; keep that warning out of the program's output.
    static const log4cplus::tstring& Quiet(const log4cplus::tstring& path)
    {
        log4cplus::helpers::LogLog::getLogLog()->setQuietMode(true);
        return path;
    }
};

} // namespace

bool g_DetailTraces = false;

log4cplus::Logger* ModuleLogger() { return g_logger.logger.get(); }

void SetModuleLogLevel(log4cplus::LogLevel level)
{
    std::lock_guard<std::mutex> lock(g_loggerMutex);
    if (g_logger.logger)
        g_logger.logger->setLogLevel(level);
    g_DetailTraces = g_logger.logger && level <= log4cplus::TRACE_LOG_LEVEL;
}

CString ChooseLogFolder(const CString& programFolder)
{
    CString folder = JoinPath(programFolder, "LOG");
    if (IsWritableDirectory(folder) || (CreateDirectories(folder) && IsWritableDirectory(folder)))
        return folder;
    return JoinPath(GetUserDataFolder(), "LOG");
}

CString GetLogFilePath(const char* fileName) { return JoinPath(ChooseLogFolder(GetProgramFolder()), fileName); }

void InitModuleLogger() { ::InitLogger(GetLogFilePath(LogFileName()).Std()); }

} // namespace kr

void InitLogger(const std::string& path)
{
    std::lock_guard<std::mutex> lock(kr::g_loggerMutex);
    if (log4cplus::Logger::exists(path) && !log4cplus::Logger::getInstance(path).getAllAppenders().empty())
        return;
    log4cplus::initialize();
    constexpr long kMaxSize = 20480;
    constexpr int kBackups = 20;
    log4cplus::SharedAppenderPtr appender(new kr::CSmallRollingFileAppender(path, kMaxSize, kBackups));
    appender->setName("trc");
    appender->setLayout(std::make_unique<log4cplus::PatternLayout>("%D{%m/%d %H:%M:%S(%Q)} - %m[%L]%n"));
    auto logger = std::make_unique<log4cplus::Logger>(log4cplus::Logger::getInstance(path));
    logger->setLogLevel(log4cplus::INFO_LOG_LEVEL);
    logger->addAppender(appender);
    kr::g_logger.logger = std::move(logger);
    kr::g_DetailTraces = false;
}
