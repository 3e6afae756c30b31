#pragma once
#include "CString.h"

// One high-speed counter.
struct CounterInfo {
    int Mode = 0;
    int OutY = 0; // output selection ("CounterAOUTY" and its like)
    LONGLONG MinValue = -2147483648LL;
    LONGLONG MaxValue = 2147483647LL;
    CString Name;
    int Type = 0;
    int UseNum = 0;
    int Reserved = 0;

    friend bool operator==(const CounterInfo&, const CounterInfo&) = default;
};

// One positioning axis.
struct AxisParam {
    int BaseSpeed = 1000;
    int MaxSpeed = 200000;
    int SpeedUpTime = 100;
    int SlowDownTime = 100;
    LONGLONG OriginOffset = 0;
    int OriginReturnDirection = 1;
    int StopMode = 0;
    int DogSignStartOrForbid = 0;
    int DogSignSoftComponentsNum = 0;
    int DogSignLogic = 0;
    int StopSignalStartOrForbid = 0;
    int StopSignalSoftComponentsNum = 0;
    int StopSignalLogic = 0;
    int IntFixedLengthStartOrForbid = 0;
    int IntFixedLengthSoftComponentsNum = 0;
    int IntFixedLengthLogic = 0;
    int PgSignStartOrForbid = 0;
    int PgSignSoftComponentsNum = 0;
    int PgSignLogic = 0;
    int PgSignCountStart = 0;
    int Reserved1 = 0;
    int DirectionTerminal = 0; // 0 none, n: output index n - 1
    int SignalLogic = 0;
    int OriginReturnMode = 0;
    int Reserved2 = 0;

    friend bool operator==(const AxisParam&, const AxisParam&) = default;
};

constexpr int kOldIoPoints = 8;
constexpr int kOldCounters = 4;
constexpr int kOldAxes = 4;
constexpr int kNewInputs = 24;  // X0..X7, X10..X17, X20..X27
constexpr int kNewOutputs = 12; // Y0..Y7, Y10..Y13
constexpr int kNewCounters = 12;
constexpr int kNewAxes = 12;

// Output kinds.
enum OutputKind : int {
    OutputOrdinary = 0,
    OutputAxis = 1,
    OutputPwm = 2
};

// High-speed I/O settings: the older layout (eight inputs and outputs, four
// counters and axes), then the newer one.
struct IOBasicInfo {
    CString Texts1[kOldIoPoints]; // kept for the settings dialogs; no part stores them
    CString Texts2[kOldIoPoints];
    int InterType[kOldIoPoints] = {};
    CounterInfo Counter[kOldCounters];
    AxisParam Axle[kOldAxes];
    int YType[kOldIoPoints] = {};
    int WaveX[kOldIoPoints];
    int AxleUse[kOldAxes] = {};
    int AxleUseTemp[kOldAxes] = {};
    int InterTypeI[kNewInputs] = {};
    CounterInfo NewCounter[kNewCounters];
    AxisParam NewAxis[kNewAxes];
    int OutputTypeSel[kNewOutputs] = {};
    int Smoothing[kNewInputs];

    IOBasicInfo()
    {
        for (int& w : WaveX)
            w = 2;
        for (int& s : Smoothing)
            s = 2;
        for (int i = 0; i < kOldCounters; ++i)
            Counter[i].Name.Format("K%d", i);
        for (AxisParam& a : Axle)
            a.PgSignCountStart = 1;
    }

    // The defaults of a project of the given model. The direction terminals
    // of axes 1 to 4 depend on the model and stay as they were for a model
    // that does not fix them.
    void ResetForModel(const CString& model)
    {
        int keep[kOldAxes];
        for (int a = 0; a < kOldAxes; ++a)
            keep[a] = NewAxis[a].DirectionTerminal;
        *this = IOBasicInfo();
        for (int a = 0; a < kOldAxes; ++a) {
            if (model == "LQ60F")
                NewAxis[a].DirectionTerminal = 0;
            else if (model == "LQ60E")
                NewAxis[a].DirectionTerminal = 5 + a;
            else
                NewAxis[a].DirectionTerminal = keep[a];
        }
    }

    friend bool operator==(const IOBasicInfo&, const IOBasicInfo&) = default;
};
