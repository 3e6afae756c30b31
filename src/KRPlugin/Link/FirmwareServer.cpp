// The firmware update server: images fetched by FTP with the account of the
// settings. Nothing of the account is built in, logged or shown.
#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "FileSystem.h"
#include "Logger.h"
#include "Registry.h"
#include "StopRequests.h"
#include "Transfers.h"

namespace {

// Fetches one image at a time by FTP into a local file and reports the outcome as one of a few
// results. Fetch reads the account from the registry, has FirmwareUrl build a checked and escaped
// address, and lets libcurl write the data through callbacks. A failed transfer leaves no partial
// file behind. Callers reach the server through GetFirmwareServer, and the server object and its
// port can both be replaced.
constexpr const char* kTag = "PLI_FirmwareServer";
constexpr long kConnectTimeoutMs = 8000;
constexpr int kFtpPort = 21;

// Atomic, so the port can be set while another thread is building an address.
std::atomic<int> g_port{kFtpPort};

// A host name or a dotted address: letters, digits, dots and hyphens only,
// so that the setting cannot add a user, a port or a path to the address.
bool PlainHost(const CString& host)
{
    // 253 characters is the longest a DNS name can be in text form.
    if (host.IsEmpty() || host.GetLength() > 253 || host[0] == '-' || host[0] == '.')
        return false;
    for (int i = 0; i < host.GetLength(); ++i) {
        char c = host[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

// Percent-encodes one piece of a path, so "a b" becomes "a%20b". A slash would be encoded too,
// which is why FirmwareUrl passes the pieces one by one. The buffer belongs to libcurl and has to
// go back through curl_free.
CString Escaped(CURL* curl, const CString& piece)
{
    char* escaped = curl_easy_escape(curl, piece.GetString(), piece.GetLength());
    CString out = escaped ? escaped : "";
    curl_free(escaped);
    return out;
}

size_t WriteToFile(char* data, size_t size, size_t count, void* file)
{
    // libcurl compares the returned byte count with what it handed over and aborts the transfer
    // when they differ, so a full disk ends it early.
    return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

// libcurl waits on its own descriptors and calls this about once a second
// meanwhile, also while it connects or nothing comes.
int WatchStopRequests(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    kr::HonourStopRequest();
    // Zero lets the transfer go on; another value would make libcurl abort it.
    return 0;
}

class CFtpFirmwareServer : public IFirmwareServer {
public:
    Result Fetch(const CString& folder, const CString& name, const CString& localPath, CString& error) override
    {
        KR_TRACE(kTag);
        static std::once_flag init;
        // Global set-up must not run twice at once, so the first fetch does it for the whole
        // process.
        std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        const CString address = ReadRegString(HKEY_CURRENT_USER, kFirmwareServerKey, "ServerAddress");
        const CString user = ReadRegString(HKEY_CURRENT_USER, kFirmwareServerKey, "User");
        const CString password = ReadRegString(HKEY_CURRENT_USER, kFirmwareServerKey, "Password");
        const CString url = FirmwareUrl(address, folder, name);
        // An empty address has several causes. A bad host counts as no connection; a refused
        // folder or file name counts as a missing file.
        if (url.IsEmpty())
            return address.IsEmpty() || !PlainHost(address) ? NoConnection : NoFile;

        CURL* curl = curl_easy_init();
        if (!curl)
            return NoConnection;
        FILE* out = std::fopen(kr::ToOsPath(localPath).c_str(), "wb");
        if (!out) {
            curl_easy_cleanup(curl);
            error = "cannot write the image";
            return Failed;
        }
        // libcurl writes into this buffer during the transfer, so it has to outlive the handle.
        char message[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(curl, CURLOPT_URL, url.GetString());
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.GetString());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.GetString());
        curl_easy_setopt(curl, CURLOPT_FTPPORT, "-"); // active mode
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
        // Refuses images beyond the limit that ReadImage also applies, before they fill the disk.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxTransferFile));
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        // Keeps libcurl from using signals for its timeouts, which would disturb a program with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, WatchStopRequests);
        // The progress callback is called only when this option is off.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        CURLcode code = curl_easy_perform(curl);
        // Closing flushes the last buffered bytes, so a write error may show only here. It also
        // has to come before the file is removed.
        bool written = std::fclose(out) == 0;
        curl_easy_cleanup(curl);
        if (code == CURLE_OK && written)
            return Done;
        kr::RemoveFile(localPath);
        switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_LOGIN_DENIED:
        case CURLE_OPERATION_TIMEDOUT: return NoConnection;
        case CURLE_REMOTE_FILE_NOT_FOUND:
        case CURLE_REMOTE_ACCESS_DENIED: return NoFile;
        // The buffer holds the more detailed text, but libcurl does not fill it for every error.
        default: error = message[0] ? message : curl_easy_strerror(code); return Failed;
        }
    }
};

CFtpFirmwareServer g_ftp;
IFirmwareServer* g_server = &g_ftp;

} // namespace

CString FirmwareUrl(const CString& address, const CString& folder, const CString& name)
{
    if (!PlainHost(address) || !kr::IsPlainFileName(name))
        return CString();
    CURL* curl = curl_easy_init();
    if (!curl)
        return CString();
    CString url;
    url.Format("ftp://%s:%d/", address.GetString(), g_port.load());
    CString rest = folder;
    bool ok = true;
    while (ok && !rest.IsEmpty()) {
        int slash = rest.Find('/');
        CString piece = slash < 0 ? rest : rest.Left(slash);
        rest = slash < 0 ? CString() : rest.Mid(slash + 1);
        // A doubled or trailing slash adds no piece, so "a//b" and "a/b/" both give "a/b/".
        if (piece.IsEmpty())
            continue;
        ok = kr::IsPlainFileName(piece);
        url += Escaped(curl, piece) + "/";
    }
    url += Escaped(curl, name);
    curl_easy_cleanup(curl);
    return ok ? url : CString();
}

IFirmwareServer& GetFirmwareServer() { return *g_server; }

// Zero or a negative number restores the standard FTP port.
void SetFirmwareServerPort(int port) { g_port = port > 0 ? port : kFtpPort; }

// Returns the server used until now, so the caller can put it back; null selects the built-in one.
// The object is not owned here and must live as long as it is set.
IFirmwareServer* SetFirmwareServer(IFirmwareServer* server)
{
    IFirmwareServer* previous = g_server;
    g_server = server ? server : &g_ftp;
    return previous;
}
