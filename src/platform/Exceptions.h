/*
 * Defines the exceptions that carry a failed file or archive operation: a common base holding one
 * message text, and two derived types that add a cause number and a file name. Catching CException
 * by reference takes either kind, while a handler that needs the cause must catch the derived
 * type.
 */
#pragma once
#include <exception>

#include "CString.h"

// Failures of files and archives reach the caller as exceptions it can catch,
// the way the system's file and archive classes reported them.
class KRPLATFORM_API CException : public std::exception {
public:
    ~CException() override = default;
    const char* what() const noexcept override { return m_what.GetString(); }
    virtual CString GetErrorMessage() const { return m_what; }

protected:
    explicit CException(CString what) : m_what(std::move(what)) { }
    CString m_what;
};

class KRPLATFORM_API CFileException : public CException {
public:
    enum Cause {
        none = 0,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile
    };
    CFileException(int cause = none, int osError = 0, const CString& fileName = CString());
    int m_cause;
    int m_lOsError;
    CString m_strFileName;
};

class KRPLATFORM_API CArchiveException : public CException {
public:
    // These numbers overlap those of CFileException with other meanings: 3 is endOfFile here but
    // badPath there, so a cause means something only together with its exception type.
    enum Cause {
        none = 0,
        genericException,
        readOnly,
        endOfFile,
        writeOnly,
        badIndex,
        badClass,
        badSchema
    };
    explicit CArchiveException(int cause = none, const CString& fileName = CString());
    int m_cause;
    CString m_strFileName;
};
