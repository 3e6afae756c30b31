// USB HID link: frames travel in fixed-size reports, each led by its report
// id; received reports are gathered in a staging buffer from which the frame
// reader takes the bytes it asks for.
#include <hidapi/hidapi.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "Link.h"
#include "Logger.h"
#include "StopRequests.h"
#include "WaitCursor.h"

namespace {

constexpr DWORD kReadWaitMs = 6000;
constexpr DWORD kReadWaitLongMs = 60000;
// Without a report descriptor, reports are 64 bytes after the id.
constexpr int kDefaultReportLength = 65;

// Reads the report descriptor that the kernel publishes for a hidraw node.
int ReportLengthOfHidraw(const CString& path)
{
    int slash = path.ReverseFind('/');
    CString node = slash >= 0 ? path.Mid(slash + 1) : path;
    if (node.Find("hidraw") != 0)
        return kDefaultReportLength;
    std::ifstream in("/sys/class/hidraw/" + node.Std() + "/device/report_descriptor", std::ios::binary);
    std::vector<BYTE> descriptor((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int length = OutputReportLengthFromDescriptor(descriptor.data(), static_cast<int>(descriptor.size()));
    return length > 1 ? length : kDefaultReportLength;
}

class CHidApiDevice : public IHidDevice {
public:
    CHidApiDevice(hid_device* device, int reportLength) : m_device(device), m_reportLength(reportLength) { }
    ~CHidApiDevice() override { hid_close(m_device); }
    int OutputReportLength() override { return m_reportLength; }
    int WriteReport(const BYTE* data, int length) override
    {
        int r = hid_write(m_device, data, static_cast<size_t>(length));
        return r < 0 ? -1 : r;
    }
    int ReadReport(BYTE* data, int length, DWORD timeoutMs) override
    {
        if (length < 2)
            return -1;
        // hidapi hands out the report without its id when the device uses
        // none: put the id 0 back in front.
        int r = hid_read_timeout(m_device, data + 1, static_cast<size_t>(length - 1), static_cast<int>(timeoutMs));
        if (r < 0)
            return -1;
        if (r == 0)
            return -2;
        data[0] = 0;
        return r + 1;
    }

private:
    hid_device* m_device;
    int m_reportLength;
};

class CHidApiBackend : public IHidBackend {
public:
    bool Enumerate(std::vector<HidDeviceInfo>& devices) override
    {
        if (!Init())
            return false;
        hid_device_info* list = hid_enumerate(0, 0);
        for (hid_device_info* d = list; d; d = d->next)
            devices.push_back({CString(d->path ? d->path : ""), d->vendor_id, d->product_id});
        hid_free_enumeration(list);
        return true;
    }
    std::unique_ptr<IHidDevice> Open(const CString& path) override
    {
        if (!Init())
            return nullptr;
        hid_device* device = hid_open_path(path.GetString());
        if (!device)
            return nullptr;
        return std::make_unique<CHidApiDevice>(device, ReportLengthOfHidraw(path));
    }

private:
    bool Init()
    {
        std::call_once(m_once, [this] { m_ready = hid_init() == 0; });
        return m_ready;
    }
    std::once_flag m_once;
    bool m_ready = false;
};

CHidApiBackend g_hidApi;
std::atomic<IHidBackend*> g_hidBackend{&g_hidApi};

} // namespace

IHidBackend& GetHidBackend() { return *g_hidBackend.load(); }

IHidBackend* SetHidBackend(IHidBackend* backend) { return g_hidBackend.exchange(backend ? backend : &g_hidApi); }

int OutputReportLengthFromDescriptor(const BYTE* descriptor, int length)
{
    struct Globals {
        DWORD reportSize = 0;
        DWORD reportCount = 0;
        DWORD reportId = 0;
    };
    Globals globals;
    std::vector<Globals> stack;
    std::map<DWORD, DWORD> outputBits;
    int i = 0;
    while (i < length) {
        BYTE prefix = descriptor[i];
        if (prefix == 0xFE) { // long item: size, tag, data
            if (i + 1 >= length)
                break;
            i += 3 + descriptor[i + 1];
            continue;
        }
        int size = prefix & 3;
        if (size == 3)
            size = 4;
        if (i + 1 + size > length)
            break;
        DWORD data = 0;
        for (int k = 0; k < size; ++k)
            data |= static_cast<DWORD>(descriptor[i + 1 + k]) << (8 * k);
        int type = (prefix >> 2) & 3;
        int tag = prefix >> 4;
        if (type == 1) {
            switch (tag) {
            case 7: globals.reportSize = data; break;
            case 8: globals.reportId = data; break;
            case 9: globals.reportCount = data; break;
            case 10: stack.push_back(globals); break;
            case 11:
                if (!stack.empty()) {
                    globals = stack.back();
                    stack.pop_back();
                }
                break;
            default: break;
            }
        } else if (type == 0 && tag == 9) {
            // Bits of one report stay far below the 32-bit range for any real
            // descriptor; cap the product so a hostile one cannot wrap it.
            DWORD bits = std::min<DWORD>(globals.reportSize, 0xFFFF) * std::min<DWORD>(globals.reportCount, 0xFFFF);
            outputBits[globals.reportId] = std::min<DWORD>(outputBits[globals.reportId] + bits, 0x7FFFFFF);
        }
        i += 1 + size;
    }
    DWORD longest = 0;
    for (const auto& [id, bits] : outputBits)
        longest = std::max(longest, (bits + 7) / 8);
    return longest == 0 ? 0 : static_cast<int>(longest) + 1;
}

int CommUsbConnection(CLdrRoot* root)
{
    KR_TRACE("PLI_TransportUsb");
    if (!root)
        return -10;
    CLinkLock lock(false);
    std::vector<HidDeviceInfo> devices;
    if (!GetHidBackend().Enumerate(devices))
        return -1;
    UsbIdPair pairs[2];
    GetUsbIdPairs(pairs);
    for (const HidDeviceInfo& info : devices) {
        bool match = std::any_of(std::begin(pairs), std::end(pairs), [&](const UsbIdPair& p) {
            return p.VendorId == info.VendorId && p.ProductId == info.ProductId;
        });
        if (!match)
            continue;
        std::unique_ptr<IHidDevice> device = GetHidBackend().Open(info.Path);
        if (!device)
            continue; // a device that does not open is skipped
        LinkWordsOf(root).Hid = std::move(device);
        return 0;
    }
    // A failed search leaves a handle held before in place.
    return -1;
}

int CommUsbDisconnect(CLdrRoot* root)
{
    KR_TRACE("PLI_TransportUsb");
    if (!root)
        return -10;
    CLinkLock lock(false);
    LinkWordsOf(root).Hid.reset();
    return 0;
}

int sendPacketUsb(CLdrRoot* root, CByteArray& bytes)
{
    KR_TRACE_DETAIL("PLI_TransportUsb");
    if (!root)
        return -1;
    IHidDevice* device = LinkWordsOf(root).Hid.get();
    if (!device)
        return -1;
    int reportLength = device->OutputReportLength();
    if (reportLength < 2)
        return -1;
    bool previousEmpty = false;
    int empty = 0;
    while (!bytes.IsEmpty()) {
        if (!previousEmpty)
            bytes.InsertAt(0, BYTE{0}); // report id
        while (bytes.GetSize() < reportLength)
            bytes.Add(0);
        int written = device->WriteReport(bytes.GetData(), reportLength);
        if (written < 0)
            return -1;
        if (written == 0) {
            previousEmpty = true;
            if (++empty > 3)
                return -1;
            continue;
        }
        previousEmpty = false;
        empty = 0;
        bytes.RemoveAt(0, std::min(written, bytes.GetSize()));
    }
    return 0;
}

namespace {

// A report read cut in slices (hidapi waits in real time, not on the
// clock, and watches nothing else): the same whole wait, the cursor shows
// when a wait of the thread comes due, and a request to end the program is
// taken between two slices.
int ReadReportShowingWait(IHidDevice& device, BYTE* data, int length, DWORD ms)
{
    kr::IWaitCursorService& cursor = kr::GetWaitCursorService();
    for (;;) {
        const DWORD slice = kr::StopSlice(std::min(cursor.StillWaiting(), ms));
        const int r = device.ReadReport(data, length, slice);
        if (r != -2 || slice >= ms)
            return r;
        ms -= slice;
    }
}

} // namespace

int krRecvDataUsb(CLdrRoot* root, BYTE* buffer, int count)
{
    KR_TRACE_DETAIL("PLI_TransportUsb");
    if (!root)
        return -10;
    CLinkWords& words = LinkWordsOf(root);
    if (!words.Staging)
        words.Staging = std::make_unique<std::vector<BYTE>>();
    std::vector<BYTE>& staged = *words.Staging;
    if (count < 0)
        return -1;
    if (static_cast<int>(staged.size()) < count) {
        IHidDevice* device = words.Hid.get();
        if (!device)
            return -10;
        int reportLength = device->OutputReportLength();
        if (reportLength < 2)
            return -10;
        std::vector<BYTE> report(static_cast<size_t>(reportLength));
        DWORD wait = IsLongOperation() ? kReadWaitLongMs : kReadWaitMs;
        int empty = 0;
        while (static_cast<int>(staged.size()) < count) {
            int r = ReadReportShowingWait(*device, report.data(), reportLength, wait);
            if (r < 0)
                return -10;
            if (r <= 1) {
                kr::SleepShowingWait(50);
                if (++empty > 3)
                    return -10;
                continue;
            }
            empty = 0;
            // The staging buffer is the size the controller's frames fit in;
            // a frame that does not fit is refused, not grown into.
            if (staged.size() + static_cast<size_t>(r - 1) > static_cast<size_t>(kUsbStagingCapacity))
                return -1;
            staged.insert(staged.end(), report.begin() + 1, report.begin() + std::min(r, reportLength));
        }
    }
    std::memcpy(buffer, staged.data(), static_cast<size_t>(count));
    staged.erase(staged.begin(), staged.begin() + count);
    return count;
}

namespace {

class CUsbTransport final : public ILinkTransport {
public:
    int Open(CLdrRoot* root) override { return CommUsbConnection(root); }
    int Close(CLdrRoot* root) override { return CommUsbDisconnect(root); }
    bool IsOpen(CLdrRoot* root) override { return LinkWordsOf(root).Hid != nullptr; }
    int Send(CLdrRoot* root, CByteArray& bytes) override { return sendPacketUsb(root, bytes); }
    int Receive(CLdrRoot* root, BYTE* buffer, int count) override { return krRecvDataUsb(root, buffer, count); }
    // Reports bring more than a frame asks for: what is left of one frame
    // never leaks into the next.
    void BeginFrame(CLdrRoot* root) override { LinkWordsOf(root).Staging = std::make_unique<std::vector<BYTE>>(); }
    void EndFrame(CLdrRoot* root) override { LinkWordsOf(root).Staging.reset(); }
    void EndExchange(CLdrRoot* root) override
    {
        if (root)
            LinkWordsOf(root).Staging.reset();
    }
};

} // namespace

ILinkTransport& UsbTransport()
{
    static CUsbTransport usb;
    return usb;
}
