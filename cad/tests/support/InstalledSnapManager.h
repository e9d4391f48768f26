#pragma once
// A snap manager registered for one test and the previous one put back.

#include "cad/vcSnapManager.h"

class InstalledSnapManager {
public:
    InstalledSnapManager() : previous_(SetSnapManager(&manager)) {}
    ~InstalledSnapManager() { SetSnapManager(previous_); }
    InstalledSnapManager(const InstalledSnapManager&) = delete;
    InstalledSnapManager& operator=(const InstalledSnapManager&) = delete;
    vcSnapManager manager;

private:
    vcSnapManager* previous_;
};
