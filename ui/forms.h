#pragma once

// The seven windows, created once each at start-up in this order and kept
// until the process ends. Every window reaches another through these.
class TFMain;
class TFClock;
class TFCounter;
class TFIdleTime;
class TFBattery;
class TFOptions;
class TFAbout;

extern TFMain* FMain;
extern TFClock* FClock;
extern TFCounter* FCounter;
extern TFIdleTime* FIdleTime;
extern TFBattery* FBattery;
extern TFOptions* FOptions;
extern TFAbout* FAbout;
