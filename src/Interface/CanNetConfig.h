#pragma once

// The CAN network and motion-control records of a project. The main program
// owns them (its CAN part reads and writes them); the editor library reaches
// them through the application object to add interpolation items.
#include <vector>

#include "CString.h"

// An input point of an axis (dog switch, forward or reverse limit).
struct XPoint_t {
    CString Name; // X input number in octal digits, without the letter
    WORD Value = 0;

    friend bool operator==(const XPoint_t&, const XPoint_t&) = default;
};

constexpr int kCanAxes = 16;
constexpr int kCanAxisGroups = 8;

struct AxisInfo {
    WORD AxisNo = 0;
    BYTE AxisEnable = 0;
    DWORD Den = 0;
    DWORD Num = 0;
    BYTE UnitType = 0;
    BYTE CurveType = 0;
    WORD SetJerkTime = 0;
    BYTE HomeDir = 1;
    XPoint_t DOGPot;
    BYTE HomeStopMode = 1;
    XPoint_t ForLimit;
    XPoint_t RevLimit;
    DWORD HomeSpeedH = 10000;
    DWORD HomeSpeedL = 500;

    friend bool operator==(const AxisInfo&, const AxisInfo&) = default;
};

struct AxisGroupInfo {
    WORD GrpNo = 0;
    WORD AxisGropEnable = 0;
    WORD AxisX = 0;
    WORD AxisY = 0;
    WORD InterpMode = 0;

    friend bool operator==(const AxisGroupInfo&, const AxisGroupInfo&) = default;
};

// A position operand of an interpolation item.
struct AxisPosStatus_t {
    WORD Type = 0; // 0 K, 1 H, 2 D, 3 R
    CString No;
    DWORD Reserved = 0; // left as the dialogs put it; the part does not store it

    friend bool operator==(const AxisPosStatus_t&, const AxisPosStatus_t&) = default;
};

// A status operand of an interpolation item (completion, busy, error code).
struct AxisRunStatus_t {
    WORD Type = 0;
    int No = 0;
    DWORD Reserved = 0;

    friend bool operator==(const AxisRunStatus_t&, const AxisRunStatus_t&) = default;
};

// One linear-interpolation item.
struct AxisGroupMclin_t {
    WORD No = 0;
    WORD GrpNo = 0;
    DWORD GrpVelocity = 0;
    WORD GrpSetACCTime = 0;
    WORD GrpSetDCCTime = 0;
    WORD GrpSetJerkTime = 0;
    AxisPosStatus_t GrpSetPosX;
    AxisPosStatus_t GrpSetPosY;
    AxisRunStatus_t Complete;
    AxisRunStatus_t Busy;
    AxisRunStatus_t ErrCode;

    friend bool operator==(const AxisGroupMclin_t&, const AxisGroupMclin_t&) = default;
};

// One circular-interpolation item.
struct AxisGroupMcc_t {
    WORD No = 0;
    WORD GrpNo = 0;
    WORD GrpVelocity = 0;
    WORD GrpSetACCTime = 0;
    WORD GrpSetDCCTime = 0;
    WORD GrpSetJerkTime = 0;
    BYTE CircMode = 0; // 0 MCCRT, 1 MCCCA, 2 MCCMT
    AxisPosStatus_t GrpSetPosX;
    AxisPosStatus_t GrpSetPosY;
    AxisPosStatus_t CirCenterX;
    AxisPosStatus_t CirCenterY;
    AxisPosStatus_t CirAngle;
    AxisPosStatus_t MidPointX;
    AxisPosStatus_t MidPointY;
    AxisPosStatus_t Radius;
    BYTE CirDir = 0; // 0 minor arc, 1 major arc
    AxisRunStatus_t Complete;
    AxisRunStatus_t Busy;
    AxisRunStatus_t ErrCode;

    friend bool operator==(const AxisGroupMcc_t&, const AxisGroupMcc_t&) = default;
};

// Each item list carries its count beside it: the part writes the list's
// size as the count and sets it from the items it reads.
struct McLinAxis_t {
    int Count = 0;
    std::vector<AxisGroupMclin_t> Items;

    friend bool operator==(const McLinAxis_t&, const McLinAxis_t&) = default;
};

struct MccAxis_t {
    int Count = 0;
    std::vector<AxisGroupMcc_t> Items;

    friend bool operator==(const MccAxis_t&, const MccAxis_t&) = default;
};

// The CAN network and motion-control configuration of a project.
struct CanNetConfig {
    AxisInfo Axis[kCanAxes];
    AxisGroupInfo Group[kCanAxisGroups];
    McLinAxis_t Mclin;
    MccAxis_t Mccrt;
    MccAxis_t Mccca;
    MccAxis_t Mccmt;

    CanNetConfig()
    {
        for (int i = 0; i < kCanAxes; ++i)
            Axis[i].AxisNo = static_cast<WORD>(101 + i);
        for (int i = 0; i < kCanAxisGroups; ++i)
            Group[i].GrpNo = static_cast<WORD>(701 + i);
    }
    friend bool operator==(const CanNetConfig&, const CanNetConfig&) = default;
};
