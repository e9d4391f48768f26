#pragma once
// Milliseconds of processor time since the previous call; the first call
// measures two immediate readings.
double EngineClock();
