#pragma once
#include "CString.h"

// Address of a new project's controller and its gateway, in one private network.
inline constexpr const char* kDefaultControllerIp = "192.168.1.10";
inline constexpr const char* kDefaultGateway = "192.168.1.1";

// The controller's Ethernet settings.
struct EthernetBasicInfo {
    CString IpAddr = kDefaultControllerIp;
    CString SubnetMask = "255.255.255.0";
    CString DefaultGateway = kDefaultGateway;
    int CommDataCode = 0; // 0 binary, 1 ASCII with octal X/Y, 2 ASCII with hexadecimal X/Y

    friend bool operator==(const EthernetBasicInfo&, const EthernetBasicInfo&) = default;
};

// One Ethernet link object; an empty text stands for no value.
struct LinkObject {
    CString DevType;  // "MODBUS/TCP DEV" or "ACTIVE DEV"
    CString CommType; // "MODBUS/TCP" or "Socket Link"
    CString Protocol; // "TCP"
    CString LocalPort;
    CString LinkIpAddr;
    CString LinkPort;

    friend bool operator==(const LinkObject&, const LinkObject&) = default;
};

constexpr int kLinkObjects = 8;

struct LinkObjInfo {
    LinkObject Obj[kLinkObjects];

    friend bool operator==(const LinkObjInfo&, const LinkObjInfo&) = default;
};
