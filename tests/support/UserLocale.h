#pragma once
// A user's locale for the tests. The machine may have none but C, so the
// tests make one of their own with the C library's localedef: German dates
// ("Mi 16.12.2026 01:23:47") and a decimal comma.
#include <stdlib.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace krtest {

// While it lives, the environment names that locale (or another) as a
// user's session would (LC_ALL, with LOCPATH where it was made); what the C
// library uses is
// left to the code under test, and is put back afterwards with the
// environment. Available() is false where this machine cannot make locales
// (no localedef or no locale sources).
class UserLocaleEnvironment {
public:
    static constexpr const char* kName = "krtest";

    explicit UserLocaleEnvironment(const char* name = kName) : m_saved(std::setlocale(LC_ALL, nullptr))
    {
        Keep("LC_ALL", m_lcAll);
        Keep("LOCPATH", m_locPath);
        if (Available())
            ::setenv("LOCPATH", Folder().c_str(), 1);
        ::setenv("LC_ALL", name, 1);
    }
    ~UserLocaleEnvironment()
    {
        Restore("LC_ALL", m_lcAll);
        Restore("LOCPATH", m_locPath);
        std::setlocale(LC_ALL, m_saved.c_str());
    }
    UserLocaleEnvironment(const UserLocaleEnvironment&) = delete;
    UserLocaleEnvironment& operator=(const UserLocaleEnvironment&) = delete;

    static bool Available() { return !Folder().empty(); }

private:
    // Made once for the test program, removed when it ends.
    struct Made {
        std::string folder;
        ~Made()
        {
            std::error_code error;
            if (!folder.empty())
                std::filesystem::remove_all(folder, error);
        }
    };
    static const std::string& Folder()
    {
        static const Made made{Make()};
        return made.folder;
    }
    static std::string Make()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/krtest-locale-XXXXXX";
        if (!::mkdtemp(folder.data()))
            return std::string();
        const std::string source = folder + "/krtest.src";
        std::ofstream(source) << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                                 "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\n"
                                 "END LC_NUMERIC\n"
                                 "LC_TIME\n"
                                 "abday \"So\";\"Mo\";\"Di\";\"Mi\";\"Do\";\"Fr\";\"Sa\"\n"
                                 "day \"Sonntag\";\"Montag\";\"Dienstag\";\"Mittwoch\";\"Donnerstag\";"
                                 "\"Freitag\";\"Samstag\"\n"
                                 "abmon \"Jan\";\"Feb\";\"Mar\";\"Apr\";\"Mai\";\"Jun\";\"Jul\";\"Aug\";"
                                 "\"Sep\";\"Okt\";\"Nov\";\"Dez\"\n"
                                 "mon \"Januar\";\"Februar\";\"Maerz\";\"April\";\"Mai\";\"Juni\";\"Juli\";"
                                 "\"August\";\"September\";\"Oktober\";\"November\";\"Dezember\"\n"
                                 "d_t_fmt \"%a %d.%m.%Y %T\"\nd_fmt \"%d.%m.%Y\"\nt_fmt \"%T\"\n"
                                 "am_pm \"\";\"\"\nt_fmt_ampm \"\"\nEND LC_TIME\n";
        // localedef warns about the categories left out and then answers 1:
        // what counts is whether the locale was written.
        const std::string command =
            "localedef -c -i '" + source + "' -f ANSI_X3.4-1968 '" + folder + "/" + kName + "' >/dev/null 2>&1";
        (void)!std::system(command.c_str());
        std::error_code error;
        if (std::filesystem::exists(folder + "/" + kName + "/LC_TIME", error))
            return folder;
        std::filesystem::remove_all(folder, error);
        return std::string();
    }
    static void Keep(const char* name, std::optional<std::string>& value)
    {
        if (const char* set = std::getenv(name))
            value = set;
    }
    static void Restore(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }

    std::string m_saved;
    std::optional<std::string> m_lcAll;
    std::optional<std::string> m_locPath;
};

} // namespace krtest
