#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "Collections.h"
#include "CString.h"
#include "KRPlugin/KRPluginExport.h"
#include "Registry.h"
#include "WaitCursor.h"

// The controller link: the transport chosen as it opens (USB HID, serial
// port, TCP), the byte and word frames and their acknowledgements.
// Results are 0 for success and negative codes for failures; requests add
// the controller's own positive error codes.

class CLdrRoot;

enum TransportKind : int {
    TransportUsb = 0,
    TransportSerial = 1,
    TransportTcp = 2
};

// ---- transport selection and settings ---------------------------------------

int getTransimitsType();
// Reads "IPAddr" into the held address (at most 15 characters) and "IPPort"
// into the held port; 0, or 2 (not found) when the key or "IPPort" is missing.
int getIpAndPort(char* address, int* port);
bool isIPAddressValid(const CString& text);
bool StringSplit(const CString& text, CStringArray& parts, char separator);

// ---- USB HID device ------------------------------------------------------------

// One open HID device, in the report form the link works with: every report
// starts with its report id.
class IHidDevice {
public:
    virtual ~IHidDevice() = default;
    // Output report length including the report id byte.
    virtual int OutputReportLength() = 0;
    // Writes one report; the number of bytes written, 0 when nothing was
    // written, -1 on an error.
    virtual int WriteReport(const BYTE* data, int length) = 0;
    // Reads one report (report id first) into data; the byte count, 0 for an
    // empty report, -1 on an error, -2 when the wait ended without a report.
    virtual int ReadReport(BYTE* data, int length, DWORD timeoutMs) = 0;
};

struct HidDeviceInfo {
    CString Path;
    WORD VendorId = 0;
    WORD ProductId = 0;
};

// Lists and opens HID devices; hidapi in the program, a fake in tests.
class IHidBackend {
public:
    virtual ~IHidBackend() = default;
    // False when the device list cannot be had.
    virtual bool Enumerate(std::vector<HidDeviceInfo>& devices) = 0;
    virtual std::unique_ptr<IHidDevice> Open(const CString& path) = 0;
};

IHidBackend& GetHidBackend();
// Installs a backend (nullptr: hidapi again); returns the previous one.
IHidBackend* SetHidBackend(IHidBackend* backend);

// The two vendor/product id pairs that identify the controller.
struct UsbIdPair {
    WORD VendorId;
    WORD ProductId;
};
void GetUsbIdPairs(UsbIdPair pairs[2]);
// Output report length from a HID report descriptor (report id byte
// included); 0 when it declares no output report.
int OutputReportLengthFromDescriptor(const BYTE* descriptor, int length);

// ---- the transport of a link ------------------------------------------------------

// One way to the controller: USB HID, the serial port or TCP. The link
// chooses one as it opens (DeviceOpen), from the communication settings,
// and keeps it until it closes; frames and exchanges go through the one
// chosen and never ask which it is.
class ILinkTransport {
public:
    virtual ~ILinkTransport() = default;
    virtual int Open(CLdrRoot* root) = 0;
    virtual int Close(CLdrRoot* root) = 0;
    // Whether the link is usable.
    virtual bool IsOpen(CLdrRoot* root) = 0;
    // Writes all bytes, consuming them from the front: 0 or -1.
    virtual int Send(CLdrRoot* root, CByteArray& bytes) = 0;
    // Reads exactly count bytes: count, or the transport's negative code.
    virtual int Receive(CLdrRoot* root, BYTE* buffer, int count) = 0;
    // Before a frame is received, and after it was received whole.
    virtual void BeginFrame(CLdrRoot* /*root*/) { }
    virtual void EndFrame(CLdrRoot* /*root*/) { }
    // The end of an exchange: what only lived for it is let go.
    virtual void EndExchange(CLdrRoot* /*root*/) { }
};

ILinkTransport& UsbTransport();
ILinkTransport& SerialTransport();
ILinkTransport& TcpTransport();
// The transport of a kind of the settings ("CommType"); a kind that names
// none has a transport that does nothing and answers 0.
ILinkTransport& TransportOfKind(int kind);
// The transport of an editor object's link: the one chosen when it opened;
// without an open link, the one the settings name now.
ILinkTransport& LinkTransport(CLdrRoot* root);

// ---- link state ---------------------------------------------------------------

// What the link holds for one editor object while a link is open.
struct CSerialLink {
    int Port = 0;
    int Fd = -1;
};

inline constexpr int kUsbStagingCapacity = 2046;

struct CLinkWords {
    std::unique_ptr<CSerialLink> Serial;
    std::unique_ptr<IHidDevice> Hid;
    // USB receive staging buffer; present only while a frame is received.
    std::unique_ptr<std::vector<BYTE>> Staging;
    // Chosen by a DeviceOpen that succeeded, forgotten by DeviceClose.
    ILinkTransport* Transport = nullptr;
};

// The link words of an editor object (created empty on first use).
CLinkWords& LinkWordsOf(CLdrRoot* root);

// Long operations (firmware update) wait longer for the controller.
void SetLongOperation(bool on);
bool IsLongOperation();

// One exchange at a time: requests and transfer sequences hold the link for
// their whole run, so a monitor tick on another thread waits until they are
// done. The lock is recursive for the thread that holds it. When the
// outermost request ends, an exchange it left open is ended; the link's own
// primitives hold it with request false, only for their call.
// Every exchange passes here: while the window's thread waits for the link or
// holds it, the windows take no input. The wait cursor says so once that has
// lasted long enough to be noticed (kr::WaitShow::IfNoticed); the link's
// waits (for the lock, for an answer, its pauses) let it show when due.
// The wait for the lock lasts at most a minute on the clock.
class CLinkLock {
public:
    explicit CLinkLock(bool request = true);
    ~CLinkLock();
    CLinkLock(const CLinkLock&) = delete;
    CLinkLock& operator=(const CLinkLock&) = delete;
    // False when the link stayed busy beyond the wait; the caller then
    // fails as a failed send.
    bool Held() const { return m_held; }

private:
    // First, so that it counts while the lock is waited for and goes only
    // after the lock was let go.
    kr::CWaitCursor m_wait;
    bool m_held;
    bool m_request;
};

// An exchange begins with a frame sent and ends with ClearRecvBuff; the
// link is held, and the wait counts, from one to the other. An exchange that
// cannot have the link ends its wait at once.
bool BeginExchange(CLdrRoot* root);
void EndExchange();

// ---- transports -----------------------------------------------------------------

int CommUsbConnection(CLdrRoot* root);
int CommUsbDisconnect(CLdrRoot* root);
int networkOpen(CLdrRoot* root);
int networkConnect();
int networkRecvEnd(CLdrRoot* root);
// The held address and port are usable for a connection.
bool networkHeldAddressValid();
int sendPacketUsb(CLdrRoot* root, CByteArray& bytes);
int sendPacketComm(CLdrRoot* root, CByteArray& bytes);
int sendPacketNetwork(CLdrRoot* root, CByteArray& bytes);
int krRecvDataUsb(CLdrRoot* root, BYTE* buffer, int count);
int krRecvDataComm(CLdrRoot* root, BYTE* buffer, int count);
int krRecvDataNetwork(CLdrRoot* root, BYTE* buffer, int count);
int krRecvData(CLdrRoot* root, BYTE* buffer, int count);
// Writes all bytes to a descriptor, consuming them from the front; a pass
// that writes nothing is followed by the pause, and a second one in a row
// fails. 0 or -1.
int WriteAll(int fd, CByteArray& bytes, DWORD waitMs, DWORD emptyPauseMs, bool socket);
// The open serial port of an editor object; null when there is none.
CSerialLink* SerialOf(CLdrRoot* root);

// ---- frames ---------------------------------------------------------------------

WORD krCheckSum(const CByteArray& bytes);
// Waits for the reply of a request: 0 accepted, the controller's error code
// when refused, -2 unexpected reply, -3 no reply. The array keeps the reply's
// payload.
int krRecvAck(CLdrRoot* root, short tries, short pauseMs, CByteArray& payload);
void ChangeSendData(CByteArray& out, const CWordArray& words);
int SendData(CLdrRoot* root, const WORD* words, int count);
int RecvData(CLdrRoot* root, WORD* buffer, int byteCount);
int RecvAck(CLdrRoot* root, short tries, short pauseMs, CWordArray& words);

// Largest payload a received byte frame may announce: the receiver counts
// the payload and its checksum in 16 bits.
inline constexpr int kMaxFramePayload = 65533;

// Exports of the plug-in interface.
KRPLUGIN_API int DeviceOpen(CLdrRoot* root);
KRPLUGIN_API int DeviceClose(CLdrRoot* root);
KRPLUGIN_API int IsValid(CLdrRoot* root);
KRPLUGIN_API int CommOpen(CLdrRoot* root);
KRPLUGIN_API int CommClose(CLdrRoot* root);
KRPLUGIN_API void ClearRecvBuff(CLdrRoot* root);
KRPLUGIN_API int krSendPacket(CLdrRoot* root, CByteArray* payload);
KRPLUGIN_API int krRecvPacket(CLdrRoot* root, CByteArray* payload);
KRPLUGIN_API int SendPacket(CLdrRoot* root, CWordArray* words);
KRPLUGIN_API int RecvPacket(CLdrRoot* root, CWordArray* words);
