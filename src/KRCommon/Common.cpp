/*
 * Gathers free functions for hexadecimal text, paths, input methods, resource strings, archive
 * text and deletion; they keep no state of their own between calls. The path functions cut at the
 * last '/', and the two that alter an extension share one splitter. ReadCsvRecord takes its line
 * through GetString, then splits it byte by byte. Deletion recurses: DeleteFolder hands over to
 * DeleteFolderSKind, which clears the folder through DeleteFolderEntries, which calls DeleteFolder
 * again for a subfolder.
 */
#include "Common.h"

#include <sys/stat.h>
#include <unistd.h>

#include "FileSystem.h"
#include "Gbk.h"
#include "Logger.h"
#include "ModuleInfo.h"
#include "Resources.h"
#include "Window.h"

namespace {

constexpr const char* kTag = "EDR_Comment";

// Splits a path into folder (with its separator), base name and extension
// (with its dot): the extension starts at the last dot of the name part.
void SplitParts(const CString& path, CString& folder, CString& base, CString& ext)
{
    // Without a '/' this is -1, so slash + 1 is 0: the folder comes out empty and the whole path
    // is the name.
    int slash = path.ReverseFind('/');
    folder = path.Left(slash + 1);
    CString name = path.Mid(slash + 1);
    int dot = name.ReverseFind('.');
    if (dot < 0) {
        base = name;
        ext.Empty();
    } else {
        base = name.Left(dot);
        ext = name.Mid(dot);
    }
}

} // namespace

// Stops at the first character that is not a hexadecimal digit, so "1F" gives 1 * 16 + 15 = 31 and
// "0x1F" gives 0, as do null and empty text. The value wraps at 32 bits and is then read as
// signed: "FFFFFFFF" gives -1 even where long has 64 bits.
long htol(const char* text)
{
    KR_TRACE_DETAIL(kTag);
    std::uint32_t value = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text ? text : ""); *p; ++p) {
        int d = HexDigitValue(static_cast<char>(*p));
        if (d < 0)
            break;
        value = value * 16 + static_cast<std::uint32_t>(d);
    }
    return static_cast<long>(static_cast<std::int32_t>(value));
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

int IsHexDigit(char c)
{
    KR_TRACE_DETAIL(kTag);
    return HexDigitValue(c) >= 0 ? 1 : 0;
}

void ImeOn(HWND window, int open)
{
    KR_TRACE(kTag);
    if (const kr::InputMethodControl* control = kr::GetInputMethodControl(); control && window)
        control->setOpen(window, open);
}

int IsImeOn(HWND window)
{
    KR_TRACE(kTag);
    const kr::InputMethodControl* control = kr::GetInputMethodControl();
    return control && window ? control->isOpen(window) : 0;
}

void SplitPath(CString path, CString& folder, CString& name)
{
    KR_TRACE(kTag);
    int slash = path.ReverseFind('/');
    folder = path.Left(slash + 1);
    name = path.Mid(slash + 1);
}

CString ExtractFileName(const CString path)
{
    KR_TRACE(kTag);
    int slash = path.ReverseFind('/');
    return path.Mid(slash + 1);
}

// The new extension may come with or without its dot: "/p/Main.tld" with "bak" gives
// "/p/Main.bak". An empty one removes the old extension.
CString ExchangeExt(CString path, CString extension)
{
    KR_TRACE(kTag);
    CString folder, base, ext;
    SplitParts(path, folder, base, ext);
    if (!extension.IsEmpty() && extension[0] != '.')
        extension = "." + extension;
    return folder + base + extension;
}

// Overwrites the first letter of the extension: "Main.tld" becomes "Main.$ld" and "Main." becomes
// "Main.$". A name without an extension comes back unchanged, so the result can equal the input.
CString MakeTempFileName(CString path)
{
    KR_TRACE(kTag);
    CString folder, base, ext;
    SplitParts(path, folder, base, ext);
    if (ext.IsEmpty())
        return path;
    if (ext.GetLength() == 1)
        ext += '$';
    else
        ext.SetAt(1, '$');
    return folder + base + ext;
}

CString LoadResString(unsigned id)
{
    CString text;
    if (kr::FindModuleString(kr::GetResourceModule(), id, text))
        return text;
    kr::LoadModuleString(kr::ModuleName(), id, text);
    return text;
}

// Writes no terminator. GetString stops at a line feed, so text meant to be read back with it must
// carry its own.
int PutString(char* text, CArchive& ar)
{
    KR_TRACE(kTag);
    int count = 0;
    for (const char* p = text; p && *p; ++p, ++count)
        ar << static_cast<BYTE>(*p);
    return count;
}

// Keeps the line feed in the buffer and takes at most size - 1 bytes, leaving room for the
// terminator; the rest of a longer line stays in the archive for the next read.
char* GetString(char* buffer, int size, CArchive& ar)
{
    KR_TRACE(kTag);
    int n = 0;
    while (n < size - 1) {
        BYTE c;
        ar >> c;
        buffer[n++] = static_cast<char>(c);
        if (c == 0x0A)
            break;
    }
    if (size >= 1)
        buffer[n] = '\0';
    return buffer;
}

// Appends to fields without clearing it.
int ReadCsvRecord(CStringArray& fields, CArchive& ar)
{
    KR_TRACE(kTag);
    char line[256];
    GetString(line, sizeof line, ar);
    bool quoted = false;
    CString field;
    for (int i = 0;; ++i) {
        auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x20)
            break;
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.Add(field);
            field.Empty();
        } else if (c == '\\' && !quoted) {
            // The check keeps i from stepping past the terminator when a backslash ends the line.
            if (static_cast<unsigned char>(line[i + 1]) != 0)
                field.AppendChar(line[++i]);
        } else if (kr::IsGbkLeadByte(c)) {
            // Both bytes of a GBK character are copied together, because the second may be 0x5C
            // and would otherwise be taken for a backslash escape.
            field.AppendChar(static_cast<char>(c));
            if (line[i + 1] != '\0')
                field.AppendChar(line[++i]);
        } else {
            field.AppendChar(static_cast<char>(c));
        }
    }
    // An empty last field is not added: "a,,b" gives three fields, but "a," gives one.
    if (!field.IsEmpty())
        fields.Add(field);
    return 0;
}

int DeleteExistProject(CString path)
{
    KR_TRACE(kTag);
    struct stat st { };
    // lstat looks at a symbolic link itself, so a link to a folder is not treated as a folder and
    // the target's entries are left alone.
    if (::lstat(kr::ToOsPath(path).c_str(), &st) != 0)
        return 0;
    if (S_ISDIR(st.st_mode))
        return DeleteFolder(path);
    return kr::RemoveFile(path) ? 1 : 0;
}

int DeleteFolderEntries(CString folder, CString pattern)
{
    KR_TRACE(kTag);
    // One failure does not stop the loop; the remaining entries are still tried and the result
    // stays 0.
    int ok = 1;
    for (const auto& e : kr::ListDirectory(folder, pattern)) {
        CString full = kr::JoinPath(folder, e.name);
        if (!(e.isDirectory ? DeleteFolder(full) != 0 : kr::RemoveFile(full)))
            ok = 0;
    }
    return ok;
}

int DeleteFolder(CString folder) { return DeleteFolderSKind("*", folder); }

// The pattern comes first here but second in DeleteFolderEntries; both are CString, so swapped
// arguments still compile.
int DeleteFolderSKind(CString pattern, CString folder)
{
    KR_TRACE(kTag);
    int ok = DeleteFolderEntries(folder, pattern);
    if (!kr::RemoveEmptyDirectory(folder))
        ok = 0;
    return ok;
}

// Administrator rights do not exist as a separate mode here: the program
// always counts as elevated and never restarts itself.
int IsAppRunningAsAdminMode()
{
    KR_TRACE(kTag);
    return 1;
}

void SetAppRunningAsAdminMode() { KR_TRACE(kTag); }

CString DecimalText(long long value)
{
    CString text;
    text.Format("%lld", value);
    return text;
}
